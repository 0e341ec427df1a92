/*
 * Feeds made-up SDL key presses, typed text and points in time to a KeyTranslator and compares the
 * entries it leaves in a machine::KeyboardBuffer, each a character and a scan code. A press that
 * types something is settled in two calls: keyDown notes the physical key, and textInput then
 * supplies the character, so tests call them in that order. Host keys come back as a HostAction
 * instead of an entry. Repeats come from the translator's own clock: nextRepeatNs tells when one
 * is due and repeatDue puts it in the buffer.
 */
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/shell/settings.h"
#include "machine/keyboard/key_repeat.h"
#include "tests/support/key_entries.h"

namespace host {

namespace {

// Nanoseconds in a millisecond. The translator takes and returns times in nanoseconds, so 500 *
// kMs is half a second.
constexpr std::int64_t kMs = 1'000'000;

// Makes a key-down event with the fields not set here zero. A test of Ctrl with a letter has to
// pass `layoutKey`, because those host keys are told by what the layout puts on the key; F11, F12
// and Pause are known without it.
SDL_KeyboardEvent keyEvent(SDL_Scancode key, std::uint16_t modifiers = KMOD_NONE,
                           bool systemRepeat = false, SDL_Keycode layoutKey = SDLK_UNKNOWN) {
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  e.state = SDL_PRESSED;
  e.repeat = systemRepeat ? 1 : 0;
  e.keysym.scancode = key;
  e.keysym.sym = layoutKey;
  e.keysym.mod = modifiers;
  return e;
}

// Checks the entry a press gives by itself, before any text. A key with no character has character
// 0 and is told by its scan code alone, as Up is by {0, 72}.
TEST(SdlKeys, keysWithoutTextGiveTheOriginalCharacterAndScanCode) {
  struct Case {
    SDL_Scancode key;
    std::uint16_t modifiers;
    // Empty when the press alone gives no entry.
    std::optional<machine::Key> expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, KMOD_NONE, machine::Key{0, 72}},
      {SDL_SCANCODE_DOWN, KMOD_NONE, machine::Key{0, 80}},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, machine::Key{0, 77}},
      {SDL_SCANCODE_LEFT, KMOD_NONE, machine::Key{0, 75}},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, machine::Key{27, 1}},
      {SDL_SCANCODE_RETURN, KMOD_NONE, machine::Key{13, 28}},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, machine::Key{13, 28}},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, machine::Key{8, 14}},
      {SDL_SCANCODE_TAB, KMOD_NONE, machine::Key{9, 15}},
      {SDL_SCANCODE_F1, KMOD_NONE, machine::Key{0, 59}},
      {SDL_SCANCODE_F10, KMOD_NONE, machine::Key{0, 68}},
      {SDL_SCANCODE_HOME, KMOD_NONE, machine::Key{0, 71}},
      {SDL_SCANCODE_END, KMOD_NONE, machine::Key{0, 79}},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, machine::Key{0, 73}},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, machine::Key{0, 81}},
      {SDL_SCANCODE_INSERT, KMOD_NONE, machine::Key{0, 82}},
      {SDL_SCANCODE_DELETE, KMOD_NONE, machine::Key{0, 83}},
      // The keypad without Num Lock is the editing keys printed on it; with it, digits
      // (which come as text).
      {SDL_SCANCODE_KP_8, KMOD_NONE, machine::Key{0, 72}},
      {SDL_SCANCODE_KP_4, KMOD_NONE, machine::Key{0, 75}},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, machine::Key{0, 83}},
      {SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
      {SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt},
      // Keys that type text, modifiers, and keys the original lacks give nothing here.
      {SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_LSHIFT, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F12, KMOD_NONE, std::nullopt},
  };
  // The key's name is printed with a failure, as the rows have no label of their own.
  for (const Case& c : cases) {
    EXPECT_EQ(entryForKeyDown(c.key, c.modifiers), c.expected) << SDL_GetScancodeName(c.key);
  }
}

