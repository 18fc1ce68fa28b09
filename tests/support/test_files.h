// Tiny writers for the image and sound files tests need, built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testfiles {

// 24-bit BMP, bottom-up rows padded to 4 bytes; pixels are 0xRRGGBB, row by row
// from the top. With masked, the first two bytes are stored as two blanks.
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::vector<std::uint32_t>& pixels,
                                  bool masked = true);
// Every pixel one colour.
std::vector<std::uint8_t> MakeSolidBmp(int width, int height, std::uint32_t rgb, bool masked = true);

// 16-bit PCM WAV.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels = 1,
                                  int rate = 22050);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);

// A fresh empty directory under the system's temporary folder ($TMPDIR, else
// /tmp), named quorvane-test-XXXXXX. It removes itself with everything in it
// when the process that made it ends: at exit (a failed test included), and
// on a crash (abort, a fault, a sanitizer's report). A test may still remove
// it earlier. A forked child's exit leaves its parent's folders alone.
std::string MakeTempDir();

}  // namespace testfiles
