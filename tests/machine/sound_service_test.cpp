#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "machine/system/fatal_error.h"
#include "tests/support/headless_recorders.h"
#include "tests/support/headless_rig.h"

namespace {

using testing_support::framesAfterUnits;
using testing_support::nsAtFrame;
using testing_support::QueuedEntry;
using testing_support::SoundLog;

constexpr int kTickFrames = 2636;  // 32 units at 48000 frames a second

struct SoundRig : testing_support::HeadlessRig {
  SoundLog log{*io, host};
  machine::Sound& sound = io->sound;
  // Lets the speaker look at the queue without time passing, as a device callback would.
  void poke() { host.advanceTo(host.nowNs()); }
};

TEST(SoundService, aForegroundToneWaitsUntilTheOneBeforeHasFinished) {
  SoundRig rig;
  rig.sound.tone(440, 1.0f);
  EXPECT_EQ(rig.host.nowNs(), 0);
  rig.sound.tone(440, 1.0f);
  // The second returns one tick after the first, to the frame (32 units of 1/582.6 s).
  EXPECT_EQ(rig.host.nowNs(), nsAtFrame(kTickFrames));
  EXPECT_NEAR(static_cast<double>(rig.host.nowNs()), 1e9 / 18.2, 50e3);
  rig.poke();
  const std::vector<std::pair<std::uint32_t, std::int64_t>> starts = {{1, 0}, {2, kTickFrames}};
  EXPECT_EQ(rig.log.started, starts);
}

TEST(SoundService, aForegroundToneIsQueuedAtOnceSoItFollowsTheOneBeforeWithoutAGap) {
  SoundRig rig;
  rig.sound.tone(1000, 1.0f);
  rig.sound.tone(500, 1.0f);
  // Both are in the queue from the start; the second call returned as its tone started.
  ASSERT_EQ(rig.log.queued.size(), 2u);
  EXPECT_EQ(rig.log.queued[1], (QueuedEntry{2, 500, 32, 0}));
  EXPECT_EQ(rig.host.nowNs(), nsAtFrame(kTickFrames));
  const std::vector<std::pair<std::uint32_t, std::int64_t>> starts = {{1, 0}, {2, kTickFrames}};
  EXPECT_EQ(rig.log.started, starts);
}

TEST(SoundService, afterTheKillTuneThirtyOneTonesReturnAtOnceAndSoundInTurn) {
  SoundRig rig;
  rig.sound.playTune("MBL16O0DCAB");
  for (int i = 0; i < 31; ++i) rig.sound.tone(54 + 3 * i, 1.0f);
  EXPECT_EQ(rig.host.nowNs(), 0);
  EXPECT_TRUE(rig.sound.backgroundPlay());
  rig.host.advanceTo(3'000'000'000);

  ASSERT_EQ(rig.log.queued.size(), 39u);
  ASSERT_EQ(rig.log.started.size(), 39u);
  const int tune[8][2] = {{73, 63}, {0, 9}, {65, 63}, {0, 9}, {110, 63}, {0, 9}, {123, 63}, {0, 9}};
  std::int64_t units = 0;
  for (std::size_t i = 0; i < 39; ++i) {
    const int frequencyHz = i < 8 ? tune[i][0] : 54 + 3 * static_cast<int>(i - 8);
    const int entryUnits = i < 8 ? tune[i][1] : 32;
    EXPECT_EQ(rig.log.queued[i],
              (QueuedEntry{static_cast<std::uint32_t>(i + 1), frequencyHz, entryUnits, 0}));
    EXPECT_EQ(rig.log.started[i].second, framesAfterUnits(units)) << "entry " << i + 1;
    units += entryUnits;
  }
  // The tones take 31 ticks, about 1.7 s, behind the tune's 0.49 s.
  const double tonesSeconds =
      static_cast<double>(framesAfterUnits(units) - rig.log.started[8].second) / 48000;
  EXPECT_NEAR(tonesSeconds, 31 / 18.2, 1e-3);
  EXPECT_TRUE(rig.io->speaker().idle());
}

TEST(SoundService, octaveAndLengthCarryOverToTheNextTune) {
  SoundRig rig;
  rig.sound.playTune("MBL16O0DCAB");
  rig.sound.playTune("MBCDEFAB");
  ASSERT_EQ(rig.log.queued.size(), 20u);
  const int expected[6] = {65, 73, 82, 87, 110, 123};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rig.log.queued[8 + 2 * i].frequencyHz, expected[i]);
    EXPECT_EQ(rig.log.queued[8 + 2 * i].units, 63);
    EXPECT_EQ(rig.log.queued[9 + 2 * i].units, 9);
  }
  EXPECT_EQ(rig.sound.tuneState().octave, 0);
  EXPECT_EQ(rig.sound.tuneState().noteLength, 16);
}

