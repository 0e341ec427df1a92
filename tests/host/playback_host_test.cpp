#include "host/recording/playback_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "machine/system/fatal_error.h"

namespace {

using host::PlaybackHost;
using host::PlaybackMismatch;
using host::Recording;
using machine::Key;

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr Key kA{'a', 30};
constexpr Key kB{'b', 48};

// The program's services over a playback of `recording` in the window's way, on a headless
// clock.
struct PlaybackRig {
  explicit PlaybackRig(Recording r) : recording(std::move(r)) {
    io = std::make_unique<machine::Services>(playback);
  }
  Recording recording;
  host::HeadlessHost host;
  PlaybackHost playback{host, recording, PlaybackHost::Mode::Window};
  std::unique_ptr<machine::Services> io;
};

Recording twoKeys(std::int64_t firstNs, std::int64_t secondNs, std::int64_t endNs) {
  Recording recording;
  recording.keys = {{{0, firstNs, 3}, kA}, {{1, secondNs, 4}, kB}};
  recording.end = {2, endNs, 5};
  return recording;
}

TEST(PlaybackHost, aKeyThatCameBeforeAReadIsThereForItWithoutAWait) {
  PlaybackRig rig(twoKeys(0, 0, 0));
  EXPECT_EQ(rig.io->keyboard.pollKey(), "a");
  EXPECT_EQ(rig.io->keyboard.pollKey(), "b");
  EXPECT_EQ(rig.host.nowNs(), 0);
}

TEST(PlaybackHost, theWaitsForKeysLastAsLongAsTheyDidAndALateKeyMovesTheRestLater) {
  PlaybackRig rig(twoKeys(1 * kSecond, 1 * kSecond + kSecond / 2, 2 * kSecond));
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'a');
  EXPECT_EQ(rig.host.nowNs(), 1 * kSecond);
  // The window held the program for two seconds (the player paused it): the second key comes
  // at once, two seconds late, and what follows keeps its distance from it.
  rig.host.advanceTo(3 * kSecond + kSecond / 2);
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'b');
  EXPECT_EQ(rig.host.nowNs(), 3 * kSecond + kSecond / 2);
  EXPECT_FALSE(rig.playback.over());
  // The end comes half a second after the second key, as it did, and ends the program.
  EXPECT_THROW(rig.io->keyboard.waitKey(), machine::ProgramExit);
  EXPECT_EQ(rig.host.nowNs(), 4 * kSecond);
  EXPECT_TRUE(rig.playback.over());
}

TEST(PlaybackHost, keysThatCameDuringATimedWaitComeInItAndStayBuffered) {
  PlaybackRig rig(twoKeys(1 * kSecond, 1 * kSecond + kSecond / 2, 2 * kSecond));
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'a');
  rig.io->system.pause(3000);
  EXPECT_EQ(rig.io->keyboardBuffer().size(), 1);
  EXPECT_EQ(rig.host.nowNs(), 4 * kSecond);
}

TEST(PlaybackHost, thePlayersKeysNeverReachTheProgram) {
  PlaybackRig rig(twoKeys(1 * kSecond, 2 * kSecond, 3 * kSecond));
  // Typed in the window: the window's keys go into a buffer of the playback's own.
  EXPECT_TRUE(rig.host.pushKey(kB));
  EXPECT_TRUE(rig.io->keyboardBuffer().empty());
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'a');
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'b');
}

TEST(PlaybackHost, theClockReadingsComeBackInTheirOrder) {
  Recording recording;
  recording.clocks = {{{0, 0, 3}, {23, 59, 59, 99}}, {{0, 0, 4}, {0, 0, 0, 1}}};
  recording.end = {0, 0, 5};
  PlaybackRig rig(recording);
  rig.host.setTimeOfDay({12, 0, 0, 0});
  EXPECT_EQ(rig.playback.timeOfDay(), (machine::TimeOfDay{23, 59, 59, 99}));
  EXPECT_EQ(rig.playback.timeOfDay(), (machine::TimeOfDay{0, 0, 0, 1}));
}

struct Mismatch {
  const char* what;
  int line;
  void (*program)(machine::Services& io);
};

TEST(PlaybackHost, aProgramThatAsksForWhatTheRecordingDoesNotHaveThereIsToldTheLine) {
  Recording recording;
  recording.keys = {{{3, 0, 7}, kA}};
  recording.clocks = {{{1, 0, 6}, {12, 0, 0, 0}}};
  recording.end = {3, 0, 8};
  const Mismatch cases[] = {
      {"a key wait before the key's read", 7, [](machine::Services& io) { io.keyboard.waitKey(); }},
      {"the clock read at another point", 6, [](machine::Services& io) { io.host().timeOfDay(); }},
      {"more clock readings than recorded", 7,
       [](machine::Services& io) {
         io.keyboard.pollKey();
         io.host().timeOfDay();
         io.host().timeOfDay();
       }},
  };
  for (const Mismatch& c : cases) {
    PlaybackRig rig(recording);
    try {
      c.program(*rig.io);
      ADD_FAILURE() << c.what << ": no mismatch";
    } catch (const PlaybackMismatch& mismatch) {
      EXPECT_EQ(mismatch.line, c.line) << c.what;
    }
  }
}

}  // namespace
