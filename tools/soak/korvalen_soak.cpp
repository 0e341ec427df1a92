// korvalen-soak [--games N]: plays N games in a row (10000 unless told) of the whole program on
// the headless host, without pacing, and prints the soak's figures: the games and the ways on
// from their end screens, the process's memory at game 10 and at the last game, the
// allocations made in games and between them, and whether every game started from the same
// place on the stack. Exits 0 when every check holds: the run ended by the program's own end
// after N games, nothing was allocated in a game, every game started from the same stack, and
// (from 20 games on) every end screen and every way on was seen.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "screens/program.h"
#include "tools/soak/soak_player.h"
#include "tools/support/allocation_counter.h"

namespace {

constexpr int kDefaultGames = 10000;
constexpr int kGamesForEveryWay = 20;

void printMemory(const char* name, const tools::SoakFigures& f,
                 std::int64_t tools::ProcessMemory::*field) {
  std::printf("%-28s at game 10: %lld KiB, at game %d: %lld KiB\n", name,
              static_cast<long long>(f.atGame10.*field), f.games,
              static_cast<long long>(f.atLastGame.*field));
}

int usage() {
  std::fprintf(stderr, "usage: korvalen-soak [--games N]   (N from 10; default %d)\n",
               kDefaultGames);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int games = kDefaultGames;
  if (argc == 3 && std::string_view(argv[1]) == "--games") {
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || n < 10 || n > 100000000) return usage();
    games = static_cast<int>(n);
  } else if (argc != 1) {
    return usage();
  }

  // The counter must see an allocation for its zero in games to mean anything.
  const std::uint64_t before = testing_support::allocationCount();
  void* volatile probe = ::operator new(1);
  ::operator delete(probe);
  if (testing_support::allocationCount() == before) {
    std::fprintf(stderr, "korvalen-soak: the allocation counter sees nothing\n");
    return 1;
  }

  host::HeadlessHost host;
  auto io = std::make_unique<machine::Services>(host);
  auto game = std::make_unique<core::GameState>();
  tools::SoakPlayer player(*game, games);
  host.setDriver(&player);
  const auto started = std::chrono::steady_clock::now();
  const int status = screens::runProgram(*game, *io);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  host.setDriver(nullptr);

  const tools::SoakFigures& f = player.figures();
  std::printf("%-28s %d (defeats %d, victories %d)\n", "games:", f.games, f.defeats, f.victories);
  std::printf("%-28s defeat Y %d, victory Y Y %d, victory Y N %d, last N 1\n",
              "ways on:", f.defeatReplays, f.briefingsAgain, f.straightReplays);
  std::printf("%-28s %llu (%.0f s of virtual time)\n",
              "main-loop iterations:", static_cast<unsigned long long>(io->system.iterations()),
              static_cast<double>(host.nowNs()) / 1e9);
  std::printf("%-28s %.2f s, %.0f games a second\n", "wall time:", seconds, f.games / seconds);
  printMemory("peak memory (VmHWM):", f, &tools::ProcessMemory::peakKiB);
  printMemory("resident memory (VmRSS):", f, &tools::ProcessMemory::residentKiB);
  std::printf("%-28s in games %llu, between games %llu\n",
              "allocations:", static_cast<unsigned long long>(f.allocationsInGames),
              static_cast<unsigned long long>(f.allocationsBetweenGames));
  std::printf("%-28s %d of %d games elsewhere (first at %#llx)\n",
              "stack at each new game:", f.gamesOnAnotherStack, f.games,
              static_cast<unsigned long long>(f.firstStackMark));
  std::printf("%-28s %d\n", "exit status:", status);

  bool passed =
      status == 0 && f.games == games && f.allocationsInGames == 0 && f.gamesOnAnotherStack == 0;
  if (games >= kGamesForEveryWay) {
    passed = passed && f.defeatReplays > 0 && f.briefingsAgain > 0 && f.straightReplays > 0;
  }
  std::printf("%s\n", passed ? "soak: passed" : "soak: FAILED");
  return passed ? 0 : 1;
}
