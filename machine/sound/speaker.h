#pragma once
// The speaker: plays the sound queue, one entry at a time in queue order, each for exactly its
// duration at the output's frame rate (the fraction of a frame carried from entry to entry, so
// a long tune keeps time). Pure: it produces runs of constant frequency for a sink to render.

#include <atomic>
#include <cstdint>

#include "machine/sound/sound_queue.h"

namespace machine {

inline constexpr double kSoundUnitsPerSecond = 582.6;  // 32 units a clock tick of 1/18.2 s

// Receives what the speaker plays, run by run, on the consumer's thread.
class SpeakerSink {
 public:
  // `frames` output frames of a square wave of `frequencyHz`, or of silence when it is 0.
  virtual void run(int frequencyHz, int frames) = 0;

 protected:
  ~SpeakerSink() = default;
};

// Told when each entry starts (the headless host's sound log). Consumer thread.
class SpeakerObserver {
 public:
  virtual void entryStarted(std::uint32_t sequence, std::int64_t frame) = 0;

 protected:
  ~SpeakerObserver() = default;
};

class Speaker {
 public:
  explicit Speaker(SoundQueue& queue) : queue_(queue) {}

  // Host, before the first advance: the output's frames per second.
  void setFrameRate(int framesPerSecond);
  int frameRate() const { return frameRate_; }
  void setObserver(SpeakerObserver* observer) { observer_ = observer; }

  // Consumer: plays the next `frames` frames (0 is allowed: it honours a pending flush and
  // starts a waiting entry). Entries start in order, a flush first drops what it covers.
  void advance(int frames, SpeakerSink& sink);
  // Consumer with no output (the headless clock, a window without an audio device): plays the
  // next `frames` >= 0 frames silently, however many, in at least one advance, so that a flush
  // is honoured and a waiting entry starts even for none.
  void drain(std::int64_t frames);

  // Any thread: frames played since the start.
  std::int64_t positionFrames() const;
  // Any thread: every entry pushed so far has finished or been dropped.
  bool idle() const;
  // Producer: frames until idle, at least the exact figure when no consumer runs concurrently
  // (headless); otherwise an estimate that callers re-check.
  std::int64_t framesUntilIdle() const;
  // Producer: frames until the sounding entry ends and the queue can take another entry.
  std::int64_t framesUntilNextStart() const;
  // Any thread: the entry `sequence` has started, or will never sound (finished or dropped).
  bool hasStarted(std::uint32_t sequence) const;
  // Producer: frames until the last entry pushed, of `durationUnits`, starts; exact when no
  // consumer runs concurrently (headless), otherwise an estimate that callers re-check.
  std::int64_t framesUntilLastStarts(int durationUnits) const;
  // Any thread: the frequency now sounding, 0 for silence.
  int currentFrequency() const;

 private:
  bool startNext();
  void finishCurrent();
  void markDone(std::uint32_t sequence);
  void publish();
  std::int64_t framesFor(std::int64_t units, std::int64_t carry) const;
  std::int64_t soundingFramesLeft(std::uint64_t remaining) const;

  SoundQueue& queue_;
  int frameRate_ = 48000;
  SpeakerObserver* observer_ = nullptr;

  // Consumer state, touched only by the thread that advances the speaker.
  SoundEntry current_{};
  bool sounding_ = false;
  std::int64_t framesLeft_ = 0;  // of the sounding entry
  std::int64_t carry_ = 0;       // the fraction of a frame carried, in 1/5826 frames
  std::int64_t position_ = 0;
  std::uint32_t done_ = 0;

  // Published for the other threads. doneThrough_: every entry up to this sequence has
  // finished or been dropped; startedThrough_: the last entry that began to sound. remaining_: the
  // frames left of the sounding entry (bits 16 and up) with the carry (bits 0..15) as one value, so
  // that estimates see a consistent pair.
  std::atomic<std::uint32_t> doneThrough_{0};
  std::atomic<std::uint32_t> startedThrough_{0};  // the last entry taken from the queue
  std::atomic<std::uint64_t> remaining_{0};
  std::atomic<std::int64_t> positionFrames_{0};
  std::atomic<int> frequencyHz_{0};
};

}  // namespace machine
