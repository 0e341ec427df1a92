#pragma once
// The keys of the battle as the keyboard gives them.

#include <cstdint>

#include "machine/keyboard/keyboard_buffer.h"

namespace battle_test {

inline constexpr machine::Key kUpKey{0, 72};
inline constexpr machine::Key kDownKey{0, 80};
inline constexpr machine::Key kRightKey{0, 77};
inline constexpr machine::Key kLeftKey{0, 75};
inline constexpr machine::Key kEscKey{27, 1};
inline constexpr machine::Key kF1Key{0, 59};
inline machine::Key typedKey(char c) {
  return machine::Key{static_cast<std::uint8_t>(c), 0};
}

}  // namespace battle_test
