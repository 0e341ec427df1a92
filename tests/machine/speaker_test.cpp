/*
 * Drives a speaker that takes entries from a SoundQueue and turns their units into frames, and
 * checks when entries start, how long they run and when the speaker falls idle. Tests push into
 * the queue, then call advance, which reports runs of one frequency to the sink and entry starts
 * to the observer. A new entry or a flush changes the sound only at the next advance, even one of
 * 0 frames.
 */
#include "machine/sound/speaker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using machine::SoundQueue;
using machine::Speaker;

// Records the runs the speaker plays, joining neighbours of one frequency.
class RecordingSink final : public machine::SpeakerSink {
 public:
  void run(int frequencyHz, int frames) override {
    if (!runs.empty() && runs.back().first == frequencyHz) {
      runs.back().second += frames;
    } else {
      runs.emplace_back(frequencyHz, frames);
    }
  }
  std::vector<std::pair<int, int>> runs;
};

class RecordingObserver final : public machine::SpeakerObserver {
 public:
  void entryStarted(std::uint32_t sequence, std::int64_t frame) override {
    starts.emplace_back(sequence, frame);
  }
  std::vector<std::pair<std::uint32_t, std::int64_t>> starts;
};

// The frame at which the entry after `unitsBefore` units of back-to-back sound starts, from
// the rate alone: units / 582.6 s.
std::int64_t startFrame(std::int64_t unitsBefore, std::int64_t rate) {
  // The rate is multiplied by 10 to match 5826, which keeps 582.6 in whole numbers. The division
  // drops the fraction: 32 units at 48000 give 15360000 / 5826 = 2636.45, so frame 2636.
  return unitsBefore * rate * 10 / 5826;
}

struct SpeakerRig {
  SpeakerRig() { speaker.setObserver(&observer); }
  // The queue stands before the speaker because members are initialised in this order and the
  // speaker's initialiser takes the queue.
  SoundQueue queue;
  Speaker speaker{queue};
  RecordingSink sink;
  RecordingObserver observer;
};

TEST(Speaker, playsEntriesInOrderForExactlyTheirDurationWithTheFractionCarried) {
  const std::vector<std::uint16_t> units = {1, 1, 1, 32, 7, 63, 9, 291};
  for (const int chunk : {1, 97, 512, 100000}) {
    SpeakerRig rig;
    rig.speaker.setFrameRate(48000);
    for (std::size_t i = 0; i < units.size(); ++i) {
      rig.queue.push(static_cast<std::uint16_t>(i % 2 == 0 ? 440 : 0), units[i]);
    }
    std::int64_t total = 0;
    for (std::uint16_t u : units) total += u;
    const std::int64_t end = startFrame(total, 48000);
    while (rig.speaker.positionFrames() < end + 10) rig.speaker.advance(chunk, rig.sink);

    ASSERT_EQ(rig.observer.starts.size(), units.size()) << "chunk " << chunk;
    std::int64_t before = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
      EXPECT_EQ(rig.observer.starts[i].first, i + 1);
      EXPECT_EQ(rig.observer.starts[i].second, startFrame(before, 48000)) << "entry " << i;
      before += units[i];
    }
    // Tone and silence alternate, so each run is one entry; the last (silent) entry runs on
    // into the silence of an empty queue.
    ASSERT_EQ(rig.sink.runs.size(), units.size());
    before = 0;
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
      // A unit is 82.39 frames, so the first three entries, of one unit each, start at 0, 82 and
      // 164 and the fourth at 247: they last 82, 82 and 83 frames.
      EXPECT_EQ(rig.sink.runs[i].second,
                startFrame(before + units[i], 48000) - startFrame(before, 48000));
      before += units[i];
    }
    EXPECT_TRUE(rig.speaker.idle());
    EXPECT_EQ(rig.speaker.framesUntilIdle(), 0);
  }
}

TEST(Speaker, aLongRunOfShortEntriesKeepsTime) {
  SpeakerRig rig;
  rig.speaker.setFrameRate(44100);
  std::int64_t pushed = 0;
  while (pushed < 5000) {
    while (pushed < 5000 && rig.queue.push(1000, 1) != 0) ++pushed;
    // The queue cannot hold 5000 entries at once, so it is topped up between advances of 1000
    // frames, about 13 entries each, and does not run dry.
    rig.speaker.advance(1000, rig.sink);
  }
  while (!rig.speaker.idle()) rig.speaker.advance(1000, rig.sink);
  ASSERT_EQ(rig.observer.starts.size(), 5000u);
  EXPECT_EQ(rig.observer.starts.back().second, startFrame(4999, 44100));
  ASSERT_FALSE(rig.sink.runs.empty());
  // All entries share one frequency, so a gap anywhere would split this run. Dropping the fraction
  // of each 75.695-frame unit would end it over 3400 frames early.
  EXPECT_EQ(rig.sink.runs.front().second, startFrame(5000, 44100));
}