TEST(SoundService, aForegroundTuneReturnsWhenItsLastEntryHasStarted) {
  SoundRig rig;
  rig.sound.playTune("L16O0DC");
  // D sounds and rests, C sounds: the call returns as C's rest starts, the moment C ends.
  EXPECT_EQ(rig.host.nowNs(), nsAtFrame(framesAfterUnits(63 + 9 + 63)));
  ASSERT_EQ(rig.log.started.size(), 4u);
  EXPECT_EQ(rig.log.started[3].second, framesAfterUnits(63 + 9 + 63));

  // MF in a later tune brings back the waits.
  SoundRig other;
  other.sound.playTune("MBL16O0DCAB");
  other.sound.playTune("MFC");
  EXPECT_FALSE(other.sound.backgroundPlay());
  EXPECT_EQ(other.host.nowNs(), nsAtFrame(framesAfterUnits(4 * 72 + 63)));
}

TEST(SoundService, aFullQueueInBackgroundPlayWaitsExactlyUntilTheSoundingEntryEnds) {
  SoundRig rig;
  rig.sound.playTune("MB");
  rig.sound.tone(100, 1.0f);
  rig.poke();  // the first tone sounds; the queue is empty again
  for (int i = 0; i < machine::SoundQueue::kCapacity; ++i) rig.sound.tone(200, 1.0f);
  EXPECT_EQ(rig.host.nowNs(), 0);
  EXPECT_FALSE(rig.io->soundQueue().hasSpace());
  rig.sound.tone(300, 1.0f);
  EXPECT_EQ(rig.host.nowNs(), nsAtFrame(kTickFrames));
  EXPECT_EQ(rig.log.queued.back().queuedNs, nsAtFrame(kTickFrames));
  ASSERT_EQ(rig.log.started.size(), 2u);
  EXPECT_EQ(rig.log.started[1], std::make_pair(2u, std::int64_t{kTickFrames}));
}

TEST(SoundService, aToneOfNoDurationDropsEverythingWithoutWaiting) {
  // Foreground: the sounding tone is cut off, so the next one need not wait for it.
  SoundRig rig;
  rig.sound.tone(440, 10.0f);
  rig.host.advanceTo(10'000'000);
  rig.sound.tone(440, 0.0f);
  EXPECT_EQ(rig.host.nowNs(), 10'000'000);
  rig.sound.tone(550, 1.0f);
  EXPECT_LT(rig.host.nowNs(), 10'000'000 + nsAtFrame(2));
  EXPECT_EQ(rig.log.queued.size(), 2u);  // the silencing call queues nothing

  // Background: everything queued is dropped; what was sounding stops.
  SoundRig background;
  background.sound.playTune("MB");
  for (int i = 0; i < 10; ++i) background.sound.tone(100 + i, 1.0f);
  background.host.advanceTo(10'000'000);
  background.sound.tone(37, 0.0f);
  background.poke();
  EXPECT_TRUE(background.io->speaker().idle());
  EXPECT_EQ(background.io->speaker().currentFrequency(), 0);
  background.host.advanceTo(2'000'000'000);
  EXPECT_EQ(background.log.started.size(), 1u);
}

TEST(SoundService, toneDurationsRoundToUnitsAndArgumentsOutsideTheLimitsAreFatal) {
  struct Case {
    int frequencyHz;
    float ticks;
    int units;  // -1: the fatal error
  };
  const Case cases[] = {
      {37, 1.0f, 32},
      {32767, 2.0f, 64},
      {50, 0.015625f, 1},  // 0.5 units: halves away from zero
      {50, 0.01f, 0},
      {50, 1.5f, 48},
      {50, 2047.98f, 65535},
      {50, 65535.99f, 65535},
      {36, 1.0f, -1},
      {0, 1.0f, -1},
      {-440, 1.0f, -1},
      {32768, 1.0f, -1},
      {50, -0.01f, -1},
      {50, 65536.0f, -1},
      {50, std::numeric_limits<float>::infinity(), -1},
      {50, std::numeric_limits<float>::quiet_NaN(), -1},
  };
  for (const Case& c : cases) {
    SoundRig rig;
    rig.sound.playTune("MB");
    if (c.units < 0) {
      try {
        rig.sound.tone(c.frequencyHz, c.ticks);
        ADD_FAILURE() << "accepted " << c.frequencyHz << " Hz, " << c.ticks << " ticks";
      } catch (const machine::FatalError& error) {
        EXPECT_EQ(std::string(error.message()), "Illegal function call");
        EXPECT_EQ(error.place().segment, static_cast<std::uint16_t>(machine::ServiceGroup::Sound));
      }
      EXPECT_TRUE(rig.log.queued.empty());
    } else {
      rig.sound.tone(c.frequencyHz, c.ticks);
      ASSERT_EQ(rig.log.queued.size(), 1u) << c.ticks;
      EXPECT_EQ(rig.log.queued[0].units, c.units) << c.ticks;
    }
  }
}

TEST(SoundService, printingTheBellCodeSoundsEightHundredHertzForFourTicks) {
  SoundRig rig;
  rig.io->screen.printText("\a", machine::LineEnd::Keep);
  ASSERT_EQ(rig.log.queued.size(), 1u);
  EXPECT_EQ(rig.log.queued[0].frequencyHz, 800);
  EXPECT_EQ(rig.log.queued[0].units, 128);
}

}  // namespace
