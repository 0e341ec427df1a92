#pragma once
// From the window system's key events to the entries of the original keyboard: one entry per
// key press, a character and the scan code of the physical key; characters in the user's
// layout from text input, mapped to code page 437; keys without a character (arrows, function
// keys, the editing keys) with character 0. Auto-repeat is made here from the held key. Game
// thread, from the SDL host's event pump.

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/shell/gamepad_mapping.h"
#include "host/shell/host_action.h"
#include "host/shell/settings.h"
#include "machine/keyboard/key_repeat.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

// The original keyboard's make code for the key at this physical position, 0 when it has none.
std::uint8_t scanCodeForPhysicalKey(SDL_Scancode key);

// The entry that a key press gives from its key-down event: keys that type no text. Keypad
// digits give their text when Num Lock is on (KMOD_NUM in `modifiers`), else act as the editing
// keys printed on them. Keys that type text, modifiers and unknown keys give none.
std::optional<machine::Key> entryForKeyDown(SDL_Scancode key, std::uint16_t modifiers);

// The host keys, which the game never sees: Alt+Enter (either Enter key) and F11 full screen;
// Pause and F12 pause; Ctrl+M mute; Ctrl+Minus and Ctrl+Plus (or Ctrl+=, the plus key
// unshifted; and the keypad's) volume; Ctrl+Q quit; Print and Ctrl+P a screenshot. Letters,
// minus and plus by the user's layout (the key's keycode), the others by position; a Ctrl with
// Alt (AltGr on many layouts) types characters and is no host key.
HostAction hostActionFor(const SDL_Keysym& key);

class KeyTranslator {
 public:
  // With the game's own keys and the original repeat, or with the keys the player bound to the
  // battle keys (by position: SDL's scancodes are the USB usages the bindings hold) and the
  // repeat rate the player set.
  KeyTranslator() = default;
  KeyTranslator(const KeyBindings& bindings, const KeyRepeatRate& repeat);

  // A key-down event at `nowNs`; its entry (if it gives one here) goes into `buffer`, a full
  // buffer dropping it. A key bound to a battle key gives that key's entry, and the text it
  // would type is dropped. The window system's repeats are ignored, with the text they bring.
  HostAction keyDown(const SDL_KeyboardEvent& event, std::int64_t nowNs,
                     machine::KeyboardBuffer& buffer);
  void keyUp(const SDL_KeyboardEvent& event);
  // Text typed (UTF-8): each character code page 437 has becomes one entry, with the scan
  // code of the key that typed it (or of its key on a US layout); the others are dropped.
  void textInput(const char* utf8, machine::KeyboardBuffer& buffer);
  // The window lost the keyboard focus, or the host paused: nothing is held any more.
  void focusLost();
  // A key-down while the host is paused: only what it means to the host; nothing reaches the
  // buffer, and the text it brings is dropped with it.
  HostAction keyDownWhilePaused(const SDL_KeyboardEvent& event);
  // Text typed while the host is paused: dropped.
  void textInputWhilePaused() { textOwner_ = TextOwner::Unknown; }

  // A gamepad control went down at `nowNs`: the key it stands for goes into `buffer` and it
  // repeats as a held key does; another key or control going down takes the repeat over.
  void padDown(PadKey key, std::int64_t nowNs, machine::KeyboardBuffer& buffer);
  // The gamepad control went up: if it is the held one, repeating stops.
  void padUp(PadKey key);

  // When the held key repeats next (INT64_MAX when nothing repeats).
  std::int64_t nextRepeatNs() const { return repeat_.nextRepeatNs(); }
  // Puts the repeat due at `nowNs`, if any, into `buffer`.
  void repeatDue(std::int64_t nowNs, machine::KeyboardBuffer& buffer);

 private:
  // What the next text input belongs to: the press of a key that types it, nothing known (text
  // from an input method: accepted), or a press that already gave its entry (dropped).
  enum class TextOwner : std::uint8_t { Unknown, PressedKey, Ignored };

  KeyBindings bindings_;
  machine::KeyRepeat repeat_;
  TextOwner textOwner_ = TextOwner::Unknown;
  SDL_Scancode textKey_ = SDL_SCANCODE_UNKNOWN;
};

}  // namespace host
