#pragma once
// What the battle's tests share: a headless rig with the game's loop driven one iteration at a
// time, the keys as the keyboard gives them, the cursor picture decoded, a log of the sound
// entries queued, and a way to put the random generator where a test needs it.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/main_loop.h"
#include "core/new_game.h"
#include "core/outcome.h"
#include "core/pixel.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/services/services.h"
#include "machine/system/host.h"
#include "tests/support/headless_rig.h"
#include "tools/support/battle_keys.h"

namespace battle_test {

inline constexpr int kPictureSize = 21;
using CursorPicture = std::array<std::array<std::uint8_t, kPictureSize>, kPictureSize>;

// The picture in the buffer format: width in bits and height as 16-bit little-endian numbers,
// then rows of four pixels a byte, leftmost pixel in the highest bits.
inline CursorPicture decodePicture(std::span<const std::uint8_t> image) {
  CursorPicture picture{};
  const int bytesPerRow = (2 * kPictureSize + 7) / 8;
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      const std::uint8_t byte = image[4 + y * bytesPerRow + x / 4];
      picture[y][x] = static_cast<std::uint8_t>((byte >> (6 - 2 * (x % 4))) & 3);
    }
  }
  return picture;
}

// Every sound entry queued, with what the test chose to look at when it was queued.
struct SoundLog final : machine::SoundObserver {
  struct Entry {
    int frequencyHz;
    int durationUnits;
    std::vector<int> samples;
  };
  std::vector<Entry> entries;
  std::function<std::vector<int>()> sample;

  void entryQueued(std::uint32_t, int frequencyHz, int durationUnits) override {
    entries.push_back({frequencyHz, durationUnits, sample ? sample() : std::vector<int>{}});
  }
  // Entries that sound (the silent parts of notes have frequency 0).
  std::vector<int> soundingFrequencies() const {
    std::vector<int> out;
    for (const Entry& e : entries) {
      if (e.frequencyHz != 0) out.push_back(e.frequencyHz);
    }
    return out;
  }
};

// The generator's next state for state s.
inline std::uint32_t nextRandomState(std::uint32_t s) {
  return (214013u * s + 1744579u) & 0xFFFFFFu;
}

struct BattleRig : testing_support::HeadlessRig {
  BattleRig() { io->sound.setObserver(&sounds); }
  ~BattleRig() { io->sound.setObserver(nullptr); }

  machine::Screen& screen() { return io->screen; }
  int pixel(int x, int y) { return io->screen.pixel(x, y); }

  // A game's set-up at this time of day.
  void startGame(machine::TimeOfDay time = {12, 0, 0, 0}) {
    host.setTimeOfDay(time);
    core::setUpNewGame(game, *io);
  }

  // The enemy's tests work on an empty battlefield: the graphics screen blank, six standing
  // cities, every row Inactive, the split already used and the wave not yet spent.
  void emptyBattlefield() {
    io->screen.setScreenMode(1, 0);
    io->screen.setColours(0, 0);
    for (int j = 0; j < core::kCityRows; ++j) {
      game.cities[j].alive = 1;
      game.cities[j].x = static_cast<std::int16_t>(48 * j + 48);
    }
    for (core::Missile& m : game.missiles) m = core::Missile{};
    game.splitState = core::SplitUsed;
    game.enemiesPending = 16;
    game.moveDelayCounter = 0;
  }

  core::Missile& fly(int row, float x, float y, float dx = 0, int target = 0) {
    core::Missile& m = game.missiles[row];
    m = core::Missile{core::Flying, static_cast<float>(target), x, y, dx, x, 0};
    return m;
  }

  // A blast about to reach its full size at (x, y): the next blastStep ends it.
  void blastEndingAt(float x, float y) {
    game.blastActive = 1;
    game.blastX = x;
    game.blastY = y;
    game.blastRadius = 10;
  }

  void push(machine::Key key) { host.pushKey(key); }

  // One iteration of the main loop, as mainLoop runs it.
  core::Outcome iterate() {
    io->system.mainLoopHead();
    const core::Outcome outcome = core::mainLoopIteration(game, *io);
    io->system.endIteration();
    return outcome;
  }

  // Makes the generator's next draw leave the state `target`: the low 8 bits of the state
  // run through all 256 values, so drawing until they match and then seeding the high 16 bits
  // reaches any state.
  void steerRandomTo(std::uint32_t target) {
    // Inverse of 214013 modulo 2^24, by Newton's iteration.
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    const std::uint32_t wanted = ((target - 1744579u) * inverse) & 0xFFFFFFu;
    while ((io->system.randomState() & 0xFFu) != (wanted & 0xFFu)) io->system.random();
    const int high = static_cast<int>(wanted >> 8);
    io->system.seedRandom(high > 32767 ? high - 65536 : high);
    EXPECT_EQ(nextRandomState(io->system.randomState()), target);
  }

  // The text of row `row` from `column`, `length` cells.
  std::string textAt(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text.push_back(static_cast<char>(io->screen.cell(row, c).character));
    }
    return text;
  }

  SoundLog sounds;
};

}  // namespace battle_test
