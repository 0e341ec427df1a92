#pragma once
// The original keyboard's make codes (set 1) by the place of a key on today's keyboard, a USB
// usage: the number both SDL's scancodes and the browser's KeyboardEvent.code stand for, so that
// the window and the page give a key the same scan code. Pure table; any thread.

#include <cstdint>

#include "host/shell/settings.h"

namespace host {

// The make code of the key at `usage`, 0 when the original keyboard has no such key. The
// keypad's keys carry the codes of the editing keys printed on them, as on the original.
std::uint8_t scanCodeForUsage(KeyUsage usage);

}  // namespace host
