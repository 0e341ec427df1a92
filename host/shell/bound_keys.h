#pragma once
// The battle keys as the keyboard buffer gets them, and the player's key settings applied: a key
// bound to a battle key types that key's entry, wherever it is pressed, and repeats it as a held
// key does, at the repeat rate the player set; the text it would type is dropped (the host's
// translator sees to that). Pure; called by every host's key translator and by the gamepad's
// mapping.

#include <optional>

#include "host/shell/settings.h"
#include "machine/keyboard/key_repeat.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

// The entry the game's own key for `key` gives: the arrows character 0 with their scan codes
// (72 up, 80 down, 75 left, 77 right), fire Esc (27, scan code 1).
machine::Key battleKeyEntry(BattleKey key);

// The entry a press of the key at `usage` types by the bindings: its battle key's, when it is
// bound to one (the first in the order up, down, left, right, fire); none when it is bound to
// none, and it types what it would anyway. The default bindings give each of the game's own keys
// its own entry, so that they change nothing.
std::optional<machine::Key> boundEntry(const KeyBindings& bindings, KeyUsage usage);

// The bindings after the player chose the key at `usage` for battle key `key` (a host's own
// options, the page's settings panel): it goes at the end of that key's list and out of any other
// list, so that it types what was just chosen. Unchanged where it is in that list already, where
// the list is full (KeyBindings::kMostKeys), or where it is the last key of another list, which
// would leave that battle key with none.
KeyBindings withKeyBound(KeyBindings bindings, BattleKey key, KeyUsage usage);
// The bindings with battle key `key`'s list the game's own key alone again; that key leaves any
// other list it was in (unless it is the last there).
KeyBindings withDefaultKeys(KeyBindings bindings, BattleKey key);

// The timing of the host's repeat of a held key that the player set.
machine::KeyRepeat::Timing repeatTiming(const KeyRepeatRate& rate);

}  // namespace host
