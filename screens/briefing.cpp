#include "screens/briefing.h"

#include <array>
#include <string_view>

#include "machine/services/services.h"
#include "screens/print_at.h"

namespace screens {

namespace {

using machine::LineEnd;

struct StoryLine {
  int row;
  int column;
  int colour;
  std::string_view text;
};

// The story page; every line is placed, coloured and ended. 21 is blinking magenta.
constexpr std::array<StoryLine, 12> kStoryPage{{
    {1, 10, 21, "KORVALEN              "},
    {4, 5, 7, "You are the captain of the "},
    {5, 3, 7, "last world base ...                   "},  // fills row 5 up to column 40
    {6, 3, 7, "protect us against arcturian    "},
    {7, 3, 7, "invasion !...                   "},
    {9, 5, 7, "Enemy fire missiles on your land "},
    {10, 3, 7, "destroy them !!!                   "},
    {18, 3, 7, "POWER OF  (3-9) ANTI_MISSILES ?      "},
    {20, 3, 7, "       3=SMALL (EXPERT)"},
    {21, 3, 2, "       4=NORMAL(WELL)"},
    {22, 3, 7, "       5=BIG   (NOVICE)  "},
    {23, 3, 7, "       9=HUM!           "},
}};
static_assert(kStoryPage[0].text.size() == 22 && kStoryPage[1].text.size() == 27 &&
              kStoryPage[2].text.size() == 38 && kStoryPage[3].text.size() == 32 &&
              kStoryPage[4].text.size() == 32 && kStoryPage[5].text.size() == 33 &&
              kStoryPage[6].text.size() == 35 && kStoryPage[7].text.size() == 37 &&
              kStoryPage[8].text.size() == 23 && kStoryPage[9].text.size() == 21 &&
              kStoryPage[10].text.size() == 25 && kStoryPage[11].text.size() == 24);

constexpr std::string_view kControlsHeading = " ****   MISSILES  CONTROL   ****    ";
constexpr std::string_view kControlTarget = "CONTROL TARGET WITH :              ";
constexpr std::string_view kArrowKeys = "  ARROWS  KEYS                       ";
constexpr std::string_view kPushAnyKey = "PUSH ANY KEY                        ";
static_assert(kControlsHeading.size() == 36 && kControlTarget.size() == 35 &&
              kArrowKeys.size() == 37 && kPushAnyKey.size() == 36);

struct ControlLine {
  std::string_view key;  // shown in blinking red
  std::string_view meaning;
};

// Codes 24..27 print as the arrow glyphs, not as control codes.
constexpr std::array<ControlLine, 5> kControls{{
    {"\x18", "  - UP          "},
    {"\x19", "  - DOWN        "},
    {"\x1a", "  - RIGHT               "},
    {"\x1b", "  - LEFT               "},
    {"(Esc)", " - FIRE FOR  MISSILE   "},
}};
static_assert(kControls[0].meaning.size() == 16 && kControls[1].meaning.size() == 16 &&
              kControls[2].meaning.size() == 24 && kControls[3].meaning.size() == 23 &&
              kControls[4].meaning.size() == 23);

constexpr int kKeyColour = 20;
constexpr int kTextColour = 7;

// The power a key stands for: the number its text spells, taken only when above 2. Only the
// single characters "3".."9" qualify; every other key (other digits, letters, extended keys)
// spells nothing above 2.
int powerOfKey(const machine::KeyString& key) {
  if (key.size() != 1) return 0;
  const char c = key.view()[0];
  return c >= '3' && c <= '9' ? c - '0' : 0;
}

void showStoryPage(machine::Screen& screen) {
  for (const StoryLine& line : kStoryPage) {
    screen.setColours(line.colour);
    printAt(screen, line.row, line.column, line.text);
  }
}

void showControlsPage(machine::Screen& screen) {
  screen.clearScreen();
  // Too long for the rest of row 3, so it begins row 4.
  printAt(screen, 3, 18, kControlsHeading);
  printAt(screen, 6, 3, kControlTarget);
  screen.printText(kArrowKeys, LineEnd::End);
  // Rows 8 and 9 stay empty.
  screen.printText("", LineEnd::End);
  screen.printText("", LineEnd::End);
  for (const ControlLine& line : kControls) {
    screen.setColours(kKeyColour);
    screen.printText(line.key, LineEnd::Keep);
    screen.setColours(kTextColour);
    screen.printText(line.meaning, LineEnd::End);
  }
  // Ends exactly at column 40: the cursor waits at row 24, column 1, and nothing scrolls.
  printAt(screen, 23, 5, kPushAnyKey, LineEnd::Keep);
}

}  // namespace

void briefing(core::GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;
  screen.setScreenMode(0, 1);
  screen.setColours(1, 0);
  screen.setTextWidth(40);
  screen.hideKeyLabels();
  screen.clearScreen();
  showStoryPage(screen);

  io.keyboard.flushKeyboard();
  for (;;) {
    const int power = powerOfKey(io.keyboard.waitForKey());
    if (power > 2) {
      game.antiMissilePower = static_cast<std::int16_t>(power);
      break;
    }
  }

  showControlsPage(screen);
  io.keyboard.waitKey();
}

}  // namespace screens
