#include "tools/headless/image_files.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

#include "machine/screen/screen.h"

namespace tools {
namespace {

void appendLittleEndian16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void appendLittleEndian32(std::string& out, std::uint32_t value) {
  appendLittleEndian16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  appendLittleEndian16(out, static_cast<std::uint16_t>(value >> 16));
}

void appendHeader(std::string& out, const char* magic, int width, int height, int maxval) {
  out += magic;
  out += '\n';
  out += std::to_string(width) + ' ' + std::to_string(height) + '\n';
  out += std::to_string(maxval) + '\n';
}

// libpng's output callback: the encoded bytes go to the string named as its io pointer.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Writes the PNG into `out`; false when libpng reported an error (and longjmp'd back here).
// Nothing with a destructor lives in this frame between setjmp and the end of the writing.
bool writePng(png_structp png, png_infop info, int width, int height, int channels, png_bytepp rows,
              std::string& out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &out, &appendToString, &flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

void encodePgm(std::span<const std::uint8_t> pixelIndices, std::string& out) {
  appendHeader(out, "P5", machine::Screen::kPixelWidth, machine::Screen::kPixelHeight, 3);
  out.append(reinterpret_cast<const char*>(pixelIndices.data()), pixelIndices.size());
}

void encodePpm(const host::Picture& picture, std::string& out) {
  appendHeader(out, "P6", picture.width, host::Picture::kHeight, 255);
  out.append(reinterpret_cast<const char*>(picture.rgb.data()),
             static_cast<std::size_t>(picture.width) * host::Picture::kHeight * 3);
}

void encodePng(const host::Picture& picture, std::string& out) {
  encodePng(
      picture.width, host::Picture::kHeight, 3,
      {picture.rgb.data(), static_cast<std::size_t>(picture.width) * 3 * host::Picture::kHeight},
      out);
}

void encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels,
               std::string& out) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng takes the rows as non-const, but only reads them when writing.
    rows[y] = const_cast<png_bytep>(&pixels[y * rowBytes]);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const std::size_t before = out.size();
  const bool written =
      info != nullptr && writePng(png, info, width, height, channels, rows.data(), out);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    out.resize(before);
    throw std::runtime_error("encodePng: libpng could not write the image");
  }
}

void encodeIco(std::span<const IconImage> images, std::string& out) {
  constexpr std::size_t kDirectoryBytes = 6;
  constexpr std::size_t kEntryBytes = 16;
  appendLittleEndian16(out, 0);  // reserved
  appendLittleEndian16(out, 1);  // an icon (2 would be a cursor)
  appendLittleEndian16(out, static_cast<std::uint16_t>(images.size()));
  std::size_t offset = kDirectoryBytes + kEntryBytes * images.size();
  for (const IconImage& image : images) {
    // A side of 256 is written as 0, the byte's one value past 255.
    const char side = static_cast<char>(image.size == 256 ? 0 : image.size);
    out += side;
    out += side;
    out += '\0';                    // no palette
    out += '\0';                    // reserved
    appendLittleEndian16(out, 1);   // colour planes
    appendLittleEndian16(out, 32);  // bits a pixel
    appendLittleEndian32(out, static_cast<std::uint32_t>(image.png.size()));
    appendLittleEndian32(out, static_cast<std::uint32_t>(offset));
    offset += image.png.size();
  }
  for (const IconImage& image : images) out += image.png;
}

}  // namespace tools
