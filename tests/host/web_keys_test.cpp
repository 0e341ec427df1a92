#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "host/shell/key_names.h"
#include "machine/screen/code_page_437.h"
#include "tests/support/key_entries.h"

namespace host {

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kControl{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kAltGr{false, true, true, false};
constexpr KeyModifiers kMeta{false, false, false, true};

constexpr HostAction kNoAction = HostAction::None;

// A key-down as the page reports it: event.code (through the shell's table, as the page reads
// it), event.key.
struct Case {
  std::string_view code;
  std::string_view key;
  KeyModifiers modifiers;
  KeyUse use;
  std::optional<machine::Key> entry;
  HostAction action = kNoAction;
};

const Case kCases[] = {
    {"ArrowUp", "ArrowUp", kNone, KeyUse::Game, machine::Key{0, 72}},
    {"ArrowDown", "ArrowDown", kShift, KeyUse::Game, machine::Key{0, 80}},
    {"ArrowRight", "ArrowRight", kNone, KeyUse::Game, machine::Key{0, 77}},
    {"ArrowLeft", "ArrowLeft", kNone, KeyUse::Game, machine::Key{0, 75}},
    {"Escape", "Escape", kNone, KeyUse::Game, machine::Key{27, 1}},
    {"Enter", "Enter", kNone, KeyUse::Game, machine::Key{13, 28}},
    {"NumpadEnter", "Enter", kNone, KeyUse::Game, machine::Key{13, 28}},
    {"Backspace", "Backspace", kNone, KeyUse::Game, machine::Key{8, 14}},
    {"Space", " ", kNone, KeyUse::Game, machine::Key{32, 57}},
    {"Delete", "Delete", kNone, KeyUse::Game, machine::Key{0, 83}},
    // Keys that are also the browser's count as any key but keep their browser action.
    {"F1", "F1", kNone, KeyUse::Shared, machine::Key{0, 59}},
    {"F5", "F5", kNone, KeyUse::Shared, machine::Key{0, 63}},
    {"F10", "F10", kNone, KeyUse::Shared, machine::Key{0, 68}},
    // Typed characters follow the layout; the scan code is the physical key's.
    {"KeyA", "a", kNone, KeyUse::Game, machine::Key{'a', 30}},
    {"KeyA", "A", kShift, KeyUse::Game, machine::Key{'A', 30}},
    {"KeyQ", "a", kNone, KeyUse::Game, machine::Key{'a', 16}},  // a French layout
    {"KeyY", "z", kNone, KeyUse::Game, machine::Key{'z', 21}},  // a German layout
    {"Digit7", "7", kNone, KeyUse::Game, machine::Key{'7', 8}},
    {"Digit2", "é", kNone, KeyUse::Game, machine::Key{0x82, 3}},  // code page 437 has é at 0x82
    {"KeyQ", "@", kAltGr, KeyUse::Game, machine::Key{'@', 16}},
    // The keypad: digits with Num Lock, the editing keys printed on it without.
    {"Numpad7", "7", kNone, KeyUse::Game, machine::Key{'7', 71}},
    {"Numpad8", "ArrowUp", kNone, KeyUse::Game, machine::Key{0, 72}},
    {"NumpadDecimal", "Delete", kNone, KeyUse::Game, machine::Key{0, 83}},
    {"NumpadAdd", "+", kNone, KeyUse::Game, machine::Key{'+', 78}},
    // A character typed by a key the table has no name for: the key that types it on a US
    // layout.
    {"IntlRo", "/", kNone, KeyUse::Game, machine::Key{'/', 53}},
    // The host's keys never reach the game.
    {"F11", "F11", kNone, KeyUse::Host, std::nullopt, HostAction::ToggleFullScreen},
    {"Enter", "Enter", kAlt, KeyUse::Host, std::nullopt, HostAction::ToggleFullScreen},
    {"NumpadEnter", "Enter", kAlt, KeyUse::Host, std::nullopt, HostAction::ToggleFullScreen},
    {"Pause", "Pause", kNone, KeyUse::Host, std::nullopt, HostAction::TogglePause},
    {"KeyM", "m", kControl, KeyUse::Host, std::nullopt, HostAction::ToggleMute},
    {"Semicolon", "m", kControl, KeyUse::Host, std::nullopt, HostAction::ToggleMute},  // AZERTY
    // The browser's shortcuts, and keys that give nothing, are left to the browser: its tools,
    // its zoom and its quit among them, which are the window's host keys.
    {"KeyC", "c", kControl, KeyUse::Browser, std::nullopt},
    {"KeyR", "r", kMeta, KeyUse::Browser, std::nullopt},
    {"KeyD", "d", kAlt, KeyUse::Browser, std::nullopt},
    {"Minus", "-", kControl, KeyUse::Browser, std::nullopt},
    {"Equal", "=", kControl, KeyUse::Browser, std::nullopt},
    {"KeyQ", "q", kControl, KeyUse::Browser, std::nullopt},
    {"F12", "F12", kNone, KeyUse::Browser, std::nullopt},
    {"Tab", "Tab", kNone, KeyUse::Browser, std::nullopt},  // the page's own focus key
    {"Tab", "Tab", kShift, KeyUse::Browser, std::nullopt},
    {"ShiftLeft", "Shift", kShift, KeyUse::Browser, std::nullopt},
    {"BracketLeft", "Dead", kNone, KeyUse::Browser, std::nullopt},
    {"KeyE", "€", kAltGr, KeyUse::Browser, std::nullopt},  // not in code page 437
    {"Numpad5", "Clear", kNone, KeyUse::Browser, std::nullopt},
};

TEST(WebKeys, keyDownGivesTheWindowsEntriesAndSaysWhoseKeyItIs) {
  for (const Case& c : kCases) {
    const KeyDown down = keyDownFor(keyForDomCode(c.code), c.key, c.modifiers);
    EXPECT_EQ(down.use, c.use) << c.code << " " << c.key;
    EXPECT_EQ(down.entry, c.entry) << c.code << " " << c.key;
    EXPECT_EQ(down.action, c.action) << c.code << " " << c.key;
  }
}

// event.key as the page numbers it: in the list that the module hands it, or the character's
// code point.
int keyNumber(std::string_view key) {
  for (int n = 1; !domKeyNumbered(n).empty(); ++n) {
    if (domKeyNumbered(n) == key) return -n;
  }
  std::string_view rest = key;
  const std::optional<char32_t> character = rest.empty() ? std::nullopt : machine::decodeUtf8(rest);
  return character && rest.empty() ? static_cast<int>(*character) : 0;
}

TEST(WebKeys, keysCarriedAsNumbersGiveWhatTheirStringsGive) {
  std::array<char, 4> utf8{};
  for (const Case& c : kCases) {
    const KeyDown down =
        keyDownFor(keyForDomCode(c.code), domKeyText(keyNumber(c.key), utf8), c.modifiers);
    EXPECT_EQ(down.use, c.use) << c.code << " " << c.key;
    EXPECT_EQ(down.entry, c.entry) << c.code << " " << c.key;
  }
  // Characters beyond the first plane, and numbers that name nothing.
  EXPECT_EQ(domKeyText(0x1F600, utf8), "\xF0\x9F\x98\x80");
  for (const int nothing : {0, 0xD800, 0x110000, -1000}) EXPECT_EQ(domKeyText(nothing, utf8), "");
}

TEST(WebKeys, boundKeysTypeTheirBattleKeyWhereverTheyAre) {
  KeyBindings bindings;
  bindings.keys[static_cast<int>(BattleKey::Fire)] = {41, 44, 224};  // Escape, Space, Left Ctrl
  bindings.keys[static_cast<int>(BattleKey::Up)] = {82, 26};         // Up, W
  const machine::Key fire{27, 1};
  const machine::Key up{0, 72};
  struct Bound {
    std::string_view code;
    std::string_view key;
    KeyModifiers modifiers;
    KeyUse use;
    std::optional<machine::Key> entry;
  };
  for (const Bound& c : {
           Bound{"Space", " ", kNone, KeyUse::Game, fire},  // the space it types is dropped
           Bound{"ControlLeft", "Control", kControl, KeyUse::Game, fire},  // a modifier itself
           Bound{"KeyW", "w", kNone, KeyUse::Game, up},
           Bound{"KeyW", "z", kNone, KeyUse::Game, up},  // by its place, whatever the layout
           Bound{"KeyW", "W", kShift, KeyUse::Game, up},
           Bound{"KeyW", "w", kControl, KeyUse::Browser, std::nullopt},  // the browser's Ctrl+W
           Bound{"ArrowUp", "ArrowUp", kNone, KeyUse::Game, up},
           Bound{"Escape", "Escape", kNone, KeyUse::Game, fire},
           Bound{"KeyA", "a", kNone, KeyUse::Game, machine::Key{'a', 30}},  // in no list
           Bound{"ControlRight", "Control", kControl, KeyUse::Browser, std::nullopt},
           Bound{"F11", "F11", kNone, KeyUse::Host, std::nullopt},
       }) {
    const KeyDown down = keyDownFor(keyForDomCode(c.code), c.key, c.modifiers, bindings);
    EXPECT_EQ(down.use, c.use) << c.code << " " << c.key;
    EXPECT_EQ(down.entry, c.entry) << c.code << " " << c.key;
  }
}

TEST(WebKeys, heldKeyRepeatsAtThePlayersRateAndTheBrowsersRepeatsAreIgnored) {
  const KeyUsage left = keyForDomCode("ArrowLeft");
  WebKeyTranslator keys;
  machine::KeyboardBuffer buffer;
  EXPECT_EQ(keys.keyDown(left, "ArrowLeft", kNone, false, 0, buffer).use, KeyUse::Game);
  // The browser's own repeats put nothing in, but stay the game's (no scrolling).
  EXPECT_EQ(keys.keyDown(left, "ArrowLeft", kNone, true, 30 * kMs, buffer).use, KeyUse::Game);
  EXPECT_EQ(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs);
  keys.repeatDue(machine::KeyRepeat::kDelayNs, buffer);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{machine::Key{0, 75}, machine::Key{0, 75}}));
  keys.keyUp(left);
  EXPECT_EQ(keys.nextRepeatNs(), INT64_MAX);

