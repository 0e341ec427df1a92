#include "core/new_game.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/main_loop.h"
#include "enemy/attack_wave.h"
#include "machine/services/services.h"

namespace core {

namespace {

// Indices of the stored pieces in the span handed to drawTurtle; a reference in a command
// string is "X" followed by one of these bytes.
constexpr char kPieceA = 0;
constexpr char kPieceB = 1;
constexpr char kPieceC = 2;

// A command string put together by concatenation into a fixed buffer. The skyline's strings
// are built at compile time: a string that outgrew the buffer would not compile.
class TurtleString {
 public:
  constexpr TurtleString& text(std::string_view part) {
    for (char c : part) chars_[size_++] = c;
    return *this;
  }
  // "X" and the piece's index: run that stored piece here.
  constexpr TurtleString& piece(char index) {
    chars_[size_++] = 'X';
    chars_[size_++] = index;
    return *this;
  }
  constexpr std::string_view view() const { return std::string_view(chars_.data(), size_); }

 private:
  std::array<char, 64> chars_{};
  std::size_t size_ = 0;
};

// Ground, building B, ground, building A: cities 0 and 1, ending at (113, 180).
constexpr TurtleString kFirstSkylineString =
    TurtleString{}.text("R32;").piece(kPieceB).text("R16;").piece(kPieceA);

// Building C, the launcher block, then buildings A, B and A: cities 2 to 5, and the last
// ground line, which runs past the right edge of the screen.
constexpr TurtleString kSecondSkylineString = TurtleString{}
                                                  .text("R16;")
                                                  .piece(kPieceC)
                                                  .text("R5U10R6D10R5;")
                                                  .piece(kPieceA)
                                                  .text("R16;")
                                                  .piece(kPieceB)
                                                  .text("R16;")
                                                  .piece(kPieceA)
                                                  .text("R16;");

struct CityLabel {
  int column;
  std::string_view text;
};

constexpr std::array<CityLabel, kCityRows> kCityLabels{{
    {5, "QOX"},
    {11, "VEP"},
    {17, "ZIR"},
    {24, "KAV"},
    {30, "WEM"},
    {36, "TUZ"},
}};

constexpr int kLabelRow = 25;

// The cursor picture is drawn here, captured, and the screen cleared again.
void captureCursorPicture(GameState& game, machine::Screen& screen) {
  screen.drawCircle(110, 110, 5, 3);
  screen.drawLine(100, 110, 105, 110);
  screen.drawLine(115, 110, 120, 110);
  screen.drawLine(110, 100, 110, 105);
  screen.drawLine(110, 115, 110, 120);
  screen.captureImage(100, 100, 120, 120, game.cursorImage);
  screen.clearScreen();
}

void drawSkyline(const GameState& game, machine::Screen& screen) {
  const std::array<std::string_view, 3> stored{game.skylinePieceA, game.skylinePieceB,
                                               game.skylinePieceC};
  screen.plot(0, 180, 3);  // also the turtle's starting point
  screen.drawTurtle(kFirstSkylineString.view(), stored);
  screen.drawTurtle(kSecondSkylineString.view(), stored);
  // The buildings and the launcher block stand open towards the ground strip, so one fill
  // makes them all solid.
  screen.paint(120, 190, 3, 3);
}

}  // namespace

void setUpNewGame(GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;

  game.splitState = SplitAvailable;
  game.splitParent = 33;  // no row
  game.score = 0;
  game.nextCursorX = 100;
  game.nextCursorY = 100;
  // Deliberate: a blast still growing when the last game ended stops here, so no leftover
  // rings appear on the fresh battlefield (left alone, it would run on in the new game).
  game.blastActive = 0;

  io.system.seedRandom(io.system.clockSeconds());

  screen.setScreenMode(1, 0);
  screen.setColours(0, 1);
  screen.setTextWidth(40);
  screen.hideKeyLabels();
  screen.clearScreen();

  captureCursorPicture(game, screen);

  for (int j = 0; j < kCityRows; ++j) {
    game.cities[j].alive = 1;
    game.cities[j].x = static_cast<std::int16_t>(48 * j + 48);
  }

  enemy::setUpAttackWave(game, io);

  screen.setScreenMode(1, 0);
  screen.setColours(0, 0);

  game.skylinePieceA = kSkylinePieceA;
  game.skylinePieceB = kSkylinePieceB;
  game.skylinePieceC = kSkylinePieceC;
  drawSkyline(game, screen);

  for (const CityLabel& label : kCityLabels) {
    screen.locate(kLabelRow, label.column);
    screen.printText(label.text, machine::LineEnd::Keep);
  }
  screen.locate(1, 1);
  screen.printText("", machine::LineEnd::Keep);

  game.cursorX = 120;
  game.cursorY = 100;
  screen.putImageXor(game.cursorImage, 120, 100);
}

Outcome newGame(GameState& game, machine::Services& io) {
  setUpNewGame(game, io);
  return mainLoop(game, io);
}

}  // namespace core
