#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/headless/image_files.h"

namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint32_t bigEndian32(const std::string& s, std::size_t at) {
  return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(s[at + 3])};
}

// A picture in which every pixel has its own colour, so that a misplaced byte shows.
std::unique_ptr<platform::Picture> patternPicture(int width) {
  auto picture = std::make_unique<platform::Picture>();
  picture->width = width;
  for (int i = 0; i < width * platform::Picture::kHeight * 3; ++i) {
    picture->rgb[i] = static_cast<std::uint8_t>((i * 7 + i / 641) & 0xFF);
  }
  return picture;
}

struct Chunk {
  std::string type;
  std::string data;
};

// Walks a PNG's chunks, checking each length and CRC.
std::vector<Chunk> chunksOf(const std::string& png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = bigEndian32(png, at);
    Chunk chunk{png.substr(at + 4, 4), png.substr(at + 8, length)};
    const std::uint32_t crc = bigEndian32(png, at + 8 + length);
    EXPECT_EQ(crc, tools::crc32(bytes(png.substr(at + 4, 4 + length)))) << chunk.type;
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Undoes the zlib stream of stored blocks, checking the header, the block lengths and the
// Adler-32 at the end.
std::string inflateStored(const std::string& z) {
  EXPECT_GE(z.size(), 6u);
  EXPECT_EQ((static_cast<std::uint8_t>(z[0]) * 256 + static_cast<std::uint8_t>(z[1])) % 31, 0);
  EXPECT_EQ(z[0] & 0x0F, 8);  // deflate
  std::string data;
  std::size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= z.size()) {
    const auto header = static_cast<std::uint8_t>(z[at]);
    last = header & 1;
    EXPECT_EQ(header >> 1, 0) << "a stored block";
    const unsigned length =
        static_cast<std::uint8_t>(z[at + 1]) | (static_cast<std::uint8_t>(z[at + 2]) << 8);
    const unsigned inverse =
        static_cast<std::uint8_t>(z[at + 3]) | (static_cast<std::uint8_t>(z[at + 4]) << 8);
    EXPECT_EQ(length ^ 0xFFFFu, inverse);
    data += z.substr(at + 5, length);
    at += 5 + length;
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(at + 4, z.size());
  EXPECT_EQ(bigEndian32(z, at), tools::adler32(bytes(data)));
  return data;
}

TEST(Checksums, matchTheirPublishedCheckValues) {
  EXPECT_EQ(tools::crc32(bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(tools::crc32(bytes("")), 0u);
  EXPECT_EQ(tools::crc32(bytes("IEND")), 0xAE426082u);
  EXPECT_EQ(tools::adler32(bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(tools::adler32(bytes("")), 1u);
  // Continued checksums equal one checksum over the whole.
  EXPECT_EQ(tools::crc32(bytes("6789"), tools::crc32(bytes("12345"))), 0xCBF43926u);
  EXPECT_EQ(tools::adler32(bytes("pedia"), tools::adler32(bytes("Wiki"))), 0x11E60398u);
}

TEST(Checksums, adlerStaysExactOverLongRunsOfHighBytes) {
  // 0xFF bytes make the sums grow fastest; the modulus must be taken before they overflow.
  const std::vector<std::uint8_t> ones(100000, 0xFF);
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : ones) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(tools::adler32(ones), (b << 16) | a);
}

TEST(ImageFiles, pgmHoldsTheIndicesBehindItsHeader) {
  std::vector<std::uint8_t> indices(320 * 200);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 4);
  std::string out;
  tools::encodePgm(indices, out);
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

TEST(ImageFiles, pngDecodesToThePictureRowByRow) {
  for (int width : {320, 640}) {
    SCOPED_TRACE(width);
    const auto picture = patternPicture(width);
    std::string png;
    tools::encodePng(*picture, png);
    const std::vector<Chunk> chunks = chunksOf(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());

    const std::string& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(bigEndian32(ihdr, 0), static_cast<std::uint32_t>(width));
    EXPECT_EQ(bigEndian32(ihdr, 4), 200u);
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x02\x00\x00\x00", 5));

    const std::string raw = inflateStored(chunks[1].data);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    ASSERT_EQ(raw.size(), (rowBytes + 1) * 200);
    for (int y = 0; y < 200; ++y) {
      ASSERT_EQ(raw[y * (rowBytes + 1)], '\0') << "row " << y << " uses no filter";
      ASSERT_EQ(
          std::memcmp(raw.data() + y * (rowBytes + 1) + 1, &picture->rgb[y * rowBytes], rowBytes),
          0)
          << "row " << y;
    }
  }
}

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
  ASSERT_GE(ico.size(), 6u + 16 * images.size());
  EXPECT_EQ(littleEndian(ico, 0, 2), 0u);
  EXPECT_EQ(littleEndian(ico, 2, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(littleEndian(ico, 4, 2), images.size());
  std::size_t end = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(images[i].size);
    const std::size_t entry = 6 + 16 * i;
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
    end = offset + length;
  }
  EXPECT_EQ(end, ico.size());
}

}  // namespace
