#include "host/shell/key_scan_codes.h"

#include <array>

#include "machine/keyboard/scan_codes.h"

namespace host {

namespace {

struct PlacedKey {
  KeyUsage usage;
  std::uint8_t scanCode;
};

// Usages as the USB HID keyboard page numbers them (4 A, 30 1, 40 Return, 79 to 82 the arrows,
// 89 to 99 the keypad).
constexpr PlacedKey kPlacedKeys[] = {
    {41, machine::scan::kEsc},
    {30, 2},
    {31, 3},
    {32, 4},
    {33, 5},
    {34, 6},
    {35, 7},
    {36, 8},
    {37, 9},
    {38, 10},
    {39, 11},
    {45, 12},  // -
    {46, 13},  // =
    {42, machine::scan::kBackspace},
    {43, machine::scan::kTab},
    {20, 16},  // Q
    {26, 17},  // W
    {8, 18},   // E
    {21, 19},  // R
    {23, 20},  // T
    {28, 21},  // Y
    {24, 22},  // U
    {12, 23},  // I
    {18, 24},  // O
    {19, 25},  // P
    {47, 26},  // [
    {48, 27},  // ]
    {40, machine::scan::kEnter},
    {88, machine::scan::kEnter},  // the keypad's Enter
    {4, 30},                      // A
    {22, 31},                     // S
    {7, 32},                      // D
    {9, 33},                      // F
    {10, 34},                     // G
    {11, 35},                     // H
    {13, 36},                     // J
    {14, 37},                     // K
    {15, 38},                     // L
    {51, 39},                     // ;
    {52, 40},                     // '
    {53, 41},                     // `
    {49, 43},                     // backslash
    {50, 43},                     // the European key beside Return
    {29, 44},                     // Z
    {27, 45},                     // X
    {6, 46},                      // C
    {25, 47},                     // V
    {5, 48},                      // B
    {17, 49},                     // N
    {16, 50},                     // M
    {54, 51},                     // ,
    {55, 52},                     // .
    {56, 53},                     // /
    {84, 53},                     // the keypad's /
    {85, 55},                     // the keypad's *
    {44, machine::scan::kSpace},
    {58, machine::scan::kF1},
    {59, machine::scan::kF1 + 1},
    {60, machine::scan::kF1 + 2},
    {61, machine::scan::kF1 + 3},
    {62, machine::scan::kF1 + 4},
    {63, machine::scan::kF1 + 5},
    {64, machine::scan::kF1 + 6},
    {65, machine::scan::kF1 + 7},
    {66, machine::scan::kF1 + 8},
    {67, machine::scan::kF1 + 9},
    {74, machine::scan::kHome},
    {95, machine::scan::kHome},  // keypad 7
    {82, machine::scan::kUp},
    {96, machine::scan::kUp},  // keypad 8
    {75, machine::scan::kPageUp},
    {97, machine::scan::kPageUp},  // keypad 9
    {86, 74},                      // the keypad's -
    {80, machine::scan::kLeft},
    {92, machine::scan::kLeft},  // keypad 4
    {93, 76},                    // keypad 5
    {79, machine::scan::kRight},
    {94, machine::scan::kRight},  // keypad 6
    {87, 78},                     // the keypad's +
    {77, machine::scan::kEnd},
    {89, machine::scan::kEnd},  // keypad 1
    {81, machine::scan::kDown},
    {90, machine::scan::kDown},  // keypad 2
    {78, machine::scan::kPageDown},
    {91, machine::scan::kPageDown},  // keypad 3
    {73, machine::scan::kInsert},
    {98, machine::scan::kInsert},  // keypad 0
    {76, machine::scan::kDelete},
    {99, machine::scan::kDelete},  // the keypad's .
    {100, 86},                     // the European key between the left Shift and Z
};

constexpr std::size_t kUsages = 256;

constexpr std::array<std::uint8_t, kUsages> kScanCodes = [] {
  std::array<std::uint8_t, kUsages> codes{};
  for (const PlacedKey& k : kPlacedKeys) codes[k.usage] = k.scanCode;
  return codes;
}();

}  // namespace

std::uint8_t scanCodeForUsage(KeyUsage usage) {
  return usage < kUsages ? kScanCodes[usage] : 0;
}

}  // namespace host
