#pragma once
// All that the game remembers: one GameState for the whole run, created with every number 0
// and every string empty before the start-up runs. The game's operations read and write its
// fields directly, on the one game thread.

#include <array>
#include <cstdint>
#include <string_view>

namespace core {

// Missile states, stored in the single-precision `state` field.
inline constexpr float Inactive = 0.0f;
inline constexpr float Flying = 1.0f;
inline constexpr float Waiting = 2.0f;

// Split states.
inline constexpr std::int16_t SplitAvailable = 0;
inline constexpr std::int16_t SplitPending = 123;
inline constexpr std::int16_t SplitUsed = -1;

inline constexpr int kMissileRows = 16;
inline constexpr int kWaveRows = 12;
inline constexpr int kCityRows = 6;
inline constexpr int kCursorImageBytes = 134;

// One enemy missile; every field single precision.
struct Missile {
  float state = 0;       // Inactive, Flying or Waiting
  float targetCity = 0;  // 0..5
  float x = 0;           // fractional
  float y = 0;           // always whole
  float dx = 0;          // horizontal move per one-pixel fall
  float startX = 0;      // where the trail begins
  float startY = 0;
};

struct City {
  std::int16_t alive = 0;  // 1 standing, 0 destroyed
  std::int16_t x = 0;      // centre: 48 * j + 48
};

// The fields in the order of the game's record.
struct GameState {
  std::int16_t blastActive = 0;
  std::int16_t enemyPower = 0;
  std::array<City, kCityRows> cities{};
  std::array<Missile, kMissileRows> missiles{};
  std::array<std::uint8_t, kCursorImageBytes> cursorImage{};
  float cursorY = 0;
  float cursorX = 0;
  float nextCursorY = 0;
  float nextCursorX = 0;
  std::int16_t fireRequested = 0;
  float blastX = 0;
  float blastY = 0;
  float blastRadius = 0;
  std::int16_t antiMissilePower = 0;
  float score = 0;
  std::int16_t moveDelayCounter = 0;
  std::int16_t splitState = 0;
  std::int16_t splitParent = 0;
  float enemiesPending = 0;
  float highScore = 0;
  // The stored drawing pieces; they refer to constant text, so storing them never allocates.
  std::string_view skylinePieceA{};
  std::string_view skylinePieceB{};
  std::string_view skylinePieceC{};
};

}  // namespace core
