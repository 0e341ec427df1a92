/*
 * Replays a recording by standing between the program and the inner host. Keys are pushed into the
 * program's buffer from two sides: beforeRead, just before a read, and waitUntil, when a key falls
 * due during a wait. Both go through putKeys, which keeps the place in the recording and the lag
 * that shifts all later due times. A request that does not fit the recorded position throws
 * PlaybackMismatch. Once the end is reached, endIfOver either exits the program or turns the host
 * into a plain pass-through.
 */
#include "host/recording/playback_host.h"

#include <algorithm>

#include "machine/system/fatal_error.h"

namespace host {

PlaybackHost::PlaybackHost(machine::Host& inner, const Recording& recording, Mode mode)
    : HostDecorator(inner), recording_(recording), mode_(mode) {}

void PlaybackHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                           const machine::Screen& screen) {
  keys_ = &keys;
  keys.setHooks(this);
  // In Window mode the inner host gets a buffer of its own, so what is typed there cannot mix with
  // the recorded keys.
  HostDecorator::connect(mode_ == Mode::Window ? playersKeys_ : keys, speaker, screen);
}

void PlaybackHost::disconnect() {
  if (keys_ != nullptr) keys_->setHooks(nullptr);
  keys_ = nullptr;
  HostDecorator::disconnect();
}

bool PlaybackHost::over() {
  if (handedBack_) return true;
  // The count and the time must both be reached. With an end at 152.4 s and a lag of 0.5 s, that
  // is not before 152.9 s.
  return keys_ != nullptr && !keysLeft() && keys_->reads() >= recording_.end.reads &&
         inner().nowNs() >= dueNs(recording_.end);
}

void PlaybackHost::endIfOver() {
  if (handedBack_ || !over()) return;
  if (mode_ == Mode::Window) throw machine::ProgramExit{0};
  handedBack_ = true;
  // keys_ is not null here: over() is true before the hand-back only while connected.
  keys_->setHooks(nullptr);
}

bool PlaybackHost::keyAtThisRead() const {
  return keysLeft() && recording_.keys[nextKey_].point.reads == keys_->reads();
}

int PlaybackHost::lineHere() const {
  // With no keys left, a mismatch is reported at the end line.
  if (keysLeft()) return recording_.keys[nextKey_].point.line;
  return recording_.end.line;
}

void PlaybackHost::putKeys(bool onlyDue) {
  while (keyAtThisRead()) {
    const RecordedKey& next = recording_.keys[nextKey_];
    const std::int64_t now = inner().nowNs();
    // A wait holds the key back until its time; a read takes it at once, since the count of reads
    // decides what the program sees.
    if (onlyDue && now < dueNs(next.point)) return;
    // A key that comes late (the player paused, or it waited for the end of a frame) moves the
    // rest of the session later with it, so that the waits after it keep their lengths.
    lagNs_ = std::max(lagNs_, now - next.point.atNs);
    ++nextKey_;
    if (!keys_->push(next.key)) {
      throw PlaybackMismatch{next.point.line, "a key does not fit into the keyboard buffer"};
    }
  }
  // The loop has stopped at a key of another read. If that read has gone by, the key can no longer
  // enter in its place.
  if (keysLeft() && recording_.keys[nextKey_].point.reads < keys_->reads()) {
    throw PlaybackMismatch{recording_.keys[nextKey_].point.line,
                           "the program has read past where this key came"};
  }
}

void PlaybackHost::beforeRead(machine::KeyboardBuffer&) {
  putKeys(false);
}

machine::TimeOfDay PlaybackHost::timeOfDay() {
  if (handedBack_) return HostDecorator::timeOfDay();
  if (nextClock_ == recording_.clocks.size()) {
    throw PlaybackMismatch{lineHere(),
                           "the program reads the clock and the recording has no "
                           "more readings"};
  }
  const RecordedClock& clock = recording_.clocks[nextClock_];
  // Only the position is compared, not the time: a reading recorded after 415 reads must be asked
  // for after exactly 415.
  if (keys_ == nullptr || clock.point.reads != keys_->reads()) {
    throw PlaybackMismatch{clock.point.line, "the program reads the clock at another point"};
  }
  ++nextClock_;
  return clock.time;
}

void PlaybackHost::waitUntil(std::int64_t deadlineNs, machine::Wake wake) {
  for (;;) {
    endIfOver();
    if (handedBack_) {
      HostDecorator::waitUntil(deadlineNs, wake);
      return;
    }
    putKeys(true);
    if (wake == machine::Wake::Key && !keys_->empty()) return;
    if (inner().nowNs() >= deadlineNs) return;
    std::int64_t until = deadlineNs;
    // Sleep no longer than to the next thing this loop can act on. A key of a later read does not
    // count, since it cannot enter during this wait.
    if (keyAtThisRead()) {
      until = std::min(until, dueNs(recording_.keys[nextKey_].point));
    } else if (!keysLeft() && keys_->reads() >= recording_.end.reads) {
      until = std::min(until, dueNs(recording_.end));
    } else if (wake == machine::Wake::Key && deadlineNs == machine::kNoDeadline) {
      // With no deadline and no key or end to come at this read count, the loop would otherwise
      // wait for ever.
      throw PlaybackMismatch{lineHere(),
                             "the program waits for a key that the recording gives "
                             "only later"};
    }
    // While the recording plays, its keys are the only ones: every wait is a timed one, and
    // what the player types in the window is thrown away (the host's own keys still work).
    HostDecorator::waitUntil(until, machine::Wake::Deadline);
    playersKeys_.clear();
  }
}

void PlaybackHost::atMainLoopHead() {
  // Lets the session end here too, when the program comes round without waiting.
  if (!handedBack_) endIfOver();
  HostDecorator::atMainLoopHead();
}

}  // namespace host
