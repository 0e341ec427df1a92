// The player's controls: one key per aiming iteration, and the cursor picture that follows it.

#include <string_view>

#include "core/controls.h"
#include "core/pixel.h"
#include "machine/services/services.h"

namespace core {

namespace {

// Up, down, right and left arrive as the scan-code characters of the arrows; typed capitals
// do the same (the small letters are not in the map). Then Esc, which fires.
constexpr std::string_view kKeyMap = "HPMK\x1b";

constexpr float kCursorStep = 10;
constexpr float kCursorLeftMost = 5;
constexpr float kCursorRightMost = 298;
constexpr float kCursorTopMost = 1;
constexpr float kCursorBottomMost = 150;

}  // namespace

void readControls(GameState& game, machine::Services& io) {
  const machine::KeyString key = io.keyboard.pollKey();
  if (key.empty()) return;
  // Keys typed ahead are lost: one key moves the cursor one step, however fast keys come.
  while (!io.keyboard.pollKey().empty()) {
  }

  switch (kKeyMap.find(key.last())) {
    case 0:
      game.nextCursorY = game.nextCursorY - kCursorStep;
      if (game.nextCursorY < kCursorTopMost) game.nextCursorY = kCursorTopMost;
      break;
    case 1:
      game.nextCursorY = game.nextCursorY + kCursorStep;
      if (game.nextCursorY > kCursorBottomMost) game.nextCursorY = kCursorBottomMost;
      break;
    case 2:
      game.nextCursorX = game.nextCursorX + kCursorStep;
      if (game.nextCursorX > kCursorRightMost) game.nextCursorX = kCursorRightMost;
      break;
    case 3:
      game.nextCursorX = game.nextCursorX - kCursorStep;
      if (game.nextCursorX < kCursorLeftMost) game.nextCursorX = kCursorLeftMost;
      break;
    case 4:
      game.fireRequested = 1;
      break;
    default:  // any other key: read, buffer emptied, nothing else
      break;
  }
}

void moveCursorPicture(GameState& game, machine::Services& io, float x, float y) {
  io.screen.putImageXor(game.cursorImage, toPixel(game.cursorX), toPixel(game.cursorY));
  io.screen.putImageXor(game.cursorImage, toPixel(x), toPixel(y));
  game.cursorX = x;
  game.cursorY = y;
}

void redrawCursor(GameState& game, machine::Services& io) {
  // Runs in every aiming iteration, also when the position is unchanged: the two placements
  // at one spot then leave the picture as it was.
  moveCursorPicture(game, io, game.nextCursorX, game.nextCursorY);
}

}  // namespace core
