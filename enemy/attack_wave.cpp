#include "enemy/attack_wave.h"

#include <cmath>

#include "machine/services/services.h"

namespace enemy {

using core::GameState;

void setUpAttackWave(GameState& game, machine::Services& io) {
  // The draws come in row order, all before anything else, so one seed always gives the same
  // start points to the same rows.
  for (int i = 0; i < core::kWaveRows; ++i) {
    core::Missile& missile = game.missiles[i];
    missile.state = core::Waiting;
    const float r = io.system.random();
    missile.startX = std::floor(r * 280.0f) + 20;
    missile.x = missile.startX;
    missile.startY = 0;
    missile.y = 0;
  }
  for (int i = 0; i < core::kWaveRows; ++i) {
    core::Missile& missile = game.missiles[i];
    const int target = i > 5 ? i - 6 : i;
    // After 160 one-pixel falls the missile stands on the ground line above its city.
    missile.dx = (static_cast<float>(game.cities[target].x) - missile.startX) / 160;
    missile.targetCity = static_cast<float>(target);
  }
  game.missiles[0].state = core::Flying;
  game.enemiesPending = 16;

  // Deliberate: split warheads still flying when the last game ended are taken out here, so
  // none falls out of nowhere into this game (left alone, they would fly on).
  for (int i = core::kWaveRows; i < core::kMissileRows; ++i) {
    game.missiles[i].state = core::Inactive;
  }
}

}  // namespace enemy
