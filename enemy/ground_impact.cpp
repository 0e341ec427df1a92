#include "enemy/ground_impact.h"

#include "core/pixel.h"
#include "machine/services/services.h"

namespace enemy {

using core::Outcome;

namespace {

constexpr int kGroundY = 160;
constexpr int kFirstRadius = 6;
constexpr int kLastRadius = 36;
constexpr int kLastGrowingRadius = 29;
constexpr int kEraseLag = 5;

}  // namespace

Outcome groundImpact(core::GameState& game, machine::Services& io, int row) {
  core::Missile& missile = game.missiles[row];
  const int centreX = core::toPixel(missile.x);

  // A band of colour 2 grows outward with erasing circles five radii behind it, which catch up
  // once the band stops growing. Its pace is the tones' and the frames'.
  for (int r = kFirstRadius; r <= kLastRadius; ++r) {
    if (r <= kLastGrowingRadius) io.screen.drawCircle(centreX, kGroundY, r, 2);
    io.screen.drawCircle(centreX, kGroundY, r - kEraseLag, 0);
    io.sound.tone(3 * r + 36, 1);
    io.system.presentFrame();
  }

  // The target city is lost wherever the blast struck.
  game.cities[core::toPixel(missile.targetCity)].alive = 0;
  io.screen.drawLine(core::toPixel(missile.startX), core::toPixel(missile.startY),
                     core::toPixel(missile.x), core::toPixel(missile.y), 0);
  missile.state = core::Inactive;

  for (const core::City& city : game.cities) {
    if (city.alive == 1) return Outcome::Continue;
  }
  return Outcome::Defeat;
}

}  // namespace enemy
