#include "screens/start_up.h"

#include <string_view>

#include "machine/services/services.h"
#include "screens/briefing.h"
#include "screens/game_flow.h"
#include "screens/print_at.h"
#include "screens/title_sequence.h"

namespace screens {

namespace {

using machine::LineEnd;

constexpr std::string_view kMenuTitle = "KORVALEN MAIN MENU.";
constexpr std::string_view kMenuQuestion = "ENEMY POWER MISSILES ...  :       ";
constexpr std::string_view kOptions01 = "  0=IMPOSSIBLE MISSION  1=FAST     ";
constexpr std::string_view kOption2 = "  2=EXPERT            ";
constexpr std::string_view kOption3 = "  3=NORMAL";
// The last line of options is the number input's prompt: the player types behind "5=JUNIOR".
constexpr std::string_view kOptions45Prompt = "  4=TRAINING            5=JUNIOR   ";
static_assert(kMenuTitle.size() == 19 && kMenuQuestion.size() == 34 && kOptions01.size() == 35 &&
              kOption2.size() == 22 && kOption3.size() == 10 && kOptions45Prompt.size() == 35);

constexpr int kTextColour = 7;
constexpr int kQuestionColour = 14;
constexpr int kNormalColour = 2;

// Shows the main menu and reads the enemy power. Any number the input accepts is stored as
// typed, without a range check: it is only the enemy's delay count.
void mainMenu(core::GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;
  screen.setColours(kTextColour);
  printAt(screen, 3, 10, kMenuTitle, LineEnd::End);
  screen.setColours(kQuestionColour);
  printAt(screen, 6, 3, kMenuQuestion, LineEnd::End);
  screen.setColours(kTextColour);
  printAt(screen, 7, 1, "", LineEnd::End);
  printAt(screen, 8, 1, kOptions01, LineEnd::End);
  printAt(screen, 9, 1, "", LineEnd::End);
  printAt(screen, 10, 1, kOption2, LineEnd::Keep);
  screen.setColours(kNormalColour);
  printAt(screen, 10, 23, kOption3, LineEnd::End);
  printAt(screen, 11, 1, "", LineEnd::End);
  screen.setColours(kTextColour);
  // Row 12, column 1. Keys typed during the title are still buffered and become the first
  // characters of the line: the keyboard is deliberately not flushed here.
  game.enemyPower = io.keyboard.readNumber(kOptions45Prompt);
}

}  // namespace

void colourDisplaySetUp(machine::Services& io) {
  io.system.selectColourDisplay();
  io.screen.setCursorShape(1, 6, 7);
  io.screen.setScreenMode(0);
  io.screen.setTextWidth(40);
}

void startUp(core::GameState& game, machine::Services& io) {
  colourDisplaySetUp(io);
  io.screen.hideKeyLabels();
  game.blastActive = 0;
  titleSequence(io);
  io.screen.clearScreen();
  io.screen.setScreenMode(0, 1);
  mainMenu(game, io);
  briefing(game, io);
  playGames(game, io);
}

}  // namespace screens
