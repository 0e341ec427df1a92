#include "tools/headless/image_files.h"

#include <algorithm>
#include <array>

#include "platform/screen/screen.h"

namespace tools {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::span<const std::uint8_t> bytesOf(const std::string& s, std::size_t from) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()) + from, s.size() - from};
}

void appendBigEndian32(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>(value >> 16);
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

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

// A chunk: length, type, data appended by `fill`, CRC of type and data.
template <typename Fill>
void appendChunk(std::string& out, const char (&type)[5], Fill fill) {
  const std::size_t lengthAt = out.size();
  out.append(4, '\0');
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  fill();
  const auto length = static_cast<std::uint32_t>(out.size() - typeAt - 4);
  for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<char>(length >> (24 - 8 * i));
  appendBigEndian32(out, crc32(bytesOf(out, typeAt)));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  for (std::uint8_t b : bytes) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  // 5552 bytes is the most that can be summed before b could overflow 32 bits.
  while (!bytes.empty()) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 5552);
    for (std::size_t i = 0; i < n; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    bytes = bytes.subspan(n);
  }
  return (b << 16) | a;
}

void encodePgm(std::span<const std::uint8_t> pixelIndices, std::string& out) {
  appendHeader(out, "P5", platform::Screen::kPixelWidth, platform::Screen::kPixelHeight, 3);
  out.append(reinterpret_cast<const char*>(pixelIndices.data()), pixelIndices.size());
}

void encodePpm(const platform::Picture& picture, std::string& out) {
  appendHeader(out, "P6", picture.width, platform::Picture::kHeight, 255);
  out.append(reinterpret_cast<const char*>(picture.rgb.data()),
             static_cast<std::size_t>(picture.width) * platform::Picture::kHeight * 3);
}

void encodePng(const platform::Picture& picture, std::string& out) {
  encodePng(picture.width, platform::Picture::kHeight, 3,
            {picture.rgb.data(),
             static_cast<std::size_t>(picture.width) * 3 * platform::Picture::kHeight},
            out);
}

void encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels,
               std::string& out) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;

  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  out.append(kSignature, 8);
  appendChunk(out, "IHDR", [&] {
    appendBigEndian32(out, static_cast<std::uint32_t>(width));
    appendBigEndian32(out, static_cast<std::uint32_t>(height));
    out += '\x08';                           // bit depth
    out += channels == 4 ? '\x06' : '\x02';  // colour type: RGBA or RGB
    out += '\x00';                           // deflate
    out += '\x00';                           // adaptive filtering (every row uses filter 0, none)
    out += '\x00';                           // no interlace
  });
  appendChunk(out, "IDAT", [&] {
    // zlib header: deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
    out += '\x78';
    out += '\x01';
    const std::size_t total = (rowBytes + 1) * height;
    constexpr std::size_t kMaxStored = 65535;
    std::uint32_t adler = 1;
    std::size_t written = 0;    // bytes of the filtered image data emitted so far
    std::size_t blockLeft = 0;  // bytes still to come in the current stored block
    auto emit = [&](const char* data, std::size_t n) {
      while (n > 0) {
        if (blockLeft == 0) {
          blockLeft = std::min(kMaxStored, total - written);
          out += static_cast<char>(written + blockLeft == total ? 1 : 0);  // BFINAL, stored
          appendLittleEndian16(out, static_cast<std::uint16_t>(blockLeft));
          appendLittleEndian16(out, static_cast<std::uint16_t>(~blockLeft));
        }
        const std::size_t take = std::min(n, blockLeft);
        out.append(data, take);
        adler = adler32({reinterpret_cast<const std::uint8_t*>(data), take}, adler);
        data += take;
        n -= take;
        blockLeft -= take;
        written += take;
      }
    };
    for (int y = 0; y < height; ++y) {
      const char filterNone = 0;
      emit(&filterNone, 1);
      emit(reinterpret_cast<const char*>(&pixels[y * rowBytes]), rowBytes);
    }
    appendBigEndian32(out, adler);
  });
  appendChunk(out, "IEND", [] {});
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
