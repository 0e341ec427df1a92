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

// The timing of the host's repeat of a held key that the player set.
machine::KeyRepeat::Timing repeatTiming(const KeyRepeatRate& rate);

}  // namespace host
