#include "host/web/web_keys.h"

#include <array>

#include "machine/keyboard/scan_codes.h"
#include "machine/screen/code_page_437.h"

namespace host {

namespace {

// Make codes of the original keyboard by physical position; the keypad's keys carry the codes
// of the editing keys printed on them, as on the original.
struct PhysicalKey {
  std::string_view code;
  std::uint8_t scanCode;
};

constexpr PhysicalKey kPhysicalKeys[] = {
    {"Escape", machine::scan::kEsc},
    {"Digit1", 2},
    {"Digit2", 3},
    {"Digit3", 4},
    {"Digit4", 5},
    {"Digit5", 6},
    {"Digit6", 7},
    {"Digit7", 8},
    {"Digit8", 9},
    {"Digit9", 10},
    {"Digit0", 11},
    {"Minus", 12},
    {"Equal", 13},
    {"Backspace", machine::scan::kBackspace},
    {"Tab", machine::scan::kTab},
    {"KeyQ", 16},
    {"KeyW", 17},
    {"KeyE", 18},
    {"KeyR", 19},
    {"KeyT", 20},
    {"KeyY", 21},
    {"KeyU", 22},
    {"KeyI", 23},
    {"KeyO", 24},
    {"KeyP", 25},
    {"BracketLeft", 26},
    {"BracketRight", 27},
    {"Enter", machine::scan::kEnter},
    {"NumpadEnter", machine::scan::kEnter},
    {"KeyA", 30},
    {"KeyS", 31},
    {"KeyD", 32},
    {"KeyF", 33},
    {"KeyG", 34},
    {"KeyH", 35},
    {"KeyJ", 36},
    {"KeyK", 37},
    {"KeyL", 38},
    {"Semicolon", 39},
    {"Quote", 40},
    {"Backquote", 41},
    {"Backslash", 43},
    {"KeyZ", 44},
    {"KeyX", 45},
    {"KeyC", 46},
    {"KeyV", 47},
    {"KeyB", 48},
    {"KeyN", 49},
    {"KeyM", 50},
    {"Comma", 51},
    {"Period", 52},
    {"Slash", 53},
    {"NumpadDivide", 53},
    {"NumpadMultiply", 55},
    {"Space", machine::scan::kSpace},
    {"F1", machine::scan::kF1},
    {"F2", machine::scan::kF1 + 1},
    {"F3", machine::scan::kF1 + 2},
    {"F4", machine::scan::kF1 + 3},
    {"F5", machine::scan::kF1 + 4},
    {"F6", machine::scan::kF1 + 5},
    {"F7", machine::scan::kF1 + 6},
    {"F8", machine::scan::kF1 + 7},
    {"F9", machine::scan::kF1 + 8},
    {"F10", machine::scan::kF1 + 9},
    {"Home", machine::scan::kHome},
    {"Numpad7", machine::scan::kHome},
    {"ArrowUp", machine::scan::kUp},
    {"Numpad8", machine::scan::kUp},
    {"PageUp", machine::scan::kPageUp},
    {"Numpad9", machine::scan::kPageUp},
    {"NumpadSubtract", 74},
    {"ArrowLeft", machine::scan::kLeft},
    {"Numpad4", machine::scan::kLeft},
    {"Numpad5", 76},
    {"ArrowRight", machine::scan::kRight},
    {"Numpad6", machine::scan::kRight},
    {"NumpadAdd", 78},
    {"End", machine::scan::kEnd},
    {"Numpad1", machine::scan::kEnd},
    {"ArrowDown", machine::scan::kDown},
    {"Numpad2", machine::scan::kDown},
    {"PageDown", machine::scan::kPageDown},
    {"Numpad3", machine::scan::kPageDown},
    {"Insert", machine::scan::kInsert},
    {"Numpad0", machine::scan::kInsert},
    {"Delete", machine::scan::kDelete},
    {"NumpadDecimal", machine::scan::kDelete},
    {"IntlBackslash", 86},
};

// Keys that the host takes for itself, beside the original's.
constexpr std::string_view kHostCodes[] = {"F11", "F12", "Pause"};

// The held key, for the repeat: its row in kPhysicalKeys, or one past them for a key the
// original lacks (a touch pad's "any key" has none).
int physicalKeyIndex(std::string_view code) {
  int index = 0;
  for (const PhysicalKey& k : kPhysicalKeys) {
    if (k.code == code) return index;
    ++index;
  }
  return index;
}

// Keys the browser names (event.key) that the original keyboard has, with their entries.
struct NamedKey {
  std::string_view key;
  std::uint8_t character;  // 0: an extended key, whose scan code comes from its position
};

constexpr NamedKey kNamedKeys[] = {
    {"Escape", 27},   {"Enter", 13},     {"Backspace", 8}, {"F1", 0},      {"F2", 0},
    {"F3", 0},        {"F4", 0},         {"F5", 0},        {"F6", 0},      {"F7", 0},
    {"F8", 0},        {"F9", 0},         {"F10", 0},       {"ArrowUp", 0}, {"ArrowDown", 0},
    {"ArrowLeft", 0}, {"ArrowRight", 0}, {"Home", 0},      {"End", 0},     {"PageUp", 0},
    {"PageDown", 0},  {"Insert", 0},     {"Delete", 0},
};

// The one character of `key`, when it is exactly one (event.key of a key that types).
std::optional<char32_t> singleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::string_view rest = key;
  const std::optional<char32_t> character = machine::decodeUtf8(rest);
  if (!character || !rest.empty()) return std::nullopt;
  return character;
}

bool isEnter(std::string_view code) {
  return code == "Enter" || code == "NumpadEnter";
}

}  // namespace

