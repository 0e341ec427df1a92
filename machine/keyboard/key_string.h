#pragma once
// What pollKey returns: "" for no key, one character, or character 0 and the scan-code
// character for a key without a character. Fixed size, so reading keys never allocates.

#include <cstdint>
#include <string_view>

#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

class KeyString {
 public:
  constexpr KeyString() = default;
  static constexpr KeyString of(Key key) {
    KeyString s;
    if (key.character != 0) {
      s.chars_[0] = static_cast<char>(key.character);
      s.size_ = 1;
    } else {
      s.chars_[0] = '\0';
      s.chars_[1] = static_cast<char>(key.scanCode);
      s.size_ = 2;
    }
    return s;
  }

  constexpr std::string_view view() const { return std::string_view(chars_, size_); }
  constexpr bool empty() const { return size_ == 0; }
  constexpr int size() const { return size_; }
  // The last character (the scan-code character of an extended key); 0 when empty.
  constexpr char last() const { return size_ == 0 ? '\0' : chars_[size_ - 1]; }
  friend constexpr bool operator==(const KeyString& a, std::string_view b) { return a.view() == b; }

 private:
  char chars_[2] = {};
  std::uint8_t size_ = 0;
};

}  // namespace machine
