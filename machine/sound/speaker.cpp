#include "machine/sound/speaker.h"

#include <algorithm>

namespace machine {

namespace {

// One sound unit is 1/582.6 s: an entry of u units lasts u * rate * 10 / 5826 frames.
constexpr std::int64_t kUnitsPerTenSeconds = 5826;

// Sequence numbers wrap after 2^32; their signed difference keeps the order across the wrap.
bool isLater(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) > 0;
}

}  // namespace

void Speaker::setFrameRate(int framesPerSecond) {
  frameRate_ = framesPerSecond;
}

std::int64_t Speaker::framesFor(std::int64_t units, std::int64_t carry) const {
  return (units * frameRate_ * 10 + carry) / kUnitsPerTenSeconds;
}

void Speaker::markDone(std::uint32_t sequence) {
  if (!isLater(sequence, done_)) return;
  done_ = sequence;
  doneThrough_.store(done_, std::memory_order_release);
}

bool Speaker::startNext() {
  if (!queue_.pop(current_)) {
    // Whatever a flush covers will never sound, so it counts as done, even entries pushed
    // after the pop looked; anything pushed later than the mark keeps the speaker busy.
    markDone(queue_.flushedThrough());
    return false;
  }
  const std::int64_t units = current_.durationUnits;
  framesLeft_ = framesFor(units, carry_);
  carry_ = (units * frameRate_ * 10 + carry_) % kUnitsPerTenSeconds;
  sounding_ = true;
  startedThrough_.store(current_.sequence, std::memory_order_release);
  frequencyHz_.store(current_.frequencyHz, std::memory_order_relaxed);
  if (observer_ != nullptr) observer_->entryStarted(current_.sequence, position_);
  return true;
}

void Speaker::finishCurrent() {
  sounding_ = false;
  framesLeft_ = 0;
  frequencyHz_.store(0, std::memory_order_relaxed);
  markDone(current_.sequence);
}

void Speaker::advance(int frames, SpeakerSink& sink) {
  const std::uint32_t flushed = queue_.flushedThrough();
  if (sounding_ && !isLater(current_.sequence, flushed)) finishCurrent();  // silenced
  markDone(flushed);

  std::int64_t left = std::max(frames, 0);
  for (;;) {
    if (!sounding_ && !startNext()) break;
    if (framesLeft_ == 0) {  // an entry too short for one frame starts and ends at once
      finishCurrent();
      continue;
    }
    if (left == 0) break;
    const std::int64_t run = std::min(left, framesLeft_);
    sink.run(current_.frequencyHz, static_cast<int>(run));
    position_ += run;
    framesLeft_ -= run;
    left -= run;
    if (framesLeft_ == 0) finishCurrent();
  }
  if (left > 0) {
    sink.run(0, static_cast<int>(left));
    position_ += left;
  }
  publish();
}

void Speaker::drain(std::int64_t frames) {
  struct NullSink final : SpeakerSink {
    void run(int, int) override {}
  } sink;
  do {
    const auto chunk = static_cast<int>(std::min<std::int64_t>(frames, 1 << 30));
    advance(chunk, sink);
    frames -= chunk;
  } while (frames > 0);
}

void Speaker::publish() {
  const std::uint64_t framesLeft = sounding_ ? static_cast<std::uint64_t>(framesLeft_) : 0;
  remaining_.store(framesLeft << 16 | static_cast<std::uint64_t>(carry_),
                   std::memory_order_release);
  positionFrames_.store(position_, std::memory_order_release);
}

std::int64_t Speaker::positionFrames() const {
  return positionFrames_.load(std::memory_order_acquire);
}

bool Speaker::idle() const {
  return doneThrough_.load(std::memory_order_acquire) == queue_.lastPushed();
}

// The sounding entry, if any, is the one after the last done; a flush that covers it cuts it
// off, so none of its frames are still to come.
std::int64_t Speaker::soundingFramesLeft(std::uint64_t remaining) const {
  const std::uint32_t done = doneThrough_.load(std::memory_order_acquire);
  if (isLater(queue_.flushedThrough(), done)) return 0;
  return static_cast<std::int64_t>(remaining >> 16);
}

std::int64_t Speaker::framesUntilIdle() const {
  if (idle()) return 0;
  const std::uint64_t remaining = remaining_.load(std::memory_order_acquire);
  const auto carry = static_cast<std::int64_t>(remaining & 0xFFFF);
  const auto units = static_cast<std::int64_t>(queue_.pendingUnits());
  // The carries of the pending entries chain, so their frames add up to this one division.
  return soundingFramesLeft(remaining) + framesFor(units, carry);
}

std::int64_t Speaker::framesUntilNextStart() const {
  return soundingFramesLeft(remaining_.load(std::memory_order_acquire));
}

bool Speaker::hasStarted(std::uint32_t sequence) const {
  return !isLater(sequence, startedThrough_.load(std::memory_order_acquire)) ||
         !isLater(sequence, doneThrough_.load(std::memory_order_acquire));
}

std::int64_t Speaker::framesUntilLastStarts(int durationUnits) const {
  if (hasStarted(queue_.lastPushed())) return 0;
  const std::uint64_t remaining = remaining_.load(std::memory_order_acquire);
  const auto carry = static_cast<std::int64_t>(remaining & 0xFFFF);
  // Everything pending before the last entry plays first; their carries chain as in
  // framesUntilIdle.
  const auto before = static_cast<std::int64_t>(queue_.pendingUnits()) - durationUnits;
  return soundingFramesLeft(remaining) + framesFor(std::max<std::int64_t>(before, 0), carry);
}

int Speaker::currentFrequency() const {
  return frequencyHz_.load(std::memory_order_relaxed);
}

}  // namespace machine
