#pragma once
// The random generator: a 24-bit linear congruential state.

#include <cstdint>

namespace machine {

class RandomGenerator {
 public:
  static constexpr std::uint32_t kInitialState = 5;

  // s := (214013 * s + 1744579) mod 2^24; returns s / 2^24 in single precision.
  float next();
  // Replaces bits 8..23 of s by n (two's complement, -32768..32767); bits 0..7 are kept.
  void seed(std::int16_t n);
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kInitialState;
};

}  // namespace machine
