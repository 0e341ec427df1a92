/*
 * Serves single keys straight from the buffer and typed numbers through the line editor and
 * parser; every blocking call waits in nextKey.
 */
#include "machine/keyboard/keyboard.h"

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/keyboard/line_editor.h"
#include "machine/keyboard/number_parse.h"
#include "machine/screen/screen.h"
#include "machine/system/host.h"

namespace machine {

Keyboard::Keyboard(Host& host, KeyboardBuffer& buffer, Screen& screen, Sound& sound)
    : host_(host), buffer_(buffer), screen_(screen), sound_(sound) {}

KeyString Keyboard::pollKey() {
  Key key;
  if (!buffer_.pop(key)) return KeyString{};
  return KeyString::of(key);
}

KeyString Keyboard::waitForKey() {
  return KeyString::of(nextKey());
}

std::uint8_t Keyboard::waitKey() {
  return nextKey().character;
}

void Keyboard::flushKeyboard() {
  buffer_.clear();
}

Key Keyboard::nextKey() {
  // Tested with empty(), since a failed pop would still count as a read and shift the positions
  // that the hooks see.
  if (buffer_.empty()) {
    host_.present();
    // A wait may end with the buffer still empty.
    do {
      host_.waitUntil(kNoDeadline, Wake::Key);
    } while (buffer_.empty());
  }
  Key key;
  buffer_.pop(key);
  return key;
}

std::int16_t Keyboard::readNumber(std::string_view prompt) {
  LineEditor editor(screen_, sound_);
  for (;;) {
    screen_.printText(prompt, LineEnd::Keep);
    screen_.printText("? ", LineEnd::Keep);
    // The line starts at the text cursor, so this must follow the prompt.
    editor.begin();
    while (!editor.apply(nextKey())) {
    }
    const TypedNumber number = parseTypedNumber(editor.text());
    switch (number.status) {
      case TypedNumberStatus::Valid:
        return number.value;
      case TypedNumberStatus::Overflow:
        screen_.printText("Overflow", LineEnd::End);
        // A value such as 40000 gets both messages, then a new prompt.
        [[fallthrough]];
      case TypedNumberStatus::NotANumber:
        screen_.printText("?Redo from start", LineEnd::End);
        break;
    }
  }
}

}  // namespace machine