  // A typed character repeats as typed; a host key held repeats nothing.
  keys.keyDown(keyForDomCode("KeyQ"), "a", kNone, false, 0, buffer);
  keys.repeatDue(machine::KeyRepeat::kDelayNs, buffer);
  keys.keyDown(keyForDomCode("F11"), "F11", kNone, false, machine::KeyRepeat::kDelayNs, buffer);
  EXPECT_EQ(keys.nextRepeatNs(), INT64_MAX);
  EXPECT_EQ(takeAll(buffer),
            (std::vector<machine::Key>{machine::Key{'a', 16}, machine::Key{'a', 16}}));

  // The player's rate, and a bound key repeating its battle key.
  KeyBindings bindings;
  bindings.keys[static_cast<int>(BattleKey::Fire)] = {41, 44};
  WebKeyTranslator fast(bindings, KeyRepeatRate{200, 2000});  // 0.2 s, then 20 a second
  fast.keyDown(keyForDomCode("Space"), " ", kNone, false, 0, buffer);
  EXPECT_EQ(fast.nextRepeatNs(), 200 * kMs);
  fast.repeatDue(200 * kMs, buffer);
  EXPECT_EQ(fast.nextRepeatNs(), 250 * kMs);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{machine::Key{27, 1}, machine::Key{27, 1}}));

  // Losing the page lets go of the held key.
  keys.keyDown(keyForDomCode("Digit5"), "5", kNone, false, 0, buffer);
  keys.releaseAll();
  EXPECT_EQ(keys.nextRepeatNs(), INT64_MAX);
}

}  // namespace
}  // namespace host