// The scan code comes from the key's position and the character from the text. An 'a' typed at Q's
// position therefore gives {'a', 16}, though 'a' on a US layout would carry 30.
TEST(SdlKeys, eachPressGivesOneEntryWithThePhysicalKeysScanCode) {
  struct Case {
    const char* what;
    std::vector<SDL_KeyboardEvent> downs;  // each followed by its text, when it has some
    // Has one element for each press in `downs`, since the loop reads both with the same index;
    // nullptr stands for a press without text.
    std::vector<const char*> texts;
    std::vector<machine::Key> expected;
  };
  // Text arrives as UTF-8 and is turned into code page 437: the bytes C3 A9 are one letter, é,
  // which is 130 there, and the 2 key under it has scan code 3. The euro sign has no place in that
  // code page, so its press leaves the buffer empty.
  const std::vector<Case> cases = {
      {"letter", {keyEvent(SDL_SCANCODE_H)}, {"h"}, {{'h', 35}}},
      {"capital", {keyEvent(SDL_SCANCODE_H, KMOD_LSHIFT)}, {"H"}, {{'H', 35}}},
      {"other layout: 'a' on the key where US has Q",
       {keyEvent(SDL_SCANCODE_Q)},
       {"a"},
       {{'a', 16}}},
      {"accented letter in code page 437", {keyEvent(SDL_SCANCODE_2)}, {"\xC3\xA9"}, {{130, 3}}},
      {"character code page 437 lacks", {keyEvent(SDL_SCANCODE_E)}, {"\xE2\x82\xAC"}, {}},
      {"keypad digit with Num Lock", {keyEvent(SDL_SCANCODE_KP_7, KMOD_NUM)}, {"7"}, {{'7', 71}}},
      {"space", {keyEvent(SDL_SCANCODE_SPACE)}, {" "}, {{' ', 57}}},
      {"Esc, and text the system sends after it",
       {keyEvent(SDL_SCANCODE_ESCAPE)},
       {"\x1B"},
       {{27, 1}}},
      {"arrow after a letter",
       {keyEvent(SDL_SCANCODE_J), keyEvent(SDL_SCANCODE_UP)},
       {"j", nullptr},
       {{'j', 36}, {0, 72}}},
      {"the system's repeat, with its text", {keyEvent(SDL_SCANCODE_H, 0, true)}, {"h"}, {}},
      {"Alt+Enter is the host's", {keyEvent(SDL_SCANCODE_RETURN, KMOD_LALT)}, {nullptr}, {}},
      {"F11 is the host's", {keyEvent(SDL_SCANCODE_F11)}, {nullptr}, {}},
  };
  // A fresh translator for each row keeps a held key or an awaited text from reaching the next
  // row.
  for (const Case& c : cases) {
    KeyTranslator translator;
    machine::KeyboardBuffer buffer;
    for (std::size_t i = 0; i < c.downs.size(); ++i) {
      // Time stays at 0 and repeatDue is not called, so the entries compared below come from the
      // presses and their text alone.
      translator.keyDown(c.downs[i], 0, buffer);
      if (c.texts[i] != nullptr) translator.textInput(c.texts[i], buffer);
    }
    EXPECT_EQ(takeAll(buffer), c.expected) << c.what;
  }
}

// With no press to take a scan code from, the character decides it. "Ab1" in one call gives three
// entries, and the capital A has the same scan code, 30, as a small one would.
TEST(SdlKeys, textWithoutAKeyPressUsesTheUsLayoutsScanCodes) {
  // An input method commits text on its own: each character gets its key on a US layout.
  KeyTranslator translator;
  machine::KeyboardBuffer buffer;
  translator.textInput("Ab1", buffer);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{{'A', 30}, {'b', 48}, {'1', 2}}));
}

// Enter is the game's key or the host's depending on Alt. The one entry at the end belongs to the
// plain Enter, which shows that F11 and Alt+Enter left nothing behind.
TEST(SdlKeys, hostKeysToggleFullScreen) {
  KeyTranslator translator;
  machine::KeyboardBuffer buffer;
  EXPECT_EQ(translator.keyDown(keyEvent(SDL_SCANCODE_F11), 0, buffer),
            HostAction::ToggleFullScreen);
  EXPECT_EQ(translator.keyDown(keyEvent(SDL_SCANCODE_KP_ENTER, KMOD_RALT), 0, buffer),
            HostAction::ToggleFullScreen);
  EXPECT_EQ(translator.keyDown(keyEvent(SDL_SCANCODE_RETURN), 0, buffer), HostAction::None);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{{13, 28}}));
}

