#include "machine/system/random_generator.h"

namespace machine {

namespace {
constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 1744579;
constexpr std::uint32_t kStateMask = 0xFFFFFF;     // 24 bits
constexpr float kStateScale = 1.0f / 16777216.0f;  // 2^-24: the quotient is exact in single
}  // namespace

float RandomGenerator::next() {
  // The product wraps modulo 2^32, which keeps the low 24 bits exact.
  state_ = (kMultiplier * state_ + kIncrement) & kStateMask;
  return static_cast<float>(state_) * kStateScale;
}

// Only bits 8..23 change, so a seed repeats a sequence only with the same low byte: intended,
// the game's games after the first start from whatever the previous draws left there.
void RandomGenerator::seed(std::int16_t n) {
  state_ = (state_ & 0xFFu) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(n)) << 8);
}

}  // namespace machine
