#pragma once
// The keys of the battle as the keyboard gives them.

#include <cstdint>

#include "platform/keyboard/keyboard_buffer.h"

namespace battle_test {

inline constexpr platform::Key kUpKey{0, 72};
inline constexpr platform::Key kDownKey{0, 80};
inline constexpr platform::Key kRightKey{0, 77};
inline constexpr platform::Key kLeftKey{0, 75};
inline constexpr platform::Key kEscKey{27, 1};
inline constexpr platform::Key kF1Key{0, 59};
inline platform::Key typedKey(char c) {
  return platform::Key{static_cast<std::uint8_t>(c), 0};
}

}  // namespace battle_test
