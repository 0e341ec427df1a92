#include "core/counter_missile.h"

#include <cmath>

#include "core/controls.h"
#include "core/pixel.h"
#include "machine/services/services.h"

namespace core {

namespace {

constexpr int kLaunchX = 168;
constexpr int kLaunchY = 160;
constexpr int kTrailColour = 3;
constexpr int kRingColour = 2;
constexpr float kFirstRadius = 1;  // the launch's own step draws radius 2
constexpr float kLastRadius = 11;
// The picture is parked with its centre over the launch point while the blast grows.
constexpr float kParkedCursorX = 158;
constexpr float kParkedCursorY = 150;
constexpr std::string_view kKillTune = "MBL16O0DCAB";

// Looks at the rows once, when the blast has reached its full size, and destroys the first
// one within reach.
void destroyFirstMissileInReach(GameState& game, machine::Services& io) {
  const float reachX = static_cast<float>(game.antiMissilePower + 1);
  const float reachY = static_cast<float>(game.antiMissilePower);
  for (Missile& missile : game.missiles) {
    // Intended: only Inactive rows are passed over. Waiting rows sit at y = 0, out of every
    // blast's vertical reach, so they are never hit in practice.
    if (missile.state == Inactive) continue;
    if (std::fabs(missile.x - game.blastX) < reachX &&
        std::fabs(missile.y - game.blastY) < reachY) {
      io.sound.playTune(kKillTune);
      io.screen.drawLine(toPixel(missile.startX), toPixel(missile.startY), toPixel(missile.x),
                         toPixel(missile.y), 0);
      missile.state = Inactive;
      game.score = game.score + static_cast<float>(10 - game.antiMissilePower);
      return;
    }
  }
}

}  // namespace

void launchIfRequested(GameState& game, machine::Services& io) {
  if (game.fireRequested == 0) return;
  game.fireRequested = 0;

  game.blastX = game.cursorX + 10;
  game.blastY = game.cursorY + 10;
  // Intended: the trail is drawn before the picture is parked, and the pixels where the two
  // cross stay on the screen after the next cursor redraw.
  io.screen.drawLine(kLaunchX, kLaunchY, toPixel(game.blastX), toPixel(game.blastY), kTrailColour);
  game.blastActive = 1;
  game.blastRadius = kFirstRadius;

  moveCursorPicture(game, io, kParkedCursorX, kParkedCursorY);

  blastStep(game, io);
}

void blastStep(GameState& game, machine::Services& io) {
  machine::Screen& screen = io.screen;
  const int centreX = toPixel(game.blastX);
  const int centreY = toPixel(game.blastY);

  game.blastRadius = game.blastRadius + 1;
  // Earlier rings stay: the blast shows as a growing set of concentric rings.
  screen.drawCircle(centreX, centreY, toPixel(game.blastRadius), kRingColour);
  if (game.blastRadius < kLastRadius) return;

  game.blastActive = 0;
  screen.drawLine(kLaunchX, kLaunchY, centreX, centreY, 0);
  screen.drawCircle(centreX, centreY, 10, 0);
  // Clears everything in the box, buildings and the parked picture included; nothing is
  // restored.
  screen.fillBox(toPixel(game.blastX - 11), toPixel(game.blastY - 10), toPixel(game.blastX + 11),
                 toPixel(game.blastY + 10), 0);
  destroyFirstMissileInReach(game, io);
}

}  // namespace core
