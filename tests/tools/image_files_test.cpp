/*
 * Encodes pictures and icons in memory and checks the resulting bytes against a separate reading
 * of each format. PGM and PPM output is compared with a header spelled out here and the raw
 * samples behind it. PNG output goes back through libpng, and the icon's directory is walked entry
 * by entry.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/headless/image_files.h"

namespace {

// A PNG decoded by libpng: its format as the file states it and its pixels in that format.
struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  png_uint_32 format = 0;
  std::vector<std::uint8_t> pixels;
};

// A failure in either stage leaves ok false. The format is kept as libpng reports it from the
// header and not forced to one, so the tests can tell RGB from RGBA.
Decoded decodePng(const std::string& png) {
  Decoded decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.format = image.format;
  decoded.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows without padding, so the pixels can be compared with the
  // source array in one go.
  decoded.ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

// A picture in which every pixel has its own colour, so that a misplaced byte shows.
std::unique_ptr<host::Picture> patternPicture(int width) {
  auto picture = std::make_unique<host::Picture>();
  picture->width = width;
  for (int i = 0; i < width * host::Picture::kHeight * 3; ++i) {
    // i * 7 alone would repeat every 256 bytes; i / 641 adds one more every 641 bytes. Byte 640 is
    // 4480 & 0xFF = 128, and byte 641 is 4488 & 0xFF = 136.
    picture->rgb[i] = static_cast<std::uint8_t>((i * 7 + i / 641) & 0xFF);
  }
  return picture;
}

TEST(ImageFiles, pgmHoldsTheIndicesBehindItsHeader) {
  std::vector<std::uint8_t> indices(320 * 200);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 4);
  std::string out;
  tools::encodePgm(indices, out);
  // The maximum is 3 because the indices above run from 0 to 3; each still takes a whole byte.
  const std::string header = "P5\n320 200\n3\n";
  ASSERT_EQ(out.size(), header.size() + indices.size());
  EXPECT_EQ(out.substr(0, header.size()), header);
  EXPECT_EQ(std::memcmp(out.data() + header.size(), indices.data(), indices.size()), 0);
}

TEST(ImageFiles, ppmHoldsTheRgbRowsOfThePictureWidth) {
  for (int width : {320, 640}) {
    const auto picture = patternPicture(width);
    std::string out;
    tools::encodePpm(*picture, out);
    const std::string header = "P6\n" + std::to_string(width) + " 200\n255\n";
    const std::size_t size = static_cast<std::size_t>(width) * 200 * 3;
    ASSERT_EQ(out.size(), header.size() + size);
    EXPECT_EQ(out.substr(0, header.size()), header);
    EXPECT_EQ(std::memcmp(out.data() + header.size(), picture->rgb.data(), size), 0);
  }
}

TEST(ImageFiles, pngDecodesToThePixelsItWasGiven) {
  // The picture's two widths in RGB, and a small RGBA image like the desktop icon's.
  for (int width : {320, 640}) {
    SCOPED_TRACE(width);
    const auto picture = patternPicture(width);
    std::string png;
    tools::encodePng(*picture, png);
    const Decoded decoded = decodePng(png);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, 200);
    EXPECT_EQ(decoded.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    const std::size_t size = static_cast<std::size_t>(width) * 200 * 3;
    ASSERT_EQ(decoded.pixels.size(), size);
    EXPECT_EQ(std::memcmp(decoded.pixels.data(), picture->rgb.data(), size), 0);
  }
  std::vector<std::uint8_t> rgba(48 * 48 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
  std::string png;
  tools::encodePng(48, 48, 4, rgba, png);
  const Decoded decoded = decodePng(png);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 48);
  EXPECT_EQ(decoded.height, 48);
  EXPECT_EQ(decoded.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  EXPECT_EQ(decoded.pixels, rgba);
}

TEST(ImageFiles, pngIsAppendedAfterWhatTheOutputHeld) {
  const auto picture = patternPicture(320);
  std::string alone;
  tools::encodePng(*picture, alone);
  std::string out = "before";
  tools::encodePng(*picture, out);
  // This also needs the encoder to give the same bytes for the same picture both times.
  EXPECT_EQ(out, "before" + alone);
}

// Goes from the last byte down to the first, so the byte at `at` ends up lowest: 2C 01 gives
// 0x012C, 300. The range must lie inside the string, which is not checked here.
std::uint32_t littleEndian(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(s[at + i]);
  return value;
}

TEST(ImageFiles, icoDirectoryPointsAtEachPngWhole) {
  // Payloads of different lengths, so that an offset or a size taken from the wrong image shows.
  const std::vector<tools::IconImage> images = {
      {16, "sixteen"}, {48, std::string(300, 'm')}, {255, "most"}, {256, "two-five-six!"}};
  std::string ico;
  tools::encodeIco(images, ico);
  // A 6-byte head and 16 bytes for each of four images make 70; in a shorter string the reads
  // below would run past the end.
  ASSERT_GE(ico.size(), 6u + 16 * images.size());
  EXPECT_EQ(littleEndian(ico, 0, 2), 0u);
  EXPECT_EQ(littleEndian(ico, 2, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(littleEndian(ico, 4, 2), images.size());
  std::size_t end = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(images[i].size);
    const std::size_t entry = 6 + 16 * i;
    // The side has a single byte, so 256 is stored as 0, and 255 is the largest that stands for
    // itself.
    const std::uint32_t side = images[i].size == 256 ? 0 : images[i].size;
    EXPECT_EQ(littleEndian(ico, entry, 1), side);
    EXPECT_EQ(littleEndian(ico, entry + 1, 1), side);
    EXPECT_EQ(littleEndian(ico, entry + 2, 2), 0u);
    EXPECT_EQ(littleEndian(ico, entry + 4, 2), 1u);
    EXPECT_EQ(littleEndian(ico, entry + 6, 2), 32u);
    const std::uint32_t length = littleEndian(ico, entry + 8, 4);
    const std::uint32_t offset = littleEndian(ico, entry + 12, 4);
    EXPECT_EQ(offset, end) << "images follow one another after the directory";
    ASSERT_LE(offset + length, ico.size());
    EXPECT_EQ(ico.substr(offset, length), images[i].png);
    // With these payloads the offsets are 70, 77, 377 and 381, and the file must end at 394.
    end = offset + length;
  }
  EXPECT_EQ(end, ico.size());
}

}  // namespace
