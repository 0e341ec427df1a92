/*
 * Plays the defeat and victory screens on a headless machine whose key waits are scripted in
 * advance. A step handed to the driver runs while the screen under test waits for an answer, so
 * the picture is compared at the moment a player would see it. The step then types keys or throws
 * StopRun, and the screen either returns for a new game or throws ProgramExit. Tests of one
 * situation use the fixture's rig; the table tests build a new rig and driver per case, so that
 * scores, keys and screen contents do not carry over.
 */
#include "screens/end_screens.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/sound/sound.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Records the queued sounds in order as pairs of frequency and duration, so a test can compare a
// tune entry by entry.
class SoundLog final : public machine::SoundObserver {
 public:
  void entryQueued(std::uint32_t, int frequencyHz, int durationUnits) override {
    entries.emplace_back(frequencyHz, durationUnits);
  }
  std::vector<std::pair<int, int>> entries;
};

// Starts from the picture a battle leaves, with text on row 25, so an end screen that did not
// clear it would differ from the expected grid.
class EndScreens : public ScreensTest {
 protected:
  EndScreens() { enterBattlefield(); }
  std::optional<bool> defeat() {
    return runPart([&] { screens::defeatScreen(game(), io()); });
  }
  std::optional<bool> victory() {
    return runPart([&] { screens::victoryScreen(game(), io()); });
  }
  void setCitiesAlive(std::array<int, 6> alive) {
    for (int j = 0; j < 6; ++j) game().cities[j].alive = static_cast<std::int16_t>(alive[j]);
  }
};

// --- defeat -----------------------------------------------------------------------------------

// Ending the question on row 24 scrolls everything up one row. The best score shown is the one
// from before this game; with three digits or more " POINTS." no longer fits behind it.
TEST_F(EndScreens, defeatShowsScoreAndTheOldBestAfterItsScroll) {
  struct Case {
    float score;
    float highScore;
    // The larger of score and highScore, stored by the time the screen returns. For 70 against 40
    // the picture still shows 40, but 70 is kept.
    float highScoreAfter;
    // The label fills 27 columns from column 2. The number 99 with its two blanks then ends at
    // column 32, and the 8 characters of " POINTS." end exactly at 40. With 150 they would end at
    // 41, so the whole piece moves to column 1 of the next row.
    bool pointsOnNextRow;
  };
  for (const Case& c : std::vector<Case>{{30, 0, 30, false},
                                         {70, 40, 70, false},
                                         {30, 40, 40, false},
                                         {40, 40, 40, false},
                                         {7, 99, 99, false},
                                         {20, 150, 150, true},
                                         {1000, 100, 1000, true}}) {
    SCOPED_TRACE(testing::Message() << c.score << " / " << c.highScore);
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    // This rig has not been through enterBattlefield, so the graphics mode of a battle is set by
    // hand.
    rig.io->screen.setScreenMode(1, 0);
    rig.game.score = c.score;
    rig.game.highScore = c.highScore;
    driver.atNextKeyWait([&](host::HeadlessHost& host) {
      const machine::Screen& s = rig.io->screen;
      ExpectedGrid expected(40, 3, 0);
      expected.put(5, 9, "HE HE HE     ?        ", 3)
          .put(9, 5, "ALL BASES DESTROYED     ...   ", 3)
          .put(14, 6, "YOUR  SCORE   " + numberText(static_cast<long>(c.score)) + " POINTS.", 3)
          .put(23, 5, "ANOTHER GAME     ...      (Y/N)?", 3);
      const std::string high =
          "HIGH SCORE                 " + numberText(static_cast<long>(c.highScore));
      if (c.pointsOnNextRow) {
        expected.put(16, 2, high, 3).put(17, 1, " POINTS.", 3);
      } else {
        expected.put(16, 2, high + " POINTS.", 3);
      }
      EXPECT_TRUE(gridMatches(s, expected, false));
      EXPECT_EQ(s.cursorRow(), 24);
      EXPECT_EQ(s.cursorColumn(), 1);
      EXPECT_EQ(s.background(), 4);
      EXPECT_EQ(s.palette(), 1);
      type(host, "Y");
    });
    screens::defeatScreen(rig.game, *rig.io);
    EXPECT_EQ(rig.game.highScore, c.highScoreAfter);
    // Defeat adds no bonus, unlike victory.
    EXPECT_EQ(rig.game.score, c.score);
  }
}

