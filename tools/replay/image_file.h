// Pictures of the replay harness: the presented 640x480 XRGB8888 frame written
// as PNG or BMP, by writers of our own (no image library needed).
#pragma once

#include <cstdint>
#include <string>

namespace replay {

// Writes a width x height XRGB8888 picture (top row first) as a 24-bit PNG
// (uncompressed deflate blocks) or a 24-bit BMP. On failure returns false with
// *error naming the file.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string* error);
bool WriteBmp(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string* error);

// Chooses the format by the path's extension (.png or .bmp, any case); false
// for any other extension.
bool IsImagePath(const std::string& path);
bool WriteImage(const std::string& path, const std::uint32_t* pixels, int width, int height,
                std::string* error);

}  // namespace replay