// Tests the choice of action alone, with no translator or buffer. Position and layout key are
// given separately because the two differ on layouts other than the US one.
TEST(SdlKeys, hostKeysAreKnownByTheirModifiersAndTheLayout) {
  struct Case {
    SDL_Scancode position;
    SDL_Keycode layoutKey;
    std::uint16_t modifiers;
    HostAction expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, HostAction::TogglePause},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, HostAction::TogglePause},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, HostAction::TogglePause},
      {SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, HostAction::ToggleMute},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_RCTRL, HostAction::Quit},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, HostAction::VolumeDown},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LCTRL, HostAction::VolumeUp},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, HostAction::VolumeUp},
      {SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_LCTRL, HostAction::VolumeUp},  // German layout
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_LCTRL | KMOD_NUM, HostAction::VolumeDown},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_RCTRL, HostAction::VolumeUp},
      {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, HostAction::Screenshot},
      {SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL, HostAction::Screenshot},
      // On a French layout the key at Q's place types A: Ctrl on it is no quit, and the key
      // typing Q (at A's place) is.
      {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, HostAction::None},
      {SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL, HostAction::Quit},
      // Without Ctrl, or with AltGr (Ctrl+Alt), these keys type for the game.
      {SDL_SCANCODE_M, SDLK_m, KMOD_NONE, HostAction::None},
      {SDL_SCANCODE_P, SDLK_p, KMOD_NONE, HostAction::None},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, HostAction::None},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, HostAction::None},
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NUM, HostAction::None},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, HostAction::None},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, HostAction::None},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, HostAction::None},
  };
  // The key's description is filled in directly, since hostActionFor needs no whole event.
  for (const Case& c : cases) {
    SDL_Keysym key{};
    key.scancode = c.position;
    key.sym = c.layoutKey;
    key.mod = c.modifiers;
    EXPECT_EQ(hostActionFor(key), c.expected)
        << SDL_GetScancodeName(c.position) << " modifiers " << c.modifiers;
  }
}

// A host key has two ways to leak into the game: the text the window system sends after it, and a
// repeat while it is held. Both are tried after each press.
TEST(SdlKeys, hostKeysAndTheTextTheyBringNeverReachTheBuffer) {
  struct Case {
    SDL_Scancode position;
    SDL_Keycode layoutKey;
    std::uint16_t modifiers;
    const char* text;  // what the window system may type for the press
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_LCTRL | KMOD_NUM, "-"},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_LCTRL | KMOD_NUM, "+"},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, "+"},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, "-"},
      {SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, "m"},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, nullptr},
  };
  for (const Case& c : cases) {
    KeyTranslator translator;
    machine::KeyboardBuffer buffer;
    // Any action will do here; which one belongs to which key is checked by the table in the test
    // before.
    EXPECT_NE(translator.keyDown(keyEvent(c.position, c.modifiers, false, c.layoutKey), 0, buffer),
              HostAction::None);
    if (c.text != nullptr) translator.textInput(c.text, buffer);
    // Held: the host makes no repeat of it either.
    EXPECT_EQ(translator.nextRepeatNs(), INT64_MAX);
    // Two seconds is far beyond the half second before a first repeat, so an entry wrongly kept
    // for the held key would show up now.
    translator.repeatDue(2000 * kMs, buffer);
    EXPECT_TRUE(takeAll(buffer).empty()) << SDL_GetScancodeName(c.position);
  }
}

