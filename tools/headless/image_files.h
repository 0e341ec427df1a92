#pragma once
// The picture files of the `screen` command: PGM of the graphics pixel indices, PPM and PNG of
// the colour picture; and the icon file of the Windows program. Each encoder appends the whole
// file to `out`.

#include <cstdint>
#include <span>
#include <string>

#include "platform/output/picture.h"

namespace tools {

// Binary P5, 320 x 200, maxval 3: one byte a pixel, the index 0..3.
void encodePgm(std::span<const std::uint8_t> pixelIndices, std::string& out);
// Binary P6, the picture's width x 200, maxval 255.
void encodePpm(const platform::Picture& picture, std::string& out);
// PNG, 8-bit RGB, no interlace; the image data in stored (uncompressed) deflate blocks.
void encodePng(const platform::Picture& picture, std::string& out);
// PNG of `height` rows of `width` pixels, 3 (RGB) or 4 (RGBA) bytes a pixel.
void encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels,
               std::string& out);

// One square image of an icon file: `size` pixels a side (1..256), as a PNG file.
struct IconImage {
  int size = 0;
  std::string png;
};
// Windows icon (.ico) holding each image as PNG, 32 bits a pixel, in the order given.
void encodeIco(std::span<const IconImage> images, std::string& out);

// CRC-32 (the polynomial of PNG and zip, reflected 0xEDB88320) continued from `crc`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// Adler-32 continued from `adler` (1 for a fresh checksum).
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace tools
