/*
 * Turns SDL key presses and text into entries for the machine's keyboard buffer, and window
 * shortcuts into host actions handed back to the caller. A press is tried as a host action, then
 * as a bound key, then as a key with a fixed entry; what is left waits for the text event that
 * brings its character. That link between a press and its text lives in textOwner_ and textKey_,
 * so events must be passed on in the order SDL delivers them. Repeats come from repeat_ by the
 * caller's clock, not from the window system.
 */
#include "host/sdl/sdl_keys.h"

#include <array>

#include "host/shell/bound_keys.h"
#include "host/shell/key_scan_codes.h"
#include "machine/keyboard/scan_codes.h"
#include "machine/screen/code_page_437.h"

namespace host {

namespace {

// Character 0 marks a key that has no character, so only the scan code tells such keys apart.
constexpr machine::Key extended(std::uint8_t scanCode) {
  return machine::Key{0, scanCode};
}

}  // namespace

// Returns 0 when the key lies outside SDL's range; textInput takes 0 as the sign to derive the
// scan code from the character instead.
std::uint8_t scanCodeForPhysicalKey(SDL_Scancode key) {
  // SDL's scancodes are the USB usages.
  if (key < 0 || key >= SDL_NUM_SCANCODES) return 0;
  return scanCodeForUsage(static_cast<KeyUsage>(key));
}

// No entry means that the key's character, if it has one, must come from a text event. Modifiers
// count only for the keypad: Shift+Tab gives the same entry as Tab.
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
      // Enter is decided here with or without Alt, so Ctrl+Enter never reaches the shortcuts
      // below.
      return (modifiers & KMOD_ALT) != 0 ? HostAction::ToggleFullScreen : HostAction::None;
    default:
      break;
  }
  // Alt rules the Ctrl shortcuts out because AltGr can be reported as Ctrl+Alt, and typing a
  // character with it must not trigger one.
  if ((modifiers & KMOD_CTRL) == 0 || (modifiers & KMOD_ALT) != 0) return HostAction::None;
  if (position == SDL_SCANCODE_KP_MINUS) return HostAction::VolumeDown;
  if (position == SDL_SCANCODE_KP_PLUS) return HostAction::VolumeUp;
  // These go by the layout's symbol rather than the position, so Ctrl+Q follows the letter Q on
  // any layout.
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
  // Host actions were ruled out above, so a binding cannot take over F11, but it does win over a
  // key's fixed entry.
  std::optional<machine::Key> entry = boundEntry(bindings_, static_cast<KeyUsage>(key));
  if (!entry) entry = entryForKeyDown(key, event.keysym.mod);
  repeat_.press(key, entry, nowNs);
  if (entry) {
    buffer.push(*entry);
    // One entry per press, even should the window system also send text for it (a bound
    // Space's).
    textOwner_ = TextOwner::Ignored;
  } else {
    // The press was registered without an entry; textInput supplies it once the character is
    // known.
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
  // Ownership is used up by one text event: further text without a new press takes its scan codes
  // from the characters alone.
  textOwner_ = TextOwner::Unknown;
  if (owner == TextOwner::Ignored) return;
  bool first = true;
  for (std::string_view text(utf8); !text.empty();) {
    const std::optional<char32_t> character = machine::decodeUtf8(text);
    if (!character) text.remove_prefix(1);  // a malformed byte gives no key
    const std::optional<std::uint8_t> code =
        character ? machine::codeForUnicode(*character) : std::optional<std::uint8_t>{};
    if (!code) {
      // A character without a code still uses up the first place, so a later one is not credited
      // to the pressed key.
      first = false;
      continue;
    }
    std::uint8_t scanCode = 0;
    if (first && owner == TextOwner::PressedKey) scanCode = scanCodeForPhysicalKey(textKey_);
    if (scanCode == 0) scanCode = machine::scan::forCharacter(*code);
    const machine::Key key{*code, scanCode};
    buffer.push(key);
    // From here on the held key repeats the very entry its text produced.
    if (first && owner == TextOwner::PressedKey) repeat_.setEntry(textKey_, key);
    first = false;
  }
}

// Touches neither the buffer nor repeat_, so a key pressed during a pause leaves nothing behind
// for the program.
HostAction KeyTranslator::keyDownWhilePaused(const SDL_KeyboardEvent& event) {
  textOwner_ = TextOwner::Ignored;
  if (event.repeat != 0) return HostAction::None;
  return hostActionFor(event.keysym);
}

void KeyTranslator::focusLost() {
  repeat_.releaseAll();
  textOwner_ = TextOwner::Unknown;
}

void KeyTranslator::padDown(PadKey key, std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  padKeyPressed(key, nowNs, repeat_, buffer);
}

void KeyTranslator::padUp(PadKey key) {
  padKeyReleased(key, repeat_);
}

// Pushes at most one entry a call; nowNs must be on the same clock as the time given to keyDown
// and padDown.
void KeyTranslator::repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  if (const std::optional<machine::Key> key = repeat_.takeDue(nowNs)) buffer.push(*key);
}

}  // namespace host