// Presses made during a pause go through keyDownWhilePaused, which still answers to host keys but
// has no buffer to write to. One buffer serves the whole test, so a single check covers the steps
// before it.
TEST(SdlKeys, whilePausedOnlyHostKeysCount) {
  KeyTranslator translator;
  machine::KeyboardBuffer buffer;
  EXPECT_EQ(translator.keyDownWhilePaused(keyEvent(SDL_SCANCODE_A, KMOD_NONE, false, SDLK_a)),
            HostAction::None);
  // The text comes through the ordinary call, as if the pause had ended between press and text. It
  // must still be dropped, because its press was made during the pause.
  translator.textInput("a", buffer);
  EXPECT_EQ(translator.keyDownWhilePaused(keyEvent(SDL_SCANCODE_ESCAPE)), HostAction::None);
  translator.textInputWhilePaused();
  EXPECT_EQ(translator.keyDownWhilePaused(keyEvent(SDL_SCANCODE_PAUSE, KMOD_NONE, true)),
            HostAction::None);  // the window system's repeat of a held pause key
  // The event has no layout key, so F12 is recognised here by its position.
  EXPECT_EQ(translator.keyDownWhilePaused(keyEvent(SDL_SCANCODE_F12)), HostAction::TogglePause);
  EXPECT_TRUE(takeAll(buffer).empty());
  // After the pause the keys go in again.
  translator.keyDown(keyEvent(SDL_SCANCODE_B, KMOD_NONE, false, SDLK_b), 0, buffer);
  // The text dropped earlier must not cost this press its own: 'b' arrives with its scan code, 48.
  translator.textInput("b", buffer);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{{'b', 48}}));
}

// A bound key gives the entry of its battle key in place of its own, for the press and for the
// repeats alike. Its own text has to be swallowed, or Space would leave {27, 1} followed by a
// blank.
TEST(SdlKeys, aBoundKeyTypesItsBattleKeyAndRepeatsItAtTheSetRate) {
  KeyBindings bindings;
  // The numbers are SDL scancodes, such as 44 for SDL_SCANCODE_SPACE, and not the machine's scan
  // codes seen in the expected entries. The list's place in `keys` is the battle key's numeric
  // value.
  bindings.keys[static_cast<int>(BattleKey::Fire)] = {41, 44, 224};  // Escape, Space, Left Ctrl
  bindings.keys[static_cast<int>(BattleKey::Up)] = {82, 26};         // Up, W
  const KeyRepeatRate rate{250, 2000};                               // 0.25 s, then 20 a second
  struct Case {
    const char* what;
    SDL_KeyboardEvent down;
    const char* text;  // what the window system types for the press
    machine::Key expected;
  };
  // The last two rows give the same entry as without bindings: Escape is itself bound to Fire,
  // which types Escape, and Left is in neither list set above.
  const Case cases[] = {
      {"Space, its space dropped", keyEvent(SDL_SCANCODE_SPACE), " ", {27, 1}},
      {"Left Ctrl", keyEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL), nullptr, {27, 1}},
      {"W, shifted, its W dropped", keyEvent(SDL_SCANCODE_W, KMOD_LSHIFT), "W", {0, 72}},
      {"Esc, as ever", keyEvent(SDL_SCANCODE_ESCAPE), "\x1B", {27, 1}},
      {"an arrow bound nowhere still its own", keyEvent(SDL_SCANCODE_LEFT), nullptr, {0, 75}},
  };
  for (const Case& c : cases) {
    KeyTranslator translator(bindings, rate);
    machine::KeyboardBuffer buffer;
    EXPECT_EQ(translator.keyDown(c.down, 0, buffer), HostAction::None) << c.what;
    if (c.text != nullptr) translator.textInput(c.text, buffer);
    // The delay runs from the press at 0. At 20 repeats a second the interval is 50 ms, so the
    // repeat after the one at 250 ms is due at 300 ms.
    EXPECT_EQ(translator.nextRepeatNs(), 250 * kMs) << c.what;
    // A repeat asked for at exactly its due time is given, not left for the next call.
    translator.repeatDue(250 * kMs, buffer);
    EXPECT_EQ(translator.nextRepeatNs(), 300 * kMs) << c.what;
    // One entry for the press and one for the repeat; a third would be text that was not dropped.
    EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{c.expected, c.expected})) << c.what;
  }
  // A host key stays the host's, bound or not: Ctrl+M with Left Ctrl held mutes.
  KeyTranslator translator(bindings, rate);
  machine::KeyboardBuffer buffer;
  // Left Ctrl is bound to Fire, yet its being held as a modifier still makes M a host key.
  EXPECT_EQ(translator.keyDown(keyEvent(SDL_SCANCODE_M, KMOD_LCTRL, false, SDLK_m), 0, buffer),
            HostAction::ToggleMute);
}

