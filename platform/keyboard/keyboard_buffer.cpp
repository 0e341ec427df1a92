/*
 * A first-in, first-out ring kept as the oldest key's index and a count.
 */
#include "platform/keyboard/keyboard_buffer.h"

namespace platform {

bool KeyboardBuffer::push(Key key) {
  if (count_ == kCapacity) return false;
  // With first_ 13 and count_ 4 the key wraps to slot 2.
  keys_[(first_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

bool KeyboardBuffer::pop(Key& key) {
  if (count_ == 0) return false;
  key = keys_[first_];
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

}  // namespace platform
