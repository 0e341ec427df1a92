// The battle run headless: the virtual clock makes pacing free, so these figures are the cost
// of the game's own work and of the emulated machine under it.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/game_state.h"
#include "core/main_loop.h"
#include "core/new_game.h"
#include "host/headless/headless_host.h"
#include "host/output/picture.h"
#include "host/output/screenshot_picture.h"
#include "machine/keyboard/scan_codes.h"
#include "machine/services/services.h"
#include "tools/headless/image_files.h"

namespace tools {

namespace {

// A key every few iterations in a fixed cycle: the cursor sweeps the sky and fires, so blasts,
// kills, ground impacts and new games all take their share.
constexpr machine::Key kRight{0, machine::scan::kRight};
constexpr machine::Key kLeft{0, machine::scan::kLeft};
constexpr machine::Key kUp{0, machine::scan::kUp};
constexpr machine::Key kDown{0, machine::scan::kDown};
constexpr machine::Key kFire{27, machine::scan::kEsc};
constexpr std::array<machine::Key, 10> kKeyCycle{
    {kRight, kFire, kDown, kRight, kFire, kLeft, kUp, kFire, kLeft, kDown}};
constexpr std::uint64_t kIterationsPerKey = 6;

struct HeadlessBattle {
  explicit HeadlessBattle(int enemyPower)
      : io(std::make_unique<machine::Services>(host)), game(std::make_unique<core::GameState>()) {
    game->enemyPower = static_cast<std::int16_t>(enemyPower);
    game->antiMissilePower = 6;
    core::setUpNewGame(*game, *io);
  }

  void iterate() {
    if (iteration % kIterationsPerKey == 0) {
      host.pushKey(kKeyCycle[(iteration / kIterationsPerKey) % kKeyCycle.size()]);
    }
    ++iteration;
    io->system.mainLoopHead();
    const core::Outcome outcome = core::mainLoopIteration(*game, *io);
    io->system.endIteration();
    if (outcome != core::Outcome::Continue) {
      outcome == core::Outcome::Victory ? ++victories : ++defeats;
      core::setUpNewGame(*game, *io);
    }
  }

  host::HeadlessHost host;
  std::unique_ptr<machine::Services> io;
  std::unique_ptr<core::GameState> game;
  std::uint64_t iteration = 0;
  int victories = 0;
  int defeats = 0;
};

// One main-loop iteration, averaged over whole games (new games' set-ups included).
void battleIteration(benchmark::State& state) {
  HeadlessBattle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) battle.iterate();
  state.SetItemsProcessed(state.iterations());
  state.counters["victories"] = battle.victories;
  state.counters["defeats"] = battle.defeats;
}
BENCHMARK(battleIteration)->ArgName("enemyPower")->Arg(0)->Arg(5);

// The set-up of one game: the picture captured, the wave laid out, the battlefield drawn.
void newGameSetUp(benchmark::State& state) {
  HeadlessBattle battle(0);
  for (auto _ : state) core::setUpNewGame(*battle.game, *battle.io);
}
BENCHMARK(newGameSetUp);

// A screenshot of the battle as the window's worker thread makes one, off the game's loop: the
// picture scaled to 1280 x 960 and encoded as PNG (the file's size a counter).
void screenshotOfTheBattle(benchmark::State& state) {
  HeadlessBattle battle(3);
  for (int i = 0; i < 300; ++i) battle.iterate();
  auto picture = std::make_unique<host::Picture>();
  host::renderPicture(battle.io->screen, host::BlinkPhase{}, *picture);
  auto screenshot = std::make_unique<host::ScreenshotPicture>();
  std::string png;
  for (auto _ : state) {
    png.clear();
    screenshot->scale(*picture);
    tools::encodePng(host::ScreenshotPicture::kWidth, host::ScreenshotPicture::kHeight, 3,
                     screenshot->rgb(), png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["pngBytes"] = static_cast<double>(png.size());
}
BENCHMARK(screenshotOfTheBattle)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tools
