#pragma once
// From a browser page's key events to the entries of the original keyboard, as the window gives
// them: one entry per key press, the character that the key types in the user's layout
// (event.key) mapped to code page 437 with the scan code of the physical key (event.code, as its
// USB usage); keys without a character (arrows, function keys, the editing keys) with character
// 0. The page's host keys give the shell's host actions instead, and keys the player bound to a
// battle key give that key's entry. Auto-repeat is made here from the held key, at the player's
// rate; the browser's own repeats are ignored. The gamepad's keys come through here too, so that
// they take the repeat over as a key does. Pure: the web host calls it on the page's thread, as
// do the tests.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/shell/gamepad_mapping.h"
#include "host/shell/host_action.h"
#include "host/shell/settings.h"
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
// else); or the host's (a host action, which the page keeps from the browser too).
enum class KeyUse : std::uint8_t { Browser, Game, Shared, Host };

// The page's host keys, as near the window's as the browser lets a page have them: F11 and
// Alt+Enter (either Enter) full screen, Pause pause, Ctrl+M (the layout's M) mute. F12, Ctrl+Minus,
// Ctrl+Plus and Ctrl+Q stay the browser's (its tools, its zoom, its own quit); the page's buttons
// do the rest.
HostAction hostActionFor(KeyUsage usage, std::string_view key, KeyModifiers modifiers);

// The entry that a key-down gives, and what the key is for, without repeats: a host key gives its
// action; a key bound to a battle key gives that key's entry (held with Shift at most, or itself a
// modifier key, so that the browser's shortcuts stay its own); keys named by the browser
// (event.key "Enter", "ArrowUp", "Home", ...) give the original's character and scan code; a key
// that types one character gives it, in code page 437; keys held with Control (without Alt, which
// would make AltGr), Meta or Alt alone are the browser's.
struct KeyDown {
  KeyUse use = KeyUse::Browser;
  std::optional<machine::Key> entry;
  HostAction action = HostAction::None;
};
KeyDown keyDownFor(KeyUsage usage, std::string_view key, KeyModifiers modifiers,
                   const KeyBindings& bindings = {});

// Key events cross from the page into the module as numbers, never as strings, which would have
// to be put on the module's stack while the program sleeps: event.code as its usage (the page
// reads the shell's table of the browser's codes once, at its start), event.key as the code point
// of its one character, as minus its number among the named keys, or as 0 for any other (a
// modifier, a dead key, F12). Numbers count from 1; past the last, the name is empty. Each name is
// a literal, so that the page can read it up to its terminating NUL.
std::string_view domKeyNumbered(int number);
// event.key again from its number: a named key's name, or the character encoded in `utf8`; empty
// for 0 or a number that names nothing.
std::string_view domKeyText(int number, std::array<char, 4>& utf8);

class WebKeyTranslator {
 public:
  // With the game's own keys and the original repeat, or with the keys the player bound to the
  // battle keys and the repeat rate the player set.
  WebKeyTranslator() = default;
  WebKeyTranslator(const KeyBindings& bindings, const KeyRepeatRate& repeat);

  // A key-down at `nowNs` (the host's clock); its entry, if any, goes into `buffer` (a full
  // buffer drops it) and the key becomes the held one. `browserRepeat`: the browser's own repeat
  // of a held key, which puts nothing in (the host repeats by its clock).
  KeyDown keyDown(KeyUsage usage, std::string_view key, KeyModifiers modifiers, bool browserRepeat,
                  std::int64_t nowNs, machine::KeyboardBuffer& buffer);
  // What a key-down would be for, with these bindings, without taking it.
  KeyDown peek(KeyUsage usage, std::string_view key, KeyModifiers modifiers) const {
    return keyDownFor(usage, key, modifiers, bindings_);
  }
  void keyUp(KeyUsage usage);
  // A gamepad control went down at `nowNs`: the key it stands for goes into `buffer`, and it
  // repeats as a held key does; another key or control going down takes the repeat over.
  void padDown(PadKey key, std::int64_t nowNs, machine::KeyboardBuffer& buffer);
  // The gamepad control went up: if it is the held one, repeating stops.
  void padUp(PadKey key);
  // The page lost the keyboard (hidden, blurred, paused), or a gamepad went: nothing is held.
  void releaseAll() { repeat_.releaseAll(); }

  // When the held key repeats next (INT64_MAX when nothing repeats).
  std::int64_t nextRepeatNs() const { return repeat_.nextRepeatNs(); }
  // Puts the repeat due at `nowNs`, if any, into `buffer`.
  void repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer);

 private:
  KeyBindings bindings_;
  machine::KeyRepeat repeat_;
};

}  // namespace host