TEST(SdlKeys, theDefaultBindingsChangeNoEntry) {
  // Every key a US keyboard has, pressed with and without its text, gives the same with the
  // default bindings as without any.
  for (int key = SDL_SCANCODE_A; key < SDL_SCANCODE_KP_PERIOD; ++key) {
    const SDL_KeyboardEvent down = keyEvent(static_cast<SDL_Scancode>(key));
    // One translator has no bindings at all, the other the default ones. What the entries are is
    // not checked here, just that both give the same.
    KeyTranslator plain;
    KeyTranslator bound{KeyBindings{}, KeyRepeatRate{}};
    machine::KeyboardBuffer a;
    machine::KeyboardBuffer b;
    plain.keyDown(down, 0, a);
    bound.keyDown(down, 0, b);
    // The text is sent after keys that type nothing too, so the two translators must also agree on
    // when to keep a text and when to drop it.
    plain.textInput("k", a);
    bound.textInput("k", b);
    EXPECT_EQ(takeAll(a), takeAll(b)) << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  }
}

// The presses are not marked as system repeats, so each counts as a new one although no release
// comes between. The three beyond the capacity are lost without an error.
TEST(SdlKeys, aKeyTypedIntoAFullBufferIsDropped) {
  KeyTranslator translator;
  machine::KeyboardBuffer buffer;
  for (int i = 0; i < machine::KeyboardBuffer::kCapacity + 3; ++i) {
    translator.keyDown(keyEvent(SDL_SCANCODE_DOWN), i * kMs, buffer);
  }
  const auto keys = takeAll(buffer);
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(machine::KeyboardBuffer::kCapacity));
}

// Times of the repeats a key held from 0 makes up to `untilNs`, asked for at every ms.
std::vector<std::int64_t> repeatTimes(KeyTranslator& translator, std::int64_t untilNs) {
  std::vector<std::int64_t> times;
  machine::KeyboardBuffer buffer;
  // Asking every 250,000 ns means a repeat is seen at most that much after it fell due, which is
  // where the tolerance in the test below comes from.
  for (std::int64_t t = 0; t <= untilNs; t += kMs / 4) {
    translator.repeatDue(t, buffer);
    // Emptying the buffer after each find makes the next entry in it a new repeat. Two repeats
    // within one step would be noted as one.
    if (!buffer.empty()) {
      times.push_back(t);
      buffer.clear();
    }
  }
  return times;
}

