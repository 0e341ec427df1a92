#pragma once
// How a step of the battle ends: the loop goes on, or the game is over and control passes to an
// end screen. Nothing of the ended game runs after a step returns Victory or Defeat.

namespace core {

enum class Outcome { Continue, Victory, Defeat };

}  // namespace core
