#include "enemy/warhead_split.h"

#include "core/pixel.h"

namespace enemy {

void splitWarhead(core::GameState& game) {
  // Intended: the parent is read from whatever row splitParent names, each time a child is
  // filled; a parent row that the split itself overwrites is not guarded against.
  const core::Missile& parent = game.missiles[game.splitParent];
  int target = core::toPixel(parent.targetCity) + 1;
  for (int k = 1; k <= 4; ++k) {
    target += 1;
    if (target > 5) target -= 6;
    core::Missile& child = game.missiles[core::kWaveRows - 1 + k];
    child.state = core::Flying;
    child.targetCity = static_cast<float>(target);
    child.x = parent.x;
    child.y = parent.y;
    child.startX = child.x;
    child.startY = child.y;
    // Steeper than the wave: the children reach the ground one move before they would stand
    // above their city.
    child.dx = (static_cast<float>(game.cities[target].x) - child.startX) / 90;
  }
  game.splitState = core::SplitUsed;
}

}  // namespace enemy
