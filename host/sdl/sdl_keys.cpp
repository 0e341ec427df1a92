#include "host/sdl/sdl_keys.h"

#include <array>

#include "host/shell/bound_keys.h"
#include "machine/keyboard/scan_codes.h"
#include "machine/screen/code_page_437.h"

namespace host {

namespace {

constexpr machine::Key extended(std::uint8_t scanCode) {
  return machine::Key{0, scanCode};
}

// Make codes of the original keyboard by physical position; the keypad's keys carry the codes
// of the editing keys printed on them, as on the original.
struct PhysicalKey {
  SDL_Scancode key;
  std::uint8_t scanCode;
};

constexpr PhysicalKey kPhysicalKeys[] = {
    {SDL_SCANCODE_ESCAPE, machine::scan::kEsc},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, machine::scan::kBackspace},
    {SDL_SCANCODE_TAB, machine::scan::kTab},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, machine::scan::kEnter},
    {SDL_SCANCODE_KP_ENTER, machine::scan::kEnter},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_SPACE, machine::scan::kSpace},
    {SDL_SCANCODE_F1, machine::scan::kF1},
    {SDL_SCANCODE_F2, machine::scan::kF1 + 1},
    {SDL_SCANCODE_F3, machine::scan::kF1 + 2},
    {SDL_SCANCODE_F4, machine::scan::kF1 + 3},
    {SDL_SCANCODE_F5, machine::scan::kF1 + 4},
    {SDL_SCANCODE_F6, machine::scan::kF1 + 5},
    {SDL_SCANCODE_F7, machine::scan::kF1 + 6},
    {SDL_SCANCODE_F8, machine::scan::kF1 + 7},
    {SDL_SCANCODE_F9, machine::scan::kF1 + 8},
    {SDL_SCANCODE_F10, machine::scan::kF1 + 9},
    {SDL_SCANCODE_HOME, machine::scan::kHome},
    {SDL_SCANCODE_KP_7, machine::scan::kHome},
    {SDL_SCANCODE_UP, machine::scan::kUp},
    {SDL_SCANCODE_KP_8, machine::scan::kUp},
    {SDL_SCANCODE_PAGEUP, machine::scan::kPageUp},
    {SDL_SCANCODE_KP_9, machine::scan::kPageUp},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_LEFT, machine::scan::kLeft},
    {SDL_SCANCODE_KP_4, machine::scan::kLeft},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_RIGHT, machine::scan::kRight},
    {SDL_SCANCODE_KP_6, machine::scan::kRight},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_END, machine::scan::kEnd},
    {SDL_SCANCODE_KP_1, machine::scan::kEnd},
    {SDL_SCANCODE_DOWN, machine::scan::kDown},
    {SDL_SCANCODE_KP_2, machine::scan::kDown},
    {SDL_SCANCODE_PAGEDOWN, machine::scan::kPageDown},
    {SDL_SCANCODE_KP_3, machine::scan::kPageDown},
    {SDL_SCANCODE_INSERT, machine::scan::kInsert},
    {SDL_SCANCODE_KP_0, machine::scan::kInsert},
    {SDL_SCANCODE_DELETE, machine::scan::kDelete},
    {SDL_SCANCODE_KP_PERIOD, machine::scan::kDelete},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> kScanCodes = [] {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> codes{};
  for (const PhysicalKey& k : kPhysicalKeys) codes[k.key] = k.scanCode;
  return codes;
}();

}  // namespace

std::uint8_t scanCodeForPhysicalKey(SDL_Scancode key) {
  if (key < 0 || key >= SDL_NUM_SCANCODES) return 0;
  return kScanCodes[key];
}

std::optional<machine::Key> entryForKeyDown(SDL_Scancode key, std::uint16_t modifiers) {
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
      return machine::Key{27, machine::scan::kEsc};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return machine::Key{13, machine::scan::kEnter};
    case SDL_SCANCODE_BACKSPACE:
      return machine::Key{8, machine::scan::kBackspace};
    case SDL_SCANCODE_TAB:
      return machine::Key{9, machine::scan::kTab};
    case SDL_SCANCODE_F1:
    case SDL_SCANCODE_F2:
    case SDL_SCANCODE_F3:
    case SDL_SCANCODE_F4:
    case SDL_SCANCODE_F5:
    case SDL_SCANCODE_F6:
    case SDL_SCANCODE_F7:
    case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_F10:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
      return extended(scanCodeForPhysicalKey(key));
    case SDL_SCANCODE_KP_7:
    case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_KP_9:
    case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_6:
    case SDL_SCANCODE_KP_1:
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_KP_3:
    case SDL_SCANCODE_KP_0:
    case SDL_SCANCODE_KP_PERIOD:
      // With Num Lock on these type digits (text input brings them); off, they are the
      // editing keys printed on them. Keypad 5 has none.
      if ((modifiers & KMOD_NUM) != 0) return std::nullopt;
      return extended(scanCodeForPhysicalKey(key));
    default:
      return std::nullopt;
  }
}

