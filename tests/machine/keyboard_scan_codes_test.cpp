/*
 * Checks the lookup from a character to the scan code of the US key that types it, including
 * control characters and the zero given when there is no such key.
 */
#include "machine/keyboard/scan_codes.h"

#include <gtest/gtest.h>

namespace {

using machine::scan::forCharacter;

TEST(KeyboardScanCodes, charactersGetTheMakeCodeOfTheirUsKey) {
  struct Case {
    char character;
    std::uint8_t scanCode;
  };
  // Shifted and unshifted characters of one key share its code, as '1' and '!' both give 2.
  const Case cases[] = {
      {'1', 2},  {'!', 2},   {'0', 11}, {'=', 13}, {'+', 13}, {'q', 16}, {'Q', 16},
      {'p', 25}, {']', 27},  {'a', 30}, {'l', 38}, {';', 39}, {'"', 40}, {'`', 41},
      {'~', 41}, {'\\', 43}, {'z', 44}, {'m', 50}, {'<', 51}, {'?', 53}, {' ', 57},
      {'y', 21}, {'Y', 21},  {'n', 49}, {'N', 49}, {'3', 4},  {'9', 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(forCharacter(static_cast<std::uint8_t>(c.character)), c.scanCode) << c.character;
  }
}

TEST(KeyboardScanCodes, controlCharactersComeFromTheirKeys) {
  EXPECT_EQ(forCharacter(8), machine::scan::kBackspace);
  EXPECT_EQ(forCharacter(9), machine::scan::kTab);
  EXPECT_EQ(forCharacter(13), machine::scan::kEnter);
  EXPECT_EQ(forCharacter(27), machine::scan::kEsc);
  EXPECT_EQ(forCharacter(1), 30);   // Ctrl+A
  EXPECT_EQ(forCharacter(26), 44);  // Ctrl+Z
}

TEST(KeyboardScanCodes, charactersWithoutAKeyGiveZero) {
  EXPECT_EQ(forCharacter(0), 0);
  EXPECT_EQ(forCharacter(127), 0);
  EXPECT_EQ(forCharacter(0x81), 0);  // typed through the layout, not a US key
  EXPECT_EQ(forCharacter(255), 0);
}

}  // namespace
