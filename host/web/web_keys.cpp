#include "host/web/web_keys.h"

#include <array>

#include "host/shell/bound_keys.h"
#include "host/shell/key_names.h"
#include "host/shell/key_scan_codes.h"
#include "machine/keyboard/scan_codes.h"
#include "machine/screen/code_page_437.h"

namespace host {

namespace {

// Keys the browser names (event.key) that the original keyboard has, with their entries.
struct BrowserNamedKey {
  std::string_view key;
  std::uint8_t character;  // 0: an extended key, whose scan code comes from its position
};

constexpr BrowserNamedKey kBrowserNamedKeys[] = {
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

// Usages of the keys the page's rules name (the USB HID keyboard page's numbers).
constexpr KeyUsage kKeyM = 16;
constexpr KeyUsage kReturn = 40;
constexpr KeyUsage kF11 = 68;
constexpr KeyUsage kPause = 72;
constexpr KeyUsage kKeypadEnter = 88;
constexpr KeyUsage kFirstModifier = 224;  // Left Ctrl, then Shift, Alt, GUI, and the right ones
constexpr KeyUsage kLastModifier = 231;

// The browser's shortcuts: Control without Alt, Meta, Alt alone. Control with Alt is AltGr on
// some systems, and types.
bool browserShortcut(KeyModifiers modifiers) {
  return modifiers.meta || modifiers.control != modifiers.alt;
}

}  // namespace

std::string_view domKeyNumbered(int number) {
  if (number < 1 || number > static_cast<int>(std::size(kBrowserNamedKeys))) return {};
  return kBrowserNamedKeys[number - 1].key;
}

std::string_view domKeyText(int number, std::array<char, 4>& utf8) {
  if (number < 0) return domKeyNumbered(-number);
  // A lone surrogate is no character.
  if (number == 0 || number >= 0x110000 || (number >= 0xD800 && number < 0xE000)) return {};
  const int length = machine::encodeUtf8(static_cast<char32_t>(number), utf8.data());
  return std::string_view(utf8.data(), static_cast<std::size_t>(length));
}

HostAction hostActionFor(KeyUsage usage, std::string_view key, KeyModifiers modifiers) {
  if (usage == kF11) return HostAction::ToggleFullScreen;
  if (usage == kPause) return HostAction::TogglePause;
  if (modifiers.alt && (usage == kReturn || usage == kKeypadEnter)) {
    return HostAction::ToggleFullScreen;
  }
  // By the layout, as the window takes its letters; a key without a usage can be M too.
  if (modifiers.control && !modifiers.alt && (key == "m" || key == "M" || usage == kKeyM)) {
    return HostAction::ToggleMute;
  }
  return HostAction::None;
}

KeyDown keyDownFor(KeyUsage usage, std::string_view key, KeyModifiers modifiers,
                   const KeyBindings& bindings) {
  // The host's keys first: they never reach the game.
  if (const HostAction action = hostActionFor(usage, key, modifiers); action != HostAction::None) {
    return KeyDown{KeyUse::Host, std::nullopt, action};
  }
  const bool modifierKey = usage >= kFirstModifier && usage <= kLastModifier;
  if (!browserShortcut(modifiers) || modifierKey) {
    if (const std::optional<machine::Key> bound = boundEntry(bindings, usage)) {
      return KeyDown{KeyUse::Game, bound};
    }
  }
  if (browserShortcut(modifiers)) return KeyDown{};

  for (const BrowserNamedKey& named : kBrowserNamedKeys) {
    if (named.key != key) continue;
    const std::uint8_t scanCode = scanCodeForUsage(usage);
    const KeyUse use = named.key.size() >= 2 && named.key[0] == 'F' ? KeyUse::Shared : KeyUse::Game;
    if (named.character != 0) {
      return KeyDown{
          use,
          machine::Key{named.character,
                       scanCode != 0 ? scanCode : machine::scan::forCharacter(named.character)}};
    }
    // An extended key typed elsewhere than its own place (a keypad without Num Lock gives
    // "ArrowUp" from "Numpad8"): the code of the place, or of the key itself when the place
    // has none (the browser names both alike).
    return KeyDown{
        use, machine::Key{0, scanCode != 0 ? scanCode : scanCodeForUsage(keyForDomCode(key))}};
  }
  const std::optional<char32_t> character = singleCharacter(key);
  if (!character) return KeyDown{};  // modifiers, dead keys, an input method's keys, F12, ...
  const std::optional<std::uint8_t> character437 = machine::codeForUnicode(*character);
  if (!character437 || *character437 < 32) return KeyDown{};
  std::uint8_t scanCode = scanCodeForUsage(usage);
  if (scanCode == 0) scanCode = machine::scan::forCharacter(*character437);
  return KeyDown{KeyUse::Game, machine::Key{*character437, scanCode}};
}

WebKeyTranslator::WebKeyTranslator(const KeyBindings& bindings, const KeyRepeatRate& repeat)
    : bindings_(bindings), repeat_(repeatTiming(repeat)) {}

KeyDown WebKeyTranslator::keyDown(KeyUsage usage, std::string_view key, KeyModifiers modifiers,
                                  bool browserRepeat, std::int64_t nowNs,
                                  machine::KeyboardBuffer& buffer) {
  const KeyDown down = peek(usage, key, modifiers);
  if (browserRepeat) return down;
  repeat_.press(usage, down.entry, nowNs);
  if (down.entry) buffer.push(*down.entry);
  return down;
}

void WebKeyTranslator::keyUp(KeyUsage usage) {
  repeat_.release(usage);
}

void WebKeyTranslator::padDown(PadKey key, std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  padKeyPressed(key, nowNs, repeat_, buffer);
}

void WebKeyTranslator::padUp(PadKey key) {
  padKeyReleased(key, repeat_);
}

void WebKeyTranslator::repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer) {
  if (const std::optional<machine::Key> key = repeat_.takeDue(nowNs)) buffer.push(*key);
}

}  // namespace host
