#pragma once
// Bytes as the keys a player can press: 0x20..0xFF type that character (with the scan code of
// its key where there is one), 0x00..0x1F are the keys without a printable character.

#include <array>
#include <cstdint>

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/keyboard/scan_codes.h"

namespace fuzz {

namespace scan = machine::scan;

inline constexpr std::array<machine::Key, 32> kControlKeys = {{
    {13, scan::kEnter},
    {27, scan::kEsc},
    {8, scan::kBackspace},
    {0, scan::kUp},
    {0, scan::kDown},
    {0, scan::kLeft},
    {0, scan::kRight},
    {9, scan::kTab},
    {0, scan::kHome},
    {0, scan::kEnd},
    {0, scan::kPageUp},
    {0, scan::kPageDown},
    {0, scan::kInsert},
    {0, scan::kDelete},
    {0, scan::kF1},
    {0, scan::kF1 + 1},
    {0, scan::kF1 + 2},
    {0, scan::kF1 + 3},
    {0, scan::kF1 + 4},
    {0, scan::kF1 + 5},
    {0, scan::kF1 + 6},
    {0, scan::kF1 + 7},
    {0, scan::kF1 + 8},
    {0, scan::kF1 + 9},
    {1, 30},   // Ctrl+A
    {0, 0},    // a key with neither character nor scan code
    {12, 38},  // Ctrl+L: form feed
    {7, 34},   // Ctrl+G: bell
    {10, 36},  // Ctrl+J: line feed
    {0, 84},   // Shift+F1..F3
    {0, 85},
    {0, 86},
}};

// The bytes that the whole-program stream (program_fuzzer.cpp) takes for something other than
// a key; the seed recorder writes them.
inline constexpr std::uint8_t kIdle = 0x1D;
inline constexpr std::uint8_t kIdleFor = 0x1E;
inline constexpr std::uint8_t kBurst = 0x1F;

inline machine::Key keyForByte(std::uint8_t byte) {
  if (byte < kControlKeys.size()) return kControlKeys[byte];
  return machine::Key{byte, scan::forCharacter(byte)};
}

}  // namespace fuzz
