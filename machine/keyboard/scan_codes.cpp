#include "machine/keyboard/scan_codes.h"

#include <array>
#include <string_view>

namespace machine::scan {

namespace {

// Rows of the US layout as the keys' make codes run: the unshifted and the shifted character
// of each key, starting at `first`.
struct KeyRow {
  std::uint8_t first;
  std::string_view plain;
  std::string_view shifted;
};

constexpr std::array<KeyRow, 5> kRows = {{
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {kSpace, " ", " "},
}};

}  // namespace

std::uint8_t forCharacter(std::uint8_t character) {
  switch (character) {
    case 8:
      return kBackspace;
    case 9:
      return kTab;
    case 10:
    case 13:
      return kEnter;
    case 27:
      return kEsc;
    default:
      break;
  }
  if (character >= 1 && character <= 26) {  // Ctrl with a letter types 1..26
    return forCharacter(static_cast<std::uint8_t>('a' + character - 1));
  }
  for (const KeyRow& row : kRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      if (row.plain[i] == static_cast<char>(character) ||
          row.shifted[i] == static_cast<char>(character)) {
        return static_cast<std::uint8_t>(row.first + i);
      }
    }
  }
  return 0;
}

}  // namespace machine::scan
