#pragma once
// The picture files of the `screen` command: PGM of the graphics pixel indices, PPM and PNG of
// the colour picture; and the icon file of the Windows program. Each encoder appends the whole
// file to `out`.

#include <cstdint>
#include <span>
#include <string>

#include "host/output/picture.h"

namespace tools {

// Binary P5, 320 x 200, maxval 3: one byte a pixel, the index 0..3.
void encodePgm(std::span<const std::uint8_t> pixelIndices, std::string& out);
// Binary P6, the picture's width x 200, maxval 255.
void encodePpm(const host::Picture& picture, std::string& out);
// PNG, 8-bit RGB, no interlace, written by libpng.
void encodePng(const host::Picture& picture, std::string& out);
// PNG of `height` rows of `width` pixels, 3 (RGB) or 4 (RGBA) bytes a pixel, rows top first.
// Throws std::runtime_error if libpng reports an error.
void encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels,
               std::string& out);

// One square image of an icon file: `size` pixels a side (1..256), as a PNG file.
struct IconImage {
  int size = 0;
  std::string png;
};
// Windows icon (.ico) holding each image as PNG, 32 bits a pixel, in the order given.
void encodeIco(std::span<const IconImage> images, std::string& out);

}  // namespace tools
