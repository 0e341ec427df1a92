#include "machine/keyboard/key_repeat.h"

#include <cstdint>

namespace machine {

void KeyRepeat::press(int physicalKey, std::optional<Key> entry, std::int64_t nowNs) {
  heldKey_ = physicalKey;
  entry_ = entry;
  firstRepeatNs_ = nowNs + kDelayNs;
  repeatsMade_ = 0;
}

void KeyRepeat::setEntry(int physicalKey, Key entry) {
  if (physicalKey == heldKey_) entry_ = entry;
}

void KeyRepeat::release(int physicalKey) {
  if (physicalKey == heldKey_) releaseAll();
}

void KeyRepeat::releaseAll() {
  heldKey_ = -1;
  entry_.reset();
}

std::int64_t KeyRepeat::nextRepeatNs() const {
  if (heldKey_ < 0 || !entry_) return INT64_MAX;
  return repeatTime(repeatsMade_);
}

std::optional<Key> KeyRepeat::takeDue(std::int64_t nowNs) {
  if (nowNs < nextRepeatNs()) return std::nullopt;
  ++repeatsMade_;
  if (repeatTime(repeatsMade_) <= nowNs) {
    // Late by more than a whole interval: the next repeat comes one interval from now.
    firstRepeatNs_ = nowNs;
    repeatsMade_ = 1;
  }
  return entry_;
}

}  // namespace machine
