#include "screens/end_screens.h"

#include <string_view>

#include "machine/services/services.h"
#include "screens/briefing.h"
#include "screens/print_at.h"

namespace screens {

namespace {

using machine::LineEnd;

constexpr std::string_view kHeHeHe = "HE HE HE     ?        ";
constexpr std::string_view kAllBasesDestroyed = "ALL BASES DESTROYED     ...   ";
constexpr std::string_view kDefeatScore = "YOUR  SCORE   ";
constexpr std::string_view kDefeatHighScore = "HIGH SCORE                 ";
constexpr std::string_view kPointsDot = " POINTS.";
constexpr std::string_view kAnotherGame = "ANOTHER GAME     ...      (Y/N)?";
static_assert(kHeHeHe.size() == 22 && kAllBasesDestroyed.size() == 30 &&
              kDefeatScore.size() == 14 && kDefeatHighScore.size() == 27 &&
              kPointsDot.size() == 8 && kAnotherGame.size() == 32);

constexpr std::string_view kCongratulations = " CONGRATULATIONS! ";
constexpr std::string_view kYouWin = " YOU WIN !                ";
constexpr std::string_view kAfterSurvivors = "                     ";
constexpr std::string_view kVictoryScore = "YOUR  SCORE   :";
constexpr std::string_view kVictoryHighScore = "    HIGH     ...    :";
constexpr std::string_view kPoints = " POINTS";
constexpr std::string_view kEnemyPowerIs = "ENEMY POWER IS  ...             ";
constexpr std::string_view kBeforeEnemyPower = "             ";
constexpr std::string_view kAnotherOne = "ANOTHER ONE ?             (Y/N)";
constexpr std::string_view kChangerPower = " CHANGER POWER ?          (Y/N)     ";
static_assert(kCongratulations.size() == 18 && kYouWin.size() == 26 &&
              kAfterSurvivors.size() == 21 && kVictoryScore.size() == 15 &&
              kVictoryHighScore.size() == 21 && kPoints.size() == 7 && kEnemyPowerIs.size() == 32 &&
              kBeforeEnemyPower.size() == 13 && kAnotherOne.size() == 31 &&
              kChangerPower.size() == 36);

// Played in the background; its notes take the octave and length the kill tune left.
constexpr std::string_view kVictoryTune = "MBCDEFAB";
constexpr float kVictoryBonus = 50.0f;

void updateHighScore(core::GameState& game) {
  if (game.score > game.highScore) game.highScore = game.score;
}

// Takes keys one at a time until one is exactly the one-character "Y", "y", "N" or "n"; every
// other key, extended keys included, is ignored. The buffer is deliberately not flushed first.
bool answeredYes(machine::Keyboard& keyboard) {
  for (;;) {
    const machine::KeyString key = keyboard.waitForKey();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

[[noreturn]] void quit(machine::Services& io) {
  io.screen.clearScreen();
  io.system.endProgram();
}

}  // namespace

void defeatScreen(core::GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;
  screen.clearScreen();
  screen.setColours(4, 7);
  printAt(screen, 6, 9, kHeHeHe);
  printAt(screen, 10, 5, kAllBasesDestroyed);
  printAt(screen, 15, 6, kDefeatScore, LineEnd::Keep);
  screen.printNumber(game.score, LineEnd::Keep);
  screen.printText(kPointsDot, LineEnd::End);
  printAt(screen, 17, 2, kDefeatHighScore, LineEnd::Keep);
  screen.printNumber(game.highScore, LineEnd::Keep);
  screen.printText(kPointsDot, LineEnd::End);
  // Printed on row 24: ending it scrolls the whole screen up by one row.
  printAt(screen, 24, 5, kAnotherGame);
  // Only now: the screen shows the best score from before this game.
  updateHighScore(game);
  if (!answeredYes(io.keyboard)) quit(io);
}

void victoryScreen(core::GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;
  std::int16_t survivors = 0;
  for (const core::City& city : game.cities)
    survivors = static_cast<std::int16_t>(survivors + city.alive);

  screen.clearScreen();
  screen.setColours(9, 7);
  io.sound.playTune(kVictoryTune);
  printAt(screen, 4, 11, kCongratulations);
  printAt(screen, 8, 5, kYouWin);
  screen.locate(10, 5);
  screen.printNumber(survivors, LineEnd::Keep);
  screen.printText(kAfterSurvivors, LineEnd::End);

  game.score = game.score + kVictoryBonus;
  updateHighScore(game);
  printAt(screen, 12, 5, kVictoryScore, LineEnd::Keep);
  screen.printNumber(game.score, LineEnd::End);
  printAt(screen, 13, 5, kVictoryHighScore, LineEnd::Keep);
  screen.printNumber(game.highScore, LineEnd::Keep);
  screen.printText(kPoints, LineEnd::End);

  // Computed in int so that -32768 gives 0 instead of wrapping round.
  const int lowered = game.enemyPower - 1;
  game.enemyPower = static_cast<std::int16_t>(lowered < 0 ? 0 : lowered);
  printAt(screen, 19, 5, kEnemyPowerIs);
  screen.printText(kBeforeEnemyPower, LineEnd::Keep);
  screen.printNumber(game.enemyPower, LineEnd::End);

  printAt(screen, 22, 5, kAnotherOne);
  if (!answeredYes(io.keyboard)) quit(io);
  // Fills row 23 up to column 40: ending it scrolls the screen up by one row.
  printAt(screen, 23, 5, kChangerPower);
  if (answeredYes(io.keyboard)) briefing(game, io);
}

}  // namespace screens
