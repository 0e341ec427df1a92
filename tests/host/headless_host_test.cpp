/*
 * Exercises the headless host's virtual time, its waits, its key buffer and its count of presents,
 * with no real clock or keyboard involved. A deadline wait jumps the clock forward, while a key
 * wait calls the attached driver, which has to push a key or let time pass for the wait to go on.
 * IdleDriver does as little of that as a test asks for, and its counters show how the host called
 * it.
 */
#include <gtest/gtest.h>

#include "tests/support/headless_recorders.h"
#include "tests/support/headless_rig.h"

namespace {

using host::HeadlessStall;
using machine::kNoDeadline;
using machine::Wake;
using testing_support::characterKey;

// Does nothing at a key wait, or only lets time pass.
class IdleDriver final : public host::HeadlessDriver {
 public:
  explicit IdleDriver(std::int64_t stepNs = 0) : stepNs_(stepNs) {}
  void atMainLoopHead(host::HeadlessHost&) override {}
  void atKeyWait(host::HeadlessHost& host) override {
    // Read inside the callback because the host reports a key wait only while it lasts; the tests
    // find the flag false again afterwards.
    waitingSeen = host.waitingForKey();
    ++keyWaits;
    if (stepNs_ > 0) {
      host.advanceTo(host.nowNs() + stepNs_);
      // The third call ends the wait. With the default step of 0 this is never reached, so that
      // driver makes no progress at all.
      if (keyWaits == 3) host.pushKey(characterKey('k'));
    }
  }
  void afterTimePassed(host::HeadlessHost&) override { ++timePassed; }
  int keyWaits = 0;
  int timePassed = 0;
  bool waitingSeen = false;

 private:
  std::int64_t stepNs_;
};

TEST(HeadlessHost, connectingSetsTheSpeakerRateAndTheClockDrainsTheQueue) {
  testing_support::HeadlessRig rig;
  EXPECT_EQ(rig.io->speaker().frameRate(), 48000);
  EXPECT_EQ(rig.host.speaker(), &rig.io->speaker());
  EXPECT_EQ(rig.host.screen(), &rig.io->screen);
  rig.io->soundQueue().push(440, 32);
  rig.host.advanceTo(1'234'567'891);
  // 1.234567891 s at 48000 frames a second is 59259.26 frames; the integer division drops the part
  // frame and leaves 59259.
  EXPECT_EQ(rig.io->speaker().positionFrames(), 1'234'567'891LL * 48000 / 1'000'000'000);
  EXPECT_TRUE(rig.io->speaker().idle());
}

TEST(HeadlessHost, aDeadlineWaitMovesTheClockAndTellsTheDriver) {
  testing_support::HeadlessRig rig;
  IdleDriver driver;
  rig.host.setDriver(&driver);
  rig.host.waitUntil(5'000'000, Wake::Deadline);
  EXPECT_EQ(rig.host.nowNs(), 5'000'000);
  rig.host.waitUntil(1'000'000, Wake::Deadline);  // already past: no time passes
  EXPECT_EQ(rig.host.nowNs(), 5'000'000);
  // Both waits are reported, even the second, which did not move the clock.
  EXPECT_EQ(driver.timePassed, 2);
  // A key already waiting ends a key-or-deadline wait at once.
  rig.host.pushKey(characterKey('a'));
  rig.host.waitUntil(9'000'000, Wake::Key);
  EXPECT_EQ(rig.host.nowNs(), 5'000'000);
  rig.host.waitUntil(9'000'000, Wake::Deadline);  // but not a deadline wait
  EXPECT_EQ(rig.host.nowNs(), 9'000'000);
}

TEST(HeadlessHost, aKeyWaitWithNobodyToTypeIsAStall) {
  testing_support::HeadlessRig rig;
  EXPECT_THROW(rig.host.waitUntil(kNoDeadline, Wake::Key), HeadlessStall);
  IdleDriver driver;
  rig.host.setDriver(&driver);
  EXPECT_THROW(rig.host.waitUntil(kNoDeadline, Wake::Key), HeadlessStall);
  // One call settles it: the driver neither pushed a key nor moved the clock, so the host gives up
  // instead of asking forever.
  EXPECT_EQ(driver.keyWaits, 1);
  EXPECT_TRUE(driver.waitingSeen);
  // The waiting state has to be cleared even when the wait ends by an exception.
  EXPECT_FALSE(rig.host.waitingForKey());
}

TEST(HeadlessHost, aKeyWaitLastsWhileTheDriverOnlyLetsTimePass) {
  testing_support::HeadlessRig rig;
  IdleDriver driver(1'000'000);
  rig.host.setDriver(&driver);
  rig.host.waitUntil(kNoDeadline, Wake::Key);
  EXPECT_EQ(driver.keyWaits, 3);
  EXPECT_EQ(rig.host.nowNs(), 3'000'000);
  EXPECT_FALSE(rig.host.waitingForKey());
  EXPECT_EQ(rig.io->keyboard.pollKey(), "k");
}

TEST(HeadlessHost, presentCountsOnlyPicturesThatChanged) {
  testing_support::HeadlessRig rig;
  rig.host.present();
  const std::uint64_t first = rig.host.presents();
  EXPECT_EQ(first, 1u);
  rig.host.present();
  EXPECT_EQ(rig.host.presents(), first);
  rig.io->screen.printText("X", machine::LineEnd::Keep);
  rig.host.present();
  rig.host.present();
  EXPECT_EQ(rig.host.presents(), first + 1);
}

TEST(HeadlessHost, keysPastTheFifteenthAreDropped) {
  testing_support::HeadlessRig rig;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(rig.host.pushKey(characterKey('a')));
  EXPECT_FALSE(rig.host.pushKey(characterKey('b')));
}

TEST(HeadlessHost, disconnectingLeavesNothingToTouch) {
  host::HeadlessHost host;
  {
    machine::Services io(host);
    // Constructing the services connects them to the host, and leaving the block disconnects them,
    // so the host must drop its pointers into them.
    EXPECT_NE(host.speaker(), nullptr);
  }
  EXPECT_EQ(host.speaker(), nullptr);
  EXPECT_EQ(host.screen(), nullptr);
  EXPECT_FALSE(host.pushKey(characterKey('a')));
  host.advanceTo(1'000'000'000);
  host.present();
  EXPECT_EQ(host.nowNs(), 1'000'000'000);
}

}  // namespace