std::string_view domCodeNumbered(int number) {
  constexpr int kPhysical = static_cast<int>(std::size(kPhysicalKeys));
  constexpr int kHost = static_cast<int>(std::size(kHostCodes));
  if (number >= 1 && number <= kPhysical) return kPhysicalKeys[number - 1].code;
  if (number > kPhysical && number <= kPhysical + kHost) return kHostCodes[number - kPhysical - 1];
  return {};
}

std::string_view domKeyNumbered(int number) {
  if (number < 1 || number > static_cast<int>(std::size(kNamedKeys))) return {};
  return kNamedKeys[number - 1].key;
}

std::string_view domKeyText(int number, std::array<char, 4>& utf8) {
  if (number < 0) return domKeyNumbered(-number);
  // A lone surrogate is no character.
  if (number == 0 || number >= 0x110000 || (number >= 0xD800 && number < 0xE000)) return {};
  const int length = machine::encodeUtf8(static_cast<char32_t>(number), utf8.data());
  return std::string_view(utf8.data(), static_cast<std::size_t>(length));
}

std::uint8_t scanCodeForDomCode(std::string_view code) {
  for (const PhysicalKey& k : kPhysicalKeys) {
    if (k.code == code) return k.scanCode;
  }
  return 0;
}

KeyDown keyDownFor(std::string_view code, std::string_view key, KeyModifiers modifiers) {
  // The host's keys first: they never reach the game.
  if (code == "F11" || (modifiers.alt && isEnter(code))) return KeyDown{KeyUse::FullScreen, {}};
  if (code == "Pause") return KeyDown{KeyUse::Pause, {}};
  if (modifiers.control && !modifiers.alt && code == "KeyM") return KeyDown{KeyUse::Mute, {}};
  // The browser's shortcuts (Control without Alt, Meta, Alt alone) stay the browser's; Control
  // with Alt is AltGr on some systems and types.
  if (modifiers.meta || modifiers.control != modifiers.alt) return KeyDown{};

  for (const NamedKey& named : kNamedKeys) {
    if (named.key != key) continue;
    const std::uint8_t scanCode = scanCodeForDomCode(code);
    const KeyUse use = named.key.size() >= 2 && named.key[0] == 'F' ? KeyUse::Shared : KeyUse::Game;
    if (named.character != 0) {
      return KeyDown{
          use,
          machine::Key{named.character,
                       scanCode != 0 ? scanCode : machine::scan::forCharacter(named.character)}};
    }
    // An extended key typed elsewhere than its own place (a keypad without Num Lock gives
    // "ArrowUp" from "Numpad8"): the code of the place, or of the key itself when the place
    // has none.
    return KeyDown{use, machine::Key{0, scanCode != 0 ? scanCode : scanCodeForDomCode(key)}};
  }
  const std::optional<char32_t> character = singleCharacter(key);
  if (!character) return KeyDown{};  // modifiers, dead keys, an input method's keys, F12, ...
  const std::optional<std::uint8_t> character437 = machine::codeForUnicode(*character);
  if (!character437 || *character437 < 32) return KeyDown{};
  std::uint8_t scanCode = scanCodeForDomCode(code);
  if (scanCode == 0) scanCode = machine::scan::forCharacter(*character437);
  return KeyDown{KeyUse::Game, machine::Key{*character437, scanCode}};
}

KeyUse WebKeyTranslator::keyDown(std::string_view code, std::string_view key,
                                 KeyModifiers modifiers, bool browserRepeat, std::int64_t nowNs,
                                 machine::KeyboardBuffer& buffer) {
  const KeyDown down = keyDownFor(code, key, modifiers);
  if (browserRepeat) return down.use;
  repeat_.press(physicalKeyIndex(code), down.entry, nowNs);
  if (down.entry) buffer.push(*down.entry);
  return down.use;
}

void WebKeyTranslator::keyUp(std::string_view code) {
  repeat_.release(physicalKeyIndex(code));
}

void WebKeyTranslator::repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  if (const std::optional<machine::Key> key = repeat_.takeDue(nowNs)) buffer.push(*key);
}

}  // namespace host
