#pragma once
// A new game: the battlefield, the cities and the attack wave set up.
#include "core/game_state.h"
#include "core/outcome.h"

namespace machine {
class Services;
}

namespace core {

// The three stored drawing pieces of the skyline, in the turtle-command language.
inline constexpr std::string_view kSkylinePieceA = "U2R4U18R7D8R3D3R3U9R3D7R5D4R3D5R5D2";
inline constexpr std::string_view kSkylinePieceB =
    "U5R1U3R1D3R2U3R1D3R2U3R1D3R2U3R1D3R2D3R1U1R1U10R1U1R3D1R1D6R3U10R4D14R5D3";
inline constexpr std::string_view kSkylinePieceC =
    "U20R6D18R1U5R2U8E2F2D5R1D9R2U9R1U9R4D13R3U9R6D5R2D10";

// Sets up one game (the per-game fields, the seed, the cursor picture, the cities, the wave,
// the battlefield, the cursor) without entering the main loop.
void setUpNewGame(GameState& game, machine::Services& io);

// Starts one game: the set-up, then the main loop; returns how the game ended.
Outcome newGame(GameState& game, machine::Services& io);

}  // namespace core
