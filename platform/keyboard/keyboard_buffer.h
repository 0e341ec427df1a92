#pragma once
// The keyboard buffer of the original machine: 15 keys, each a character and a scan code.

#include <array>
#include <cstdint>

namespace platform {

// One key press: its character (0 for a key without one, such as the arrows) and its scan code.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Filled by the host and read by the keyboard service, both on the game thread.
class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Host: appends a key; a key typed into a full buffer is dropped (returns false).
  bool push(Key key);
  // Keyboard service: takes the oldest key; false when the buffer is empty.
  bool pop(Key& key);
  void clear() { count_ = 0; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::array<Key, kCapacity> keys_{};
  int first_ = 0;
  int count_ = 0;
};

}  // namespace platform