HostAction hostActionFor(const SDL_Keysym& key) {
  const SDL_Scancode position = key.scancode;
  const std::uint16_t modifiers = key.mod;
  switch (position) {
    case SDL_SCANCODE_F11:
      return HostAction::ToggleFullScreen;
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PAUSE:
      return HostAction::TogglePause;
    case SDL_SCANCODE_PRINTSCREEN:
      return HostAction::Screenshot;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return (modifiers & KMOD_ALT) != 0 ? HostAction::ToggleFullScreen : HostAction::None;
    default:
      break;
  }
  if ((modifiers & KMOD_CTRL) == 0 || (modifiers & KMOD_ALT) != 0) return HostAction::None;
  if (position == SDL_SCANCODE_KP_MINUS) return HostAction::VolumeDown;
  if (position == SDL_SCANCODE_KP_PLUS) return HostAction::VolumeUp;
  switch (key.sym) {
    case SDLK_m:
      return HostAction::ToggleMute;
    case SDLK_q:
      return HostAction::Quit;
    case SDLK_p:
      return HostAction::Screenshot;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return HostAction::VolumeDown;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return HostAction::VolumeUp;
    default:
      return HostAction::None;
  }
}

KeyTranslator::KeyTranslator(const KeyBindings& bindings, const KeyRepeatRate& repeat)
    : bindings_(bindings), repeat_(repeatTiming(repeat)) {}

HostAction KeyTranslator::keyDown(const SDL_KeyboardEvent& event, std::int64_t nowNs,
                                  machine::KeyboardBuffer& buffer) {
  if (event.repeat != 0) {
    // The window system's repeat, and the text it brings: the held key repeats by our clock.
    textOwner_ = TextOwner::Ignored;
    return HostAction::None;
  }
  const SDL_Scancode key = event.keysym.scancode;
  const HostAction action = hostActionFor(event.keysym);
  if (action != HostAction::None) {
    repeat_.press(key, std::nullopt, nowNs);
    textOwner_ = TextOwner::Ignored;
    return action;
  }
  std::optional<machine::Key> entry = boundEntry(bindings_, static_cast<KeyUsage>(key));
  if (!entry) entry = entryForKeyDown(key, event.keysym.mod);
  repeat_.press(key, entry, nowNs);
  if (entry) {
    buffer.push(*entry);
    // One entry per press, even should the window system also send text for it (a bound
    // Space's).
    textOwner_ = TextOwner::Ignored;
  } else {
    textOwner_ = TextOwner::PressedKey;
    textKey_ = key;
  }
  return HostAction::None;
}

void KeyTranslator::keyUp(const SDL_KeyboardEvent& event) {
  repeat_.release(event.keysym.scancode);
}

void KeyTranslator::textInput(const char* utf8, machine::KeyboardBuffer& buffer) {
  const TextOwner owner = textOwner_;
  textOwner_ = TextOwner::Unknown;
  if (owner == TextOwner::Ignored) return;
  bool first = true;
  for (std::string_view text(utf8); !text.empty();) {
    const std::optional<char32_t> character = machine::decodeUtf8(text);
    if (!character) text.remove_prefix(1);  // a malformed byte gives no key
    const std::optional<std::uint8_t> code =
        character ? machine::codeForUnicode(*character) : std::optional<std::uint8_t>{};
    if (!code) {
      first = false;
      continue;
    }
    std::uint8_t scanCode = 0;
    if (first && owner == TextOwner::PressedKey) scanCode = scanCodeForPhysicalKey(textKey_);
    if (scanCode == 0) scanCode = machine::scan::forCharacter(*code);
    const machine::Key key{*code, scanCode};
    buffer.push(key);
    if (first && owner == TextOwner::PressedKey) repeat_.setEntry(textKey_, key);
    first = false;
  }
}

HostAction KeyTranslator::keyDownWhilePaused(const SDL_KeyboardEvent& event) {
  textOwner_ = TextOwner::Ignored;
  if (event.repeat != 0) return HostAction::None;
  return hostActionFor(event.keysym);
}

void KeyTranslator::focusLost() {
  repeat_.releaseAll();
  textOwner_ = TextOwner::Unknown;
}

namespace {

// The repeat tells held things apart by number: the keyboard's scan codes, then the pad's.
int padRepeatKey(PadKey key) {
  return SDL_NUM_SCANCODES + static_cast<int>(key);
}

}  // namespace

void KeyTranslator::padDown(PadKey key, std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  const machine::Key entry = keyForPadKey(key);
  repeat_.press(padRepeatKey(key), entry, nowNs);
  buffer.push(entry);
}

void KeyTranslator::padUp(PadKey key) {
  repeat_.release(padRepeatKey(key));
}

void KeyTranslator::repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  if (const std::optional<machine::Key> key = repeat_.takeDue(nowNs)) buffer.push(*key);
}

}  // namespace host
