// Counts the heap allocations of whole runs, to show that a script without a `sound` command
// allocates nothing while games run: one game or five cost the same.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <variant>

#include "screens/program.h"
#include "tools/headless/script_runner.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Allocations made while `text` runs, its parsing left out.
long allocationsOfRun(const std::string& text) {
  auto parsed = tools::parseScript(text);
  const tools::Script& script = std::get<tools::Script>(parsed);
  std::ostringstream out, err;
  const long before = allocations.load();
  const int status = tools::runScript(script, screens::runProgram, out, err);
  const long used = allocations.load() - before;
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(err.str(), "");
  return used;
}

// Enemy power 0 and no shot: `input` runs the game until its defeat screen waits.
const std::string kFirstGame = "input\ntype 0\nkey Enter\ninput\nkey 9\ninput\nkey Space\ninput\n";

TEST(RunnerAllocations, gamesRunWithoutAllocatingWhenNoSoundIsLogged) {
  std::string fiveGames = kFirstGame;
  for (int i = 0; i < 4; ++i) fiveGames += "key Y\ninput\n";
  const long one = allocationsOfRun(kFirstGame);
  const long five = allocationsOfRun(fiveGames);
  EXPECT_GT(one, 0) << "the counter counts";
  EXPECT_EQ(five, one);
}

}  // namespace
