/*
 * Keeps typed keys in a ring and counts reads, so hooks can place each key.
 */
#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

bool KeyboardBuffer::push(Key key) {
  if (count_ == kCapacity) return false;
  keys_[(first_ + count_) % kCapacity] = key;
  ++count_;
  if (hooks_ != nullptr) hooks_->keyEntered(key, reads_);
  return true;
}

bool KeyboardBuffer::pop(Key& key) {
  // Runs before the count, so keys the hook pushes carry the old read number and can be popped
  // now.
  if (hooks_ != nullptr) hooks_->beforeRead(*this);
  ++reads_;
  if (count_ == 0) return false;
  key = keys_[first_];
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

void KeyboardBuffer::clear() {
  if (hooks_ != nullptr) hooks_->beforeRead(*this);
  ++reads_;
  count_ = 0;
}

}  // namespace machine