TEST(KeyRepeat, heldKeyRepeatsAfterHalfASecondThenTenPointNineTimesASecond) {
  KeyTranslator translator;
  machine::KeyboardBuffer buffer;
  translator.keyDown(keyEvent(SDL_SCANCODE_UP), 0, buffer);
  // Takes out the entry of the press itself; repeatTimes collects in a buffer of its own.
  ASSERT_EQ(takeAll(buffer).size(), 1u);
  const auto times = repeatTimes(translator, 10'000 * kMs);
  // 0.5 s, then every 1/10.9 s: 1 + floor(9.5 * 10.9) = 104 repeats in 10 s.
  ASSERT_EQ(times.size(), 104u);
  // Exact, because 500 ms is a whole number of the quarter-millisecond steps.
  EXPECT_EQ(times.front(), 500 * kMs);
  for (std::size_t i = 0; i < times.size(); ++i) {
    // The times are reckoned from the first repeat, so small delays in asking must not add up from
    // one repeat to the next. For i = 1 it is 591.743 ms, which the steps find at 591.75 ms.
    const double expected = 0.5e9 + i * 1e9 / 10.9;
    EXPECT_NEAR(static_cast<double>(times[i]), expected, kMs / 4 + 1) << i;
  }
  // Each repeat is the key's own entry.
  machine::KeyboardBuffer b;
  // Some ten seconds went by since the last call, yet one entry comes and not a hundred.
  translator.repeatDue(20'000 * kMs, b);
  EXPECT_EQ(takeAll(b), (std::vector<machine::Key>{{0, 72}}));
}

// INT64_MAX from nextRepeatNs means that no repeat is awaited. Each block has its own translator;
// the buffer is shared, as its entries do not matter here.
TEST(KeyRepeat, stopsOnReleaseOnAnotherKeyAndOnFocusLoss) {
  machine::KeyboardBuffer buffer;
  {
    KeyTranslator t;
    t.keyDown(keyEvent(SDL_SCANCODE_LEFT), 0, buffer);
    SDL_KeyboardEvent up = keyEvent(SDL_SCANCODE_LEFT);
    up.type = SDL_KEYUP;
    t.keyUp(up);
    EXPECT_EQ(t.nextRepeatNs(), INT64_MAX);
  }
  {
    // Another key released does not stop the held one.
    KeyTranslator t;
    t.keyDown(keyEvent(SDL_SCANCODE_LEFT), 0, buffer);
    SDL_KeyboardEvent up = keyEvent(SDL_SCANCODE_RIGHT);
    up.type = SDL_KEYUP;
    t.keyUp(up);
    // Still due half a second after the press at 0, so the other key's release did not move the
    // time either.
    EXPECT_EQ(t.nextRepeatNs(), 500 * kMs);
  }
  {
    // A modifier pressed while an arrow is held: the modifier is now the held key and
    // repeats nothing.
    KeyTranslator t;
    t.keyDown(keyEvent(SDL_SCANCODE_LEFT), 0, buffer);
    t.keyDown(keyEvent(SDL_SCANCODE_LSHIFT), 100 * kMs, buffer);
    EXPECT_EQ(t.nextRepeatNs(), INT64_MAX);
  }
  {
    KeyTranslator t;
    t.keyDown(keyEvent(SDL_SCANCODE_LEFT), 0, buffer);
    // The repeat ends here without a key-up for the held key.
    t.focusLost();
    EXPECT_EQ(t.nextRepeatNs(), INT64_MAX);
  }
  buffer.clear();
}

TEST(KeyRepeat, aTextKeyRepeatsItsCharacterAndSystemRepeatsAddNothing) {
  KeyTranslator t;
  machine::KeyboardBuffer buffer;
  t.keyDown(keyEvent(SDL_SCANCODE_Q), 0, buffer);
  t.textInput("a", buffer);
  // The window system's own repeats while the key is held.
  t.keyDown(keyEvent(SDL_SCANCODE_Q, 0, true), 300 * kMs, buffer);
  // The text of a system repeat is dropped along with its press, or a third 'a' would be in the
  // buffer.
  t.textInput("a", buffer);
  // Due at 500 ms, counted from the real press. Had the system's repeat at 300 ms restarted the
  // delay, nothing would come before 800 ms.
  t.repeatDue(500 * kMs, buffer);
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{{'a', 16}, {'a', 16}}));
}

// Uses KeyRepeat directly, without events or a buffer. takeDue both answers whether a repeat is
// due and uses it up, so asking again at the same time gives false.
TEST(KeyRepeat, afterAStallTheRepeatsRestartFromNowInsteadOfCatchingUp) {
  machine::KeyRepeat repeat;
  repeat.press(1, machine::Key{0, 80}, 0);
  EXPECT_FALSE(repeat.takeDue(499 * kMs));
  EXPECT_TRUE(repeat.takeDue(500 * kMs));
  // Nobody asked for two seconds: one repeat, and the next a whole interval later.
  EXPECT_TRUE(repeat.takeDue(2'500 * kMs));
  EXPECT_FALSE(repeat.takeDue(2'500 * kMs));
  // 10,000,000,000 / 109 is 1/10.9 s in whole nanoseconds, 91,743,119, so the next repeat is due
  // at 2,591,743,119 ns. Counting on from 500 ms instead would leave about twenty repeats owed.
  EXPECT_EQ(repeat.nextRepeatNs(), 2'500 * kMs + 10'000'000'000 / 109);
}

}  // namespace
}  // namespace host
