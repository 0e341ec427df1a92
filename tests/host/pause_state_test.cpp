/*
 * Checks the clock that a program sees when its host can pause it: it stops while at least one
 * reason holds and then runs behind real time by the total time paused. Every change carries the
 * real time at which it happens, and the tests pass these in rising order.
 */
#include "host/shell/pause_state.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using Reason = PauseState::Reason;

TEST(PauseState, theProgramClockStandsStillWhilePausedAndGoesOnWhereItStood) {
  PauseState pause;
  EXPECT_EQ(pause.programNs(1000), 1000);
  pause.togglePlayer(1500);
  EXPECT_TRUE(pause.paused());
  EXPECT_EQ(pause.programNs(1500), 1500);
  EXPECT_EQ(pause.programNs(900000), 1500);
  pause.togglePlayer(2000);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(pause.programNs(2000), 1500);
  // The pause from 1500 to 2000 leaves the program 500 behind, so 2100 reads as 1600 and realNsAt
  // adds the 500 back.
  EXPECT_EQ(pause.programNs(2100), 1600);
  EXPECT_EQ(pause.realNsAt(1600), 2100);
  // A second pause adds to the first.
  pause.set(Reason::Minimised, true, 3000);
  pause.set(Reason::Minimised, false, 4000);
  // Another 1000 paused makes the lag 1500, and 4000 - 1500 is 2500.
  EXPECT_EQ(pause.programNs(4000), 2500);
  EXPECT_EQ(pause.realNsAt(2500), 4000);
}

TEST(PauseState, automaticReasonsHoldTogetherAndThePauseKeyEndsThemAll) {
  struct Step {
    enum class Do { Set, Clear, Key } action;
    Reason reason;
    bool pausedAfter;
    bool byPlayerAfter;
  };
  using D = Step::Do;
  const Step steps[] = {
      {D::Set, Reason::FocusLost, true, false},
      {D::Set, Reason::Minimised, true, false},
      {D::Clear, Reason::Minimised, true, false},  // still unfocused
      {D::Clear, Reason::FocusLost, false, false},
      {D::Key, Reason::Player, true, true},
      {D::Set, Reason::FocusLost, true, true},
      {D::Clear, Reason::FocusLost, true, true},  // the player's pause outlasts the focus
      {D::Key, Reason::Player, false, false},
      {D::Set, Reason::FocusLost, true, false},
      {D::Key, Reason::Player, false, false},  // the key resumes an automatic pause too
      {D::Clear, Reason::FocusLost, false, false},
  };
  PauseState pause;
  std::int64_t t = 0;
  for (const Step& s : steps) {
    // Steps are 100 ns apart, so the first happens at 100 and the eleventh at 1100, which the
    // total at the end relies on.
    t += 100;
    if (s.action == D::Key) {
      pause.togglePlayer(t);
    } else {
      pause.set(s.reason, s.action == D::Set, t);
    }
    EXPECT_EQ(pause.paused(), s.pausedAfter) << "at " << t;
    EXPECT_EQ(pause.pausedByPlayer(), s.byPlayerAfter) << "at " << t;
  }
  // Paused 100..400, 500..800 and 900..1000: 700 of the 1100 real nanoseconds.
  EXPECT_EQ(pause.programNs(1100), 400);
}

}  // namespace
}  // namespace host
