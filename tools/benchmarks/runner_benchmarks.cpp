// Figures for the headless runner: the cost of each output, and whole games run under a
// script (real time per run; the virtual clock makes pacing free).

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "host/headless/headless_host.h"
#include "host/output/picture.h"
#include "machine/services/services.h"
#include "screens/program.h"
#include "tools/headless/image_files.h"
#include "tools/headless/script_runner.h"
#include "tools/headless/state_json.h"

namespace {

void encodePngOfWidth(benchmark::State& state) {
  auto picture = std::make_unique<host::Picture>();
  picture->width = static_cast<int>(state.range(0));
  std::string out;
  out.reserve(1 << 20);
  for (auto _ : state) {
    out.clear();
    tools::encodePng(*picture, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * picture->width * host::Picture::kHeight * 3);
}
BENCHMARK(encodePngOfWidth)->Arg(320)->Arg(640);

void stateJson(benchmark::State& state) {
  host::HeadlessHost host;
  auto io = std::make_unique<machine::Services>(host);
  auto game = std::make_unique<core::GameState>();
  std::string out;
  out.reserve(1 << 20);
  for (auto _ : state) {
    out.clear();
    tools::appendStateJson(*game, *io, tools::RunPosition{}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(stateJson);

// From the start to the defeat screen of a game without a shot, enemy power 0.
constexpr const char* kLostGame =
    "input\ntype 0\nkey Enter\ninput\nkey 9\ninput\nkey Space\niterations 100000\n";

// Runs `script` under the real program once an iteration.
void runEachIteration(benchmark::State& state, std::string_view script) {
  std::ostringstream out, err;
  for (auto _ : state) {
    out.str("");
    err.str("");
    const int status = tools::runScriptText(script, screens::runProgram, out, err);
    benchmark::DoNotOptimize(status);
  }
}

void wholeLostGame(benchmark::State& state) {
  runEachIteration(state, kLostGame);
}
BENCHMARK(wholeLostGame)->Unit(benchmark::kMillisecond);

// Ten games in a row, each answered with "Y" on its defeat screen.
void tenLostGames(benchmark::State& state) {
  std::string script = kLostGame;
  for (int i = 0; i < 9; ++i) script += "key Y\niterations 100000\n";
  runEachIteration(state, script);
}
BENCHMARK(tenLostGames)->Unit(benchmark::kMillisecond);

}  // namespace