// --- victory ----------------------------------------------------------------------------------

ExpectedGrid victoryBeforeTheScroll(int survivors, long score, long highScore, int enemyPower) {
  // The rows as they stand at the first question. The caller passes the values after the screen's
  // own changes: the score with its bonus and the enemy power already lowered.
  ExpectedGrid expected(40, 3, 0);
  expected.put(4, 11, " CONGRATULATIONS! ", 3)
      .put(8, 5, " YOU WIN !                ", 3)
      .put(10, 5, numberText(survivors) + std::string(21, ' '), 3)
      .put(12, 5, "YOUR  SCORE   :" + numberText(score), 3)
      .put(13, 5, "    HIGH     ...    :" + numberText(highScore) + " POINTS", 3)
      .put(19, 5, "ENEMY POWER IS  ...             ", 3)
      .put(20, 1, std::string(13, ' ') + numberText(enemyPower), 3)
      .put(22, 5, "ANOTHER ONE ?             (Y/N)", 3);
  return expected;
}

TEST_F(EndScreens, victoryAddsTheBonusBeforeTheBestScoreRule) {
  // The bonus turns 40 into 90, which beats 60 and becomes the best score. Were the best score
  // settled first, 40 would lose to 60 and 60 would remain.
  game().score = 40;
  game().highScore = 60;
  game().enemyPower = 5;
  // Four survivors with gaps between them, so the number shown has to come from counting the
  // flags.
  setCitiesAlive({1, 0, 1, 1, 0, 1});
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    EXPECT_TRUE(gridMatches(screen(), victoryBeforeTheScroll(4, 90, 90, 4), false));
    EXPECT_EQ(screen().cursorRow(), 23);
    EXPECT_EQ(screen().cursorColumn(), 1);
    EXPECT_EQ(screen().background(), 9);
    EXPECT_EQ(screen().palette(), 1);
    type(host, "y");
  });
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    // The second question fills row 23 and scrolls the screen up by one row.
    ExpectedGrid expected(40, 3, 0);
    expected.put(3, 11, " CONGRATULATIONS! ", 3)
        .put(7, 5, " YOU WIN !                ", 3)
        .put(9, 5, numberText(4) + std::string(21, ' '), 3)
        .put(11, 5, "YOUR  SCORE   :" + numberText(90), 3)
        .put(12, 5, "    HIGH     ...    :" + numberText(90) + " POINTS", 3)
        .put(18, 5, "ENEMY POWER IS  ...             ", 3)
        .put(19, 1, std::string(13, ' ') + numberText(4), 3)
        .put(21, 5, "ANOTHER ONE ?             (Y/N)", 3)
        .put(22, 5, " CHANGER POWER ?          (Y/N)     ", 3);
    EXPECT_TRUE(gridMatches(screen(), expected, false));
    EXPECT_EQ(screen().cursorRow(), 24);
    EXPECT_EQ(screen().cursorColumn(), 1);
    type(host, "n");
  });
  EXPECT_EQ(victory(), true);
  EXPECT_EQ(game().score, 90);
  EXPECT_EQ(game().highScore, 90);
  EXPECT_EQ(game().enemyPower, 4);
}

TEST_F(EndScreens, victoryKeepsAHigherBestScore) {
  // One surviving city brings 10 to 60, the same 50 points that four cities earn in the test
  // above.
  game().score = 10;
  game().highScore = 500;
  setCitiesAlive({0, 0, 0, 0, 0, 1});
  driver.atNextKeyWait([&](host::HeadlessHost&) {
    EXPECT_TRUE(gridMatches(screen(), victoryBeforeTheScroll(1, 60, 500, 0), false));
    throw StopRun{};
  });
  EXPECT_EQ(victory(), std::nullopt);
  EXPECT_EQ(game().highScore, 500);
}