TEST(Speaker, isIdleExactlyWhenTheLastFrameOfTheLastEntryHasPlayed) {
  SpeakerRig rig;
  EXPECT_TRUE(rig.speaker.idle());
  rig.queue.push(440, 32);  // 32 units at 48000 frames a second: 2636 frames
  EXPECT_FALSE(rig.speaker.idle());
  EXPECT_EQ(rig.speaker.framesUntilIdle(), 2636);
  rig.speaker.advance(2635, rig.sink);
  EXPECT_FALSE(rig.speaker.idle());
  EXPECT_EQ(rig.speaker.framesUntilIdle(), 1);
  EXPECT_EQ(rig.speaker.framesUntilNextStart(), 1);
  EXPECT_EQ(rig.speaker.currentFrequency(), 440);
  rig.speaker.advance(1, rig.sink);
  EXPECT_TRUE(rig.speaker.idle());
  EXPECT_EQ(rig.speaker.currentFrequency(), 0);
  EXPECT_EQ(rig.speaker.positionFrames(), 2636);
}

TEST(Speaker, estimatesCountTheSoundingRestAndThePendingUnitsWithTheCarry) {
  SpeakerRig rig;
  rig.queue.push(440, 32);
  rig.speaker.advance(100, rig.sink);
  rig.queue.push(0, 9);
  rig.queue.push(660, 63);
  EXPECT_EQ(rig.speaker.framesUntilNextStart(), 2536);
  // The first entry leaves a carry; the next two end where 104 units from the start end.
  EXPECT_EQ(rig.speaker.framesUntilIdle(), startFrame(104, 48000) - 100);
  while (!rig.speaker.idle()) rig.speaker.advance(1, rig.sink);
  // Rounding each entry down on its own would give 2636 + 741 + 5190 = 8567 frames; carrying the
  // fractions gives 8568.
  EXPECT_EQ(rig.speaker.positionFrames(), startFrame(104, 48000));
}

TEST(Speaker, estimatesLeaveOutWhatAFlushHasCutOffBeforeTheSpeakerHasSeenIt) {
  SpeakerRig rig;
  rig.queue.push(440, 100);
  rig.queue.push(440, 100);
  rig.speaker.advance(100, rig.sink);
  rig.queue.requestFlush();
  // Idle waits until the speaker has acted on the flush, while the two estimates already count the
  // cut-off entries as nothing.
  EXPECT_FALSE(rig.speaker.idle());
  EXPECT_EQ(rig.speaker.framesUntilIdle(), 0);
  EXPECT_EQ(rig.speaker.framesUntilNextStart(), 0);
  rig.queue.push(550, 1);
  // One unit, starting with the fraction that the first entry left.
  const std::int64_t oneUnit = startFrame(101, 48000) - startFrame(100, 48000);
  // This unit runs from 8238 to 8321, 83 frames rather than 82: the carried fraction is that of
  // the first entry's full 100 units, although the entry was cut off.
  EXPECT_EQ(rig.speaker.framesUntilIdle(), oneUnit);
  rig.speaker.advance(0, rig.sink);
  EXPECT_EQ(rig.speaker.framesUntilNextStart(), oneUnit);
}

TEST(Speaker, advanceOfNoFramesStartsAWaitingEntryAndHonoursAFlush) {
  SpeakerRig rig;
  rig.speaker.advance(50, rig.sink);
  rig.queue.push(440, 10);
  rig.queue.push(550, 10);
  rig.queue.push(660, 10);
  rig.speaker.advance(0, rig.sink);
  ASSERT_EQ(rig.observer.starts.size(), 1u);
  EXPECT_EQ(rig.observer.starts[0], std::make_pair(1u, std::int64_t{50}));
  EXPECT_EQ(rig.speaker.currentFrequency(), 440);

  rig.speaker.advance(20, rig.sink);
  rig.queue.requestFlush();
  EXPECT_FALSE(rig.speaker.idle());
  rig.speaker.advance(0, rig.sink);
  EXPECT_TRUE(rig.speaker.idle());
  EXPECT_EQ(rig.speaker.currentFrequency(), 0);
  EXPECT_EQ(rig.speaker.framesUntilNextStart(), 0);

  rig.speaker.advance(30, rig.sink);
  EXPECT_EQ(rig.observer.starts.size(), 1u);  // the other two never sound
  rig.queue.push(770, 10);
  rig.speaker.advance(5, rig.sink);
  ASSERT_EQ(rig.observer.starts.size(), 2u);
  // The dropped entries keep their numbers 2 and 3, and silent frames count towards the position:
  // 50 + 20 + 30 = 100.
  EXPECT_EQ(rig.observer.starts[1], std::make_pair(4u, std::int64_t{100}));
  const std::vector<std::pair<int, int>> expected = {{0, 50}, {440, 20}, {0, 30}, {770, 5}};
  EXPECT_EQ(rig.sink.runs, expected);
}

TEST(Speaker, entriesTooShortForAFrameStartAndEndAtOnceAndSilenceIsAnEntry) {
  SpeakerRig rig;
  rig.queue.push(440, 0);
  rig.queue.push(0, 1);  // 82 frames of silence
  rig.queue.push(880, 0);
  rig.speaker.advance(0, rig.sink);
  // The entry of 0 units starts and ends at frame 0, and the silent one starts in the same call.
  // Silence that belongs to an entry keeps the speaker busy.
  ASSERT_EQ(rig.observer.starts.size(), 2u);
  EXPECT_FALSE(rig.speaker.idle());
  rig.speaker.advance(82, rig.sink);
  ASSERT_EQ(rig.observer.starts.size(), 3u);
  EXPECT_EQ(rig.observer.starts[2], std::make_pair(3u, std::int64_t{82}));
  EXPECT_TRUE(rig.speaker.idle());
  const std::vector<std::pair<int, int>> expected = {{0, 82}};
  EXPECT_EQ(rig.sink.runs, expected);
}

}  // namespace
