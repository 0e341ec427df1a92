#include "machine/keyboard/key_repeat.h"

#include <algorithm>
#include <cstdint>

namespace machine {

KeyRepeat::KeyRepeat(Timing timing)
    : timing_{std::max<std::int64_t>(timing.delayNs, 0),
              std::max<std::int64_t>(timing.repeatsPer100Seconds, 1)} {}

void KeyRepeat::press(int physicalKey, std::optional<Key> entry, std::int64_t nowNs) {
  heldKey_ = physicalKey;
  entry_ = entry;
  firstRepeatNs_ = nowNs + timing_.delayNs;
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
  } else if (repeatsMade_ == timing_.repeatsPer100Seconds) {
    // 100 s of repeats make exactly 100 s: counted from there on, the same times, and the
    // product in repeatTime stays small however long the key is held.
    firstRepeatNs_ += kHundredSecondsNs;
    repeatsMade_ = 0;
  }
  return entry_;
}

}  // namespace machine
