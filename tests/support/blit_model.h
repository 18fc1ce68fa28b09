// The compositor's rules stated pixel by pixel, for checking the compositor
// against: slow and plain on purpose.
#pragma once

#include "platform/core.h"

namespace testfiles {

// What Blit draws: target pixel (x + i, y + j) shows image pixel (srcX + i,
// srcY + j), mirrored (srcX + width - 1 - i, ...), for 0 <= i < width and
// 0 <= j < height where both pixels exist; keyed, the image's key is not drawn;
// with alpha 0..255 each channel is (s*a + d*(255-a)) / 255. Writes nothing
// outside the target.
void ModelBlit(const platform::Target& dst, int x, int y, int srcX, int srcY, int width, int height,
               const platform::Image& img, bool keyed, int alpha, bool mirrored);

}  // namespace testfiles
