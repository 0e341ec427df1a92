// The sound queue and the speaker between two threads, as in play: the game thread pushes
// (and waits), the audio thread advances the speaker. Run under ThreadSanitizer by the test
// script; here every entry must be seen once, in order, or dropped by a flush.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "machine/sound/sound.h"
#include "machine/sound/sound_queue.h"
#include "machine/sound/speaker.h"
#include "machine/system/host.h"

namespace {

using machine::SoundQueue;
using machine::Speaker;

class NullSink final : public machine::SpeakerSink {
 public:
  void run(int, int) override {}
};

// Consumer thread only: what started, and at which frame.
class StartLog final : public machine::SpeakerObserver {
 public:
  void entryStarted(std::uint32_t sequence, std::int64_t frame) override {
    sequences.push_back(sequence);
    frames.push_back(frame);
  }
  std::vector<std::uint32_t> sequences;
  std::vector<std::int64_t> frames;
};

// Advances the speaker on its own thread, `framesPerStep` every `period`, until stopped.
class ConsumerThread {
 public:
  ConsumerThread(Speaker& speaker, int framesPerStep, std::chrono::microseconds period)
      : thread_([this, &speaker, framesPerStep, period] {
          NullSink sink;
          while (!stop_.load(std::memory_order_acquire)) {
            speaker.advance(framesPerStep, sink);
            if (period.count() > 0) std::this_thread::sleep_for(period);
          }
        }) {}
  ~ConsumerThread() { stop(); }
  void stop() {
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A host on the wall clock whose waits sleep: the game thread of the SDL host in miniature.
class SleepingHost final : public machine::Host {
 public:
  void connect(machine::KeyboardBuffer&, Speaker&, const machine::Screen&) override {}
  void disconnect() override {}
  std::int64_t nowNs() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start_)
        .count();
  }
  machine::TimeOfDay timeOfDay() override { return {}; }
  void present() override {}
  void waitUntil(std::int64_t deadlineNs, machine::Wake) override {
    ++waits;
    std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(deadlineNs));
  }
  int waits = 0;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The queue and the speaker with the start log, and the sound service over a sleeping host.
struct SoundRig {
  SoundRig() {
    speaker.setFrameRate(48000);
    speaker.setObserver(&log);
  }
  SoundQueue queue;
  Speaker speaker{queue};
  StartLog log;
  SleepingHost host;
  machine::Sound sound{host, queue, speaker};
};

// Every entry started once, in the order queued, none before the one before it had played
// `frames` frames.
void expectStartedOneAfterAnother(const StartLog& log, std::size_t count, std::int64_t frames) {
  ASSERT_EQ(log.sequences.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(log.sequences[i], i + 1);
    if (i > 0) {
      EXPECT_GE(log.frames[i] - log.frames[i - 1], frames) << "entry " << i + 1;
    }
  }
}

TEST(SoundConcurrency, aProducerHammeringAFullQueueWithFlushesLosesAndRepeatsNothing) {
  SoundRig rig;
  SoundQueue& queue = rig.queue;
  Speaker& speaker = rig.speaker;
  const StartLog& log = rig.log;

  constexpr std::uint32_t kEntries = 20000;
  std::vector<std::uint32_t> flushMarks;  // producer thread until the consumer has stopped
  int fullQueues = 0;
  {
    // The consumer takes about one entry a step and sleeps between steps, so the producer
    // keeps running into a full queue.
    ConsumerThread consumer(speaker, 64, std::chrono::microseconds(20));
    std::uint32_t pushed = 0;
    while (pushed < kEntries) {
      const auto units = static_cast<std::uint16_t>(pushed % 3);  // 0, 82 or 164 frames
      if (queue.push(static_cast<std::uint16_t>(100 + pushed % 1000), units) != 0) {
        ++pushed;
        if (pushed % 997 == 0) {
          queue.requestFlush();
          flushMarks.push_back(pushed);
        }
      } else {
        ++fullQueues;
        std::this_thread::yield();  // the queue is full: let the consumer drain it
      }
    }
    while (!speaker.idle()) std::this_thread::yield();
    consumer.stop();
  }

  ASSERT_FALSE(log.sequences.empty());
  for (std::size_t i = 1; i < log.sequences.size(); ++i) {
    ASSERT_LT(log.sequences[i - 1], log.sequences[i]) << "at start " << i;
    ASSERT_LE(log.frames[i - 1], log.frames[i]);
  }
  // Every entry that never started was covered by a flush issued after it was pushed.
  std::size_t next = 0;
  std::size_t dropped = 0;
  for (std::uint32_t sequence = 1; sequence <= kEntries; ++sequence) {
    if (next < log.sequences.size() && log.sequences[next] == sequence) {
      ++next;
      continue;
    }
    ++dropped;
    bool covered = false;
    for (std::uint32_t mark : flushMarks) covered = covered || mark >= sequence;
    ASSERT_TRUE(covered) << "entry " << sequence << " vanished";
  }
  EXPECT_EQ(next, log.sequences.size());
  EXPECT_EQ(queue.pendingCount(), 0);
  EXPECT_GT(fullQueues, 0);
  EXPECT_GT(dropped, 0u);
}

TEST(SoundConcurrency, foregroundTonesEachWaitUntilTheOneBeforeHasFinished) {
  SoundRig rig;
  constexpr int kTones = 40;
  int overlaps = 0;
  {
    // 48 frames a millisecond: roughly the real rate, in small steps like an audio callback.
    ConsumerThread consumer(rig.speaker, 48, std::chrono::microseconds(1000));
    for (int i = 0; i < kTones; ++i) {
      const int frequencyHz = 200 + 10 * i;
      rig.sound.tone(frequencyHz, 0.1f);  // 3 units: 247 frames, about 5 ms
      // The tone before has finished: only this one may be waiting or sounding.
      const int sounding = rig.speaker.currentFrequency();
      if (rig.queue.pendingCount() > 1 || (sounding != 0 && sounding != frequencyHz)) ++overlaps;
    }
    while (!rig.speaker.idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    consumer.stop();
  }
  EXPECT_EQ(overlaps, 0);
  expectStartedOneAfterAnother(rig.log, kTones, 247);
  EXPECT_GT(rig.host.waits, 0);
}

TEST(SoundConcurrency, backgroundTonesWaitOnlyForRoomInAFullQueue) {
  SoundRig rig;
  rig.sound.playTune("MB");
  constexpr int kTones = 600;  // more than two queues full
  {
    // Faster than real time so that the test is short: 480 frames a millisecond.
    ConsumerThread consumer(rig.speaker, 480, std::chrono::microseconds(1000));
    for (int i = 0; i < kTones; ++i) rig.sound.tone(300 + i, 0.1f);
    while (!rig.speaker.idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    consumer.stop();
  }
  expectStartedOneAfterAnother(rig.log, kTones, 247);
  EXPECT_GT(rig.host.waits, 0);  // the queue did fill up
}

}  // namespace