// One step faster, never below 0, without wrapping round.
TEST_F(EndScreens, victoryLowersTheEnemyPowerDownToZero) {
  // Pairs of the power before and after. Negative values come up to 0, and -32768 is the case
  // where subtracting 1 in 16 bits would wrap to 32767.
  for (const auto& [before, lowered] : std::vector<std::pair<int, int>>{
           {0, 0}, {5, 4}, {1, 0}, {-3, 0}, {-32768, 0}, {100, 99}, {32767, 32766}}) {
    SCOPED_TRACE(before);
    // Before C++20 a lambda cannot capture a structured binding, so the step below uses this plain
    // copy.
    const int after = lowered;
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    rig.io->screen.setScreenMode(1, 0);
    rig.game.enemyPower = static_cast<std::int16_t>(before);
    driver.atNextKeyWait([&](host::HeadlessHost&) {
      // The whole row is compared, so digits left behind the number would show. For 4 the number
      // takes 3 columns and 24 blanks follow it.
      EXPECT_EQ(rowText(rig.io->screen, 20),
                std::string(13, ' ') + numberText(after) +
                    std::string(40 - 13 - numberText(after).size(), ' '));
      throw StopRun{};
    });
    EXPECT_THROW(screens::victoryScreen(rig.game, *rig.io), StopRun);
    // The run was stopped at the first question, so the lowered power is stored before any answer
    // is given.
    EXPECT_EQ(rig.game.enemyPower, after);
  }
}

// The tune takes the octave and length the kill tune left: six sixteenth notes in octave 0.
TEST_F(EndScreens, victoryPlaysItsTuneInTheBackground) {
  // Played before the observer is set, so its own four notes stay out of the log while its octave
  // and note length remain in force.
  io().sound.playTune("MBL16O0DCAB");
  SoundLog log;
  io().sound.setObserver(&log);
  driver.atNextKeyWait([&](host::HeadlessHost&) { throw StopRun{}; });
  EXPECT_EQ(victory(), std::nullopt);
  const std::vector<int> notes{65, 73, 82, 87, 110, 123};
  // Two entries per note: the tone for 63 units, then silence for 9, which makes the tone 7/8 of
  // the 72 units. The loop indexes the log, so a wrong count has to end the test here.
  ASSERT_EQ(log.entries.size(), 2 * notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(log.entries[2 * i], std::make_pair(notes[i], 63));
    EXPECT_EQ(log.entries[2 * i + 1], std::make_pair(0, 9));
  }
  EXPECT_TRUE(io().sound.backgroundPlay());
  // The log is a local and dies before the fixture's rig, so the sound service must let go of it
  // first.
  io().sound.setObserver(nullptr);
}

// --- the questions ----------------------------------------------------------------------------

enum class EndScreen { Defeat, Victory };
// ProgramEnds shows as a ProgramExit with status 0. The other two both return and are told apart
// by the screen mode and the anti-missile power.
enum class Result { ProgramEnds, NewGame, NewGameAfterBriefing };

