#pragma once
// Reads a fuzzer's input as a stream of small decisions: bytes, integers that favour the
// values at and around the services' limits, and short texts. Past the end every read gives
// zero, so a decoder never needs to check before it reads.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ == size_; }
  std::size_t remaining() const { return size_ - position_; }

  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }

  // One selector byte: most values are small (-16..175, where rows, columns, colours and
  // on-screen coordinates lie), some are the limits themselves and their neighbours, and the
  // rest are read raw from the next two or four bytes.
  int integer() {
    const std::uint8_t selector = byte();
    if (selector < 0xC0) return selector - 16;
    if (selector < 0xF0) return kEdges[(selector - 0xC0) % (sizeof kEdges / sizeof kEdges[0])];
    if (selector < 0xF8) {
      const auto high = static_cast<std::uint16_t>(byte() << 8);
      return static_cast<std::int16_t>(high | byte());
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return static_cast<std::int32_t>(value);
  }

  // A length byte, then up to that many bytes.
  std::string_view text() { return bytes(byte()); }

  // Up to `count` bytes, fewer at the end of the input.
  std::string_view bytes(std::size_t count) {
    if (count > remaining()) count = remaining();
    const std::string_view out(reinterpret_cast<const char*>(data_ + position_), count);
    position_ += count;
    return out;
  }

 private:
  static constexpr int kEdges[] = {-1,
                                   0,
                                   1,
                                   2,
                                   3,
                                   4,
                                   5,
                                   7,
                                   8,
                                   15,
                                   16,
                                   24,
                                   25,
                                   26,
                                   31,
                                   32,
                                   39,
                                   40,
                                   41,
                                   79,
                                   80,
                                   81,
                                   199,
                                   200,
                                   255,
                                   256,
                                   319,
                                   320,
                                   32767,
                                   32768,
                                   -32768,
                                   -32769,
                                   65535,
                                   65536,
                                   1 << 20,
                                   -(1 << 20),
                                   INT_MAX,
                                   INT_MIN,
                                   INT_MAX - 1,
                                   INT_MIN + 1,
                                   1 << 30,
                                   -(1 << 30),
                                   (1 << 30) + (1 << 29),
                                   -1000000,
                                   1000000,
                                   2147483000,
                                   -2147483000,
                                   12345};

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// A finding: says what went wrong and ends the run as a crash, which the fuzzer records.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

inline void require(bool condition, const char* what) {
  if (!condition) fail(what);
}

}  // namespace fuzz
