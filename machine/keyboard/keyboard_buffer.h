#pragma once
// The keyboard buffer of the original machine: 15 keys, each a character and a scan code.

#include <array>
#include <cstdint>

namespace machine {

// One key press: its character (0 for a key without one, such as the arrows) and its scan code.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class KeyboardBuffer;

// What a recording or a playback attaches to the buffer. Both calls come on the game thread,
// from inside the buffer's own operations.
class KeyboardBufferHooks {
 public:
  // push, after `key` entered the buffer (a dropped key does not come here); `readsBefore` is
  // the number of reads made before it entered.
  virtual void keyEntered(Key key, std::uint64_t readsBefore) = 0;
  // pop and clear, before they read: the last moment to put in the keys that entered after
  // read `buffer.reads()` in the session being played back.
  virtual void beforeRead(KeyboardBuffer& buffer) = 0;

 protected:
  ~KeyboardBufferHooks() = default;
};

// Filled by the host and read by the keyboard service, both on the game thread.
class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Host: appends a key; a key typed into a full buffer is dropped (returns false).
  bool push(Key key);
  // Keyboard service: takes the oldest key; false when the buffer is empty. A read.
  bool pop(Key& key);
  // Keyboard service: discards every key. A read.
  void clear();
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The program's own position in its input: pops (with a key or not) and clears so far. The
  // same session reaches the same count at the same point whatever the wall clock did.
  std::uint64_t reads() const { return reads_; }
  // Recording or playback, before the program starts; null detaches.
  void setHooks(KeyboardBufferHooks* hooks) { hooks_ = hooks; }

 private:
  std::array<Key, kCapacity> keys_{};
  int first_ = 0;
  int count_ = 0;
  std::uint64_t reads_ = 0;
  KeyboardBufferHooks* hooks_ = nullptr;
};

}  // namespace machine