TEST_F(EndScreens, everyAnswerLeadsWhereItShould) {
  struct Case {
    EndScreen screen;
    // One string per key wait, in order. In Y, Y, 3, blank the first two answer the questions, 3
    // is the power chosen on the briefing and the blank leaves it.
    std::vector<std::string_view> keysAtWaits;
    Result result;
  };
  const std::vector<Case> cases{
      {EndScreen::Defeat, {"Y"}, Result::NewGame},
      {EndScreen::Defeat, {"y"}, Result::NewGame},
      {EndScreen::Defeat, {"N"}, Result::ProgramEnds},
      {EndScreen::Defeat, {"n"}, Result::ProgramEnds},
      {EndScreen::Victory, {"N"}, Result::ProgramEnds},
      {EndScreen::Victory, {"n"}, Result::ProgramEnds},
      {EndScreen::Victory, {"Y", "N"}, Result::NewGame},
      {EndScreen::Victory, {"y", "n"}, Result::NewGame},
      {EndScreen::Victory, {"Y", "Y", "3", " "}, Result::NewGameAfterBriefing},
      {EndScreen::Victory, {"y", "y", "3", " "}, Result::NewGameAfterBriefing},
      // Keys are taken one at a time: the first letter of a word decides.
      {EndScreen::Defeat, {"no"}, Result::ProgramEnds},
      {EndScreen::Victory, {"yes", "n"}, Result::NewGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.screen == EndScreen::Defeat ? "defeat " : "victory ")
                                    << c.keysAtWaits.size() << " " << c.keysAtWaits[0]);
    testing_support::HeadlessRig rig;
    ScriptedDriver driver;
    rig.host.setDriver(&driver);
    rig.io->screen.setScreenMode(1, 0);
    // A marker: the briefing replaces 7 with the typed 3, so a 7 that survives shows that no
    // briefing was run.
    rig.game.antiMissilePower = 7;
    for (std::string_view keys : c.keysAtWaits) driver.typeAtNextKeyWait(keys);
    bool returned = false;
    // Differs from the exit status 0, so a screen that returned cannot pass for one that ended the
    // program.
    int status = -1;
    try {
      if (c.screen == EndScreen::Defeat) {
        screens::defeatScreen(rig.game, *rig.io);
      } else {
        screens::victoryScreen(rig.game, *rig.io);
      }
      returned = true;
    } catch (const machine::ProgramExit& exit) {
      status = exit.status;
    }
    // A lower count means that some scripted keys were not needed. One wait too many throws
    // StopRun, which is not caught here and fails the test. After "yes" the letters e and s are
    // still in the buffer but answer nothing, so the second wait does come.
    EXPECT_EQ(driver.keyWaits(), c.keysAtWaits.size());
    switch (c.result) {
      case Result::ProgramEnds:
        EXPECT_FALSE(returned);
        EXPECT_EQ(status, 0);
        break;
      case Result::NewGame:
        EXPECT_TRUE(returned);
        EXPECT_EQ(rig.io->screen.mode(), machine::ScreenMode::Graphics);
        EXPECT_EQ(rig.game.antiMissilePower, 7);
        break;
      case Result::NewGameAfterBriefing:
        EXPECT_TRUE(returned);
        EXPECT_EQ(rig.io->screen.mode(), machine::ScreenMode::Text);
        EXPECT_EQ(rig.game.antiMissilePower, 3);
        break;
    }
  }
}

// Only the one-character keys Y, y, N and n answer.
TEST_F(EndScreens, questionsIgnoreEveryOtherKey) {
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and the 5
    // would become part of it.
    type(host,
         "\r\x1b"
         "5 xq");
    host.pushKey(extendedKey(machine::scan::kUp));
    // Character 0 with a scan code equal to the letter's code: a question that looked at the scan
    // code would wrongly take these as answers.
    host.pushKey(extendedKey('Y'));
    host.pushKey(extendedKey('n'));
    host.pushKey(extendedKey('N'));
  });
  // This second wait is reached only if all the keys above were passed over.
  driver.typeAtNextKeyWait("N");
  EXPECT_EQ(defeat(), false);
  EXPECT_EQ(lastExitStatus, 0);
  EXPECT_EQ(driver.keyWaits(), 2u);
}

// The keyboard is not flushed before a question: a key typed during the battle answers it.
TEST_F(EndScreens, aKeyTypedAheadAnswersTheQuestion) {
  // The driver has no steps, so a question that flushed the buffer and waited would stop the run
  // and defeat() would give nothing instead of true.
  type(rig.host, "Y");
  EXPECT_EQ(defeat(), true);
  EXPECT_EQ(driver.keyWaits(), 0u);
}

}  // namespace
}  // namespace screens_test
