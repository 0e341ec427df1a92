#pragma once
// From a browser page's key events to the entries of the original keyboard, as the window gives
// them: one entry per key press, the character that the key types in the user's layout
// (event.key) mapped to code page 437 with the scan code of the physical key (event.code); keys
// without a character (arrows, function keys, the editing keys) with character 0. Auto-repeat is
// made here from the held key; the browser's own repeats are ignored. Pure: strings in, entries
// out; the web host calls it on the page's thread, as do the tests.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard/key_repeat.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

// The modifier keys held with a key event.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
};

// What a key-down is for: the browser's own (its shortcuts, keys the original lacks: the page
// leaves the event alone); the game (an entry: the page keeps the browser from acting on it, so
// that arrows do not scroll and Backspace does not go back); shared (an entry that counts as any
// key, for a key that is also the browser's: the function keys, which the game reads for nothing
// else); or one of the host's actions.
enum class KeyUse : std::uint8_t { Browser, Game, Shared, FullScreen, Pause, Mute };

// The original keyboard's make code for the key at the physical position `code` (event.code,
// "KeyA", "ArrowUp", "Numpad7"), 0 when it has none.
std::uint8_t scanCodeForDomCode(std::string_view code);

// The entry that a key-down gives, and what the key is for, without repeats: keys named by the
// browser (event.key "Enter", "ArrowUp", "Home", ...) give the original's character and scan
// code; a key that types one character gives it, in code page 437; keys held with Control
// (without Alt, which would make AltGr), Meta or Alt alone are the browser's, except the host's.
struct KeyDown {
  KeyUse use = KeyUse::Browser;
  std::optional<machine::Key> entry;
};
KeyDown keyDownFor(std::string_view code, std::string_view key, KeyModifiers modifiers);

// Key events cross from the page into the module as numbers, never as strings, which would have
// to be put on the module's stack while the program sleeps: event.code as its number among the
// codes that the host knows, event.key as the code point of its one character, as minus its
// number among the named keys, or as 0 for any other (a modifier, a dead key, F12). The page reads
// both lists once, at its start, through these. Numbers count from 1; past the last, the name is
// empty. Each name is a literal, so that the page can read it up to its terminating NUL.
std::string_view domCodeNumbered(int number);
std::string_view domKeyNumbered(int number);
// event.key again from its number: a named key's name, or the character encoded in `utf8`; empty
// for 0 or a number that names nothing.
std::string_view domKeyText(int number, std::array<char, 4>& utf8);

class WebKeyTranslator {
 public:
  // A key-down at `nowNs` (the host's clock); its entry, if any, goes into `buffer` (a full
  // buffer drops it) and the key becomes the held one. `browserRepeat`: the browser's own repeat
  // of a held key, which puts nothing in (the host repeats by its clock).
  KeyUse keyDown(std::string_view code, std::string_view key, KeyModifiers modifiers,
                 bool browserRepeat, std::int64_t nowNs, machine::KeyboardBuffer& buffer);
  void keyUp(std::string_view code);
  // The page lost the keyboard (hidden, blurred): nothing is held any more.
  void releaseAll() { repeat_.releaseAll(); }

  // When the held key repeats next (INT64_MAX when nothing repeats).
  std::int64_t nextRepeatNs() const { return repeat_.nextRepeatNs(); }
  // Puts the repeat due at `nowNs`, if any, into `buffer`.
  void repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer);

 private:
  machine::KeyRepeat repeat_;
};

}  // namespace host
