#pragma once
// Keyboard services: a poll that never waits, waits that block in the host, and the typed
// number. Game thread only.

#include <cstdint>
#include <string_view>

#include "machine/keyboard/key_string.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

class Host;
class KeyboardBuffer;
class Screen;
class Sound;

class Keyboard {
 public:
  Keyboard(Host& host, KeyboardBuffer& buffer, Screen& screen, Sound& sound);

  // Does not wait: "" when no key is waiting, else takes one key (see KeyString).
  KeyString pollKey();
  // Blocks in the host until a key is waiting, then takes it as pollKey does. This is the
  // "poll until a key comes" of the briefing and the end screens, without spinning.
  KeyString waitForKey();
  // Blocks until a key comes and returns its character, 0 for a key without one.
  std::uint8_t waitKey();
  // Discards every key typed ahead and not yet read.
  void flushKeyboard();
  // Prints the prompt and "? ", reads a line with the line editor and returns the number
  // typed, asking again ("?Redo from start", "Overflow") until it is a 16-bit integer.
  std::int16_t readNumber(std::string_view prompt);

 private:
  // Blocks in the host until the buffer holds a key, then takes it.
  Key nextKey();

  Host& host_;
  KeyboardBuffer& buffer_;
  Screen& screen_;
  Sound& sound_;
};

}  // namespace machine
