// The heap allocations of whole runs, to show that a script without a `sound` command
// allocates nothing while games run: one game or five cost the same.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include "screens/program.h"
#include "tools/headless/script_runner.h"
#include "tools/support/allocation_counter.h"

namespace {

// Allocations made while `text` runs, its parsing left out.
long allocationsOfRun(const std::string& text) {
  auto parsed = tools::parseScript(text);
  const tools::Script& script = std::get<tools::Script>(parsed);
  std::ostringstream out, err;
  const std::uint64_t before = testing_support::allocationCount();
  const int status = tools::runScript(script, screens::runProgram, out, err);
  const auto used = static_cast<long>(testing_support::allocationCount() - before);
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

TEST(RunnerAllocations, recordingAndPlayingBackAllocateNothingWhileGamesRun) {
  const std::string recording = testing::TempDir() + "/runner_allocations_recording.txt";
  std::string fiveGames = kFirstGame;
  for (int i = 0; i < 4; ++i) fiveGames += "key Y\ninput\n";
  const long recordOne = allocationsOfRun("record " + recording + "\n" + kFirstGame);
  const long recordFive = allocationsOfRun("record " + recording + "\n" + fiveGames);
  EXPECT_EQ(recordFive, recordOne);
  // Reading the file allocates for its lines; playing it allocates nothing more.
  const long playFive = allocationsOfRun("play " + recording + "\n");
  allocationsOfRun("record " + recording + "\n" + kFirstGame);
  const long playOne = allocationsOfRun("play " + recording + "\n");
  EXPECT_GT(playFive, playOne) << "the longer file takes more to read";
  EXPECT_LT(playFive - playOne, 64) << "only the recording's own vectors grow";
}

}  // namespace
