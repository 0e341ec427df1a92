#pragma once
// Auto-repeat as the original keyboard makes it from the key being held: the first repeat a
// delay after the press, then at a steady rate, until the key is released or another key goes
// down. By default the original machine's own typematic rate, 0.5 s then 10.9 a second; the
// player may set another, as that machine's rate could be set. The window system's own repeats
// are ignored; the host asks this instead. Pure: times are the host clock's nanoseconds. Game
// thread.

#include <cstdint>
#include <optional>

#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

// When a held key repeats: the first repeat `delayNs` after the press, then
// `repeatsPer100Seconds` / 100 a second (at least one in 100 s), each repeat's time computed from
// the first one so that the rate stays exact.
struct KeyRepeatTiming {
  std::int64_t delayNs = 500'000'000;
  std::int64_t repeatsPer100Seconds = 1090;
};

class KeyRepeat {
 public:
  using Timing = KeyRepeatTiming;
  static constexpr std::int64_t kDelayNs = Timing{}.delayNs;

  KeyRepeat() = default;
  explicit KeyRepeat(Timing timing);

  // Physical key `physicalKey` went down at `nowNs`; it becomes the held key. `entry` is what
  // each repeat puts into the buffer (none yet when its text is still to come, none at all for
  // a key that gives nothing).
  void press(int physicalKey, std::optional<Key> entry, std::int64_t nowNs);
  // The held key's text arrived: what it repeats.
  void setEntry(int physicalKey, Key entry);
  // Physical key `physicalKey` went up; if it is the held key, repeating stops.
  void release(int physicalKey);
  // The window lost the keyboard: nothing is held any more.
  void releaseAll();

  // When the next repeat is due, INT64_MAX when none is.
  std::int64_t nextRepeatNs() const;
  // The repeat due at `nowNs`, if any; the one after it is scheduled. After a stall (the next
  // one would already be late too) the schedule restarts from now instead of catching up.
  std::optional<Key> takeDue(std::int64_t nowNs);

 private:
  static constexpr std::int64_t kHundredSecondsNs = 100'000'000'000;
  std::int64_t repeatTime(std::int64_t index) const {
    return firstRepeatNs_ + index * kHundredSecondsNs / timing_.repeatsPer100Seconds;
  }

  Timing timing_;
  int heldKey_ = -1;
  std::optional<Key> entry_;
  std::int64_t firstRepeatNs_ = 0;
  std::int64_t repeatsMade_ = 0;  // since firstRepeatNs_
};

}  // namespace machine
