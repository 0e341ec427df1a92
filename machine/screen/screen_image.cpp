// Image buffers: capturing a rectangle of the screen and placing one by exclusive or.
//
// The format: bytes 0-1 the width in bits (2 per pixel) and bytes 2-3 the height in rows, both
// 16-bit little-endian; then the rows from the top, four pixels a byte with the leftmost in the
// two highest bits, each row padded with zero bits to a whole byte.

#include <algorithm>
#include <cstdint>

#include "machine/screen/screen.h"

namespace machine {

namespace {

constexpr int kMaxX = Screen::kPixelWidth - 1;
constexpr int kMaxY = Screen::kPixelHeight - 1;

constexpr int readLittleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

constexpr void writeLittleEndian16(std::span<std::uint8_t> bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// Where pixel `column` of a row sits: its byte, and the shift that brings it down.
constexpr std::size_t pixelByte(int column) {
  return static_cast<std::size_t>(column / 4);
}
constexpr int pixelShift(int column) {
  return 6 - 2 * (column % 4);
}

}  // namespace

void Screen::captureImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  constexpr ScreenOperation kOperation = ScreenOperation::CaptureImage;
  requireGraphics(kOperation);
  // Capturing reads the screen: both corners must lie on it.
  requireRange(x1, 0, kMaxX, kOperation);
  requireRange(y1, 0, kMaxY, kOperation);
  requireRange(x2, 0, kMaxX, kOperation);
  requireRange(y2, 0, kMaxY, kOperation);
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int width = std::max(x1, x2) - left + 1;
  const int height = std::max(y1, y2) - top + 1;
  if (buffer.size() < imageBufferBytes(width, height)) fail(kOperation);

  writeLittleEndian16(buffer, 0, 2 * width);
  writeLittleEndian16(buffer, 2, height);
  const std::size_t stride = imageRowBytes(width);
  for (int row = 0; row < height; ++row) {
    const std::span<std::uint8_t> bytes = buffer.subspan(4 + row * stride, stride);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::uint8_t* source = &pixels_[(top + row) * kPixelWidth + left];
    for (int column = 0; column < width; ++column) {
      bytes[pixelByte(column)] |= static_cast<std::uint8_t>(source[column] << pixelShift(column));
    }
  }
  lastPoint_ = Point{x2, y2};
}

void Screen::putImageXor(std::span<const std::uint8_t> buffer, int x, int y) {
  constexpr ScreenOperation kOperation = ScreenOperation::PutImageXor;
  requireGraphics(kOperation);
  // The buffer must be one that captureImage could have written.
  if (buffer.size() < 4) fail(kOperation);
  const int widthBits = readLittleEndian16(buffer, 0);
  const int height = readLittleEndian16(buffer, 2);
  if (widthBits == 0 || widthBits % 2 != 0 || height == 0) fail(kOperation);
  const int width = widthBits / 2;
  if (buffer.size() < imageBufferBytes(width, height)) fail(kOperation);
  // A corner left of or above the screen is placed at that edge; a picture that would run off
  // the right or bottom edge is an error.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  if (std::int64_t{left} + width - 1 > kMaxX || std::int64_t{top} + height - 1 > kMaxY) {
    fail(kOperation);
  }

  const std::size_t stride = imageRowBytes(width);
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* bytes = &buffer[4 + row * stride];
    std::uint8_t* target = &pixels_[(top + row) * kPixelWidth + left];
    for (int column = 0; column < width; ++column) {
      target[column] ^=
          static_cast<std::uint8_t>(bytes[pixelByte(column)] >> pixelShift(column) & 3);
    }
  }
  lastPoint_ = Point{x, y};
  touchRows(top, top + height);
}

}  // namespace machine
