/*
 * Holds two constant tables keyed by usage and searches them from front to back. One pairs usages
 * with the names used in settings, the other pairs the browser's codes with usages; the lookups
 * take a name or code to a usage, or a usage back to its name. A search that finds nothing gives 0
 * or an empty name, which works because no table row uses usage 0 or lacks a name. The two tables
 * are separate, so a new key needs a row in each to be found both ways.
 */
#include "host/shell/key_names.h"

#include <algorithm>
#include <iterator>

namespace host {

namespace {

// The keys of a PC keyboard, by usage: the 104 of the American one and the European one's key
// beside Return (50). The European key between the left Shift and Z (100) is left out: SDL gives
// it no name.
constexpr NamedKey kNamedKeys[] = {
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "Return"},
    {41, "Escape"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "-"},
    {46, "="},
    {47, "["},
    {48, "]"},
    {49, "\\"},
    {50, "#"},
    {51, ";"},
    {52, "'"},
    {53, "`"},
    {54, ","},
    {55, "."},
    {56, "/"},
    {57, "CapsLock"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "PrintScreen"},
    {71, "ScrollLock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "PageUp"},
    {76, "Delete"},
    {77, "End"},
    {78, "PageDown"},
    {79, "Right"},
    {80, "Left"},
    {81, "Down"},
    {82, "Up"},
    {83, "Numlock"},
    {84, "Keypad /"},
    {85, "Keypad *"},
    {86, "Keypad -"},
    {87, "Keypad +"},
    {88, "Keypad Enter"},
    {89, "Keypad 1"},
    {90, "Keypad 2"},
    {91, "Keypad 3"},
    {92, "Keypad 4"},
    {93, "Keypad 5"},
    {94, "Keypad 6"},
    {95, "Keypad 7"},
    {96, "Keypad 8"},
    {97, "Keypad 9"},
    {98, "Keypad 0"},
    {99, "Keypad ."},
    {101, "Application"},
    {224, "Left Ctrl"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Left GUI"},
    {228, "Right Ctrl"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {231, "Right GUI"},
};

// The browser's codes of the same keys. The browser calls the key beside Return of a European
// keyboard (usage 50) "Backslash" too, so 50 has no code of its own.
constexpr DomCodeKey kDomCodeKeys[] = {
    {"KeyA", 4},
    {"KeyB", 5},
    {"KeyC", 6},
    {"KeyD", 7},
    {"KeyE", 8},
    {"KeyF", 9},
    {"KeyG", 10},
    {"KeyH", 11},
    {"KeyI", 12},
    {"KeyJ", 13},
    {"KeyK", 14},
    {"KeyL", 15},
    {"KeyM", 16},
    {"KeyN", 17},
    {"KeyO", 18},
    {"KeyP", 19},
    {"KeyQ", 20},
    {"KeyR", 21},
    {"KeyS", 22},
    {"KeyT", 23},
    {"KeyU", 24},
    {"KeyV", 25},
    {"KeyW", 26},
    {"KeyX", 27},
    {"KeyY", 28},
    {"KeyZ", 29},
    {"Digit1", 30},
    {"Digit2", 31},
    {"Digit3", 32},
    {"Digit4", 33},
    {"Digit5", 34},
    {"Digit6", 35},
    {"Digit7", 36},
    {"Digit8", 37},
    {"Digit9", 38},
    {"Digit0", 39},
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"F11", 68},
    {"F12", 69},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"Numpad1", 89},
    {"Numpad2", 90},
    {"Numpad3", 91},
    {"Numpad4", 92},
    {"Numpad5", 93},
    {"Numpad6", 94},
    {"Numpad7", 95},
    {"Numpad8", 96},
    {"Numpad9", 97},
    {"Numpad0", 98},
    {"NumpadDecimal", 99},
    {"ContextMenu", 101},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
    {"OSLeft", 227},
    {"OSRight", 231},
};

// Only A to Z are changed, whatever the locale, which is enough because the names in the table are
// plain ASCII. Digits and signs pass through as they are, so "Keypad 5" differs from its small
// form only in the K.
constexpr char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both ends are given to std::equal, so strings of different lengths compare unequal and neither
// is read past its end: "Keypad" does not match "Keypad 5", nor does "F1" match "F10".
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowered(x) == lowered(y); });
}

}  // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it
// and the names in it.
std::span<const NamedKey> namedKeys() {
  return kNamedKeys;
}

// More than one row can lead to the same usage, "MetaLeft" and "OSLeft" both to 227, so a caller
// that goes from usage to code has to expect several matches or none, as for 50.
std::span<const DomCodeKey> domCodeKeys() {
  return kDomCodeKeys;
}

// The view returned points at a string literal and stays valid for the whole run. Usage 50 gives
// "#", while 100, which the table leaves out, gives an empty view.
std::string_view keyName(KeyUsage usage) {
  const auto* found = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                   [usage](const NamedKey& key) { return key.usage == usage; });
  // The end has to be ruled out first, as it points past the last row and must not be read.
  return found == std::end(kNamedKeys) ? std::string_view() : found->name;
}

// Undoes keyName for every key in the table, since no two names differ only in their capitals. The
// text is taken as a name and not as a number: "1" gives usage 30, the key with that digit.
// Nothing is trimmed, so "left ctrl" gives 224 but the same words with a space after them give 0.
KeyUsage keyNamed(std::string_view name) {
  const auto* found =
      std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                   [name](const NamedKey& key) { return sameIgnoringCase(key.name, name); });
  return found == std::end(kNamedKeys) ? 0 : found->usage;
}

// Compares with plain equality, unlike keyNamed, so "KeyA" gives 4 and "keya" gives 0. "Backslash"
// gives 49 even when the key pressed is the European one beside Return, so 50 never comes out of
// here. A caller has to check for 0 before using the result as a key.
KeyUsage keyForDomCode(std::string_view code) {
  const auto* found = std::find_if(std::begin(kDomCodeKeys), std::end(kDomCodeKeys),
                                   [code](const DomCodeKey& key) { return key.code == code; });
  return found == std::end(kDomCodeKeys) ? 0 : found->usage;
}

}  // namespace host
