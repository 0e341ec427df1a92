// A recorded session played back gives the program everything it took from outside, so the
// run that follows is the same run: the same pictures, the same sound log and every field of
// the state, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "screens/program.h"
#include "tests/support/unwritable_path.h"
#include "tools/headless/script_runner.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

RunResult run(const std::string& script) {
  std::ostringstream out, err;
  RunResult result;
  result.status = tools::runScriptText(script, screens::runProgram, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::string path(const std::string& name) {
  std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test) {
    if (c == '/') c = '_';
  }
  return testing::TempDir() + "/replay_" + test + "_" + name;
}

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The outputs every replay is compared by, written under the name `tag`.
std::string outputs(const std::string& tag) {
  return "state " + path(tag + ".json") + "\nscreen " + path(tag + ".ppm") + "\nsound " +
         path(tag + ".csv") + "\n";
}

std::string outputBytes(const std::string& tag) {
  std::string all;
  for (const char* ext : {".json", ".ppm", ".csv"}) all += contents(path(tag + ext)) + "|";
  return all;
}

struct Session {
  const char* name;
  const char* lines;     // the session, as a script; the recording is made of it
  const char* mustShow;  // a piece of the final state that shows the session got somewhere
};

// Keys typed before the start, in key waits, at main-loop heads and during timed waits; keys
// dropped by a full buffer; a reading of the clock at midnight; both ways a session ends.
const Session kSessions[] = {
    {"aBattleWithShotsAnEndScreenAndASecondGame",
     "input\ntype 3\nkey Enter\ninput\nkey 5\ninput\nkey Space\niterations 30\n"
     "key Right\nkey Right\nkey Up\nkey Space\niterations 200\nkey Left\nkey Space\n"
     "seconds 40\nkey y\nseconds 3\n",
     "\"enemyPower\": 3"},
    {"keysTypedAheadThroughTheTitleSomeOfThemDropped",
     "clock 23:59:59.95\ntype 7\nkey Enter\ntype 12345678901234567890\nseconds 2\ninput\n"
     "key 9\ninput\nkey Space\niterations 50\n",
     "\"enemyPower\": 7"},
    {"closedInTheMiddleOfABattleWhileKeysArrive",
     "input\ntype 20\nkey Enter\ninput\nkey 1\ninput\nkey Space\niterations 10\nkey Space\n"
     "seconds 0.25\nkey Down\nkey Down\nseconds 0.0001\nkey Space\niterations 37\n",
     "\"enemyPower\": 20"},
};

void PrintTo(const Session& session, std::ostream* os) {
  *os << session.name;
}

class SessionReplay : public testing::TestWithParam<Session> {};

TEST_P(SessionReplay, playingTheRecordingGivesTheSameStatePicturesAndSound) {
  const Session& session = GetParam();
  const std::string recording = path("session.txt");
  const RunResult recorded =
      run("record " + recording + "\n" + session.lines + outputs("recorded"));
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  const RunResult played = run("play " + recording + "\n" + outputs("played"));
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out, recorded.out);
  EXPECT_NE(contents(path("played.json")).find(session.mustShow), std::string::npos);
  EXPECT_EQ(outputBytes("played"), outputBytes("recorded"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionReplay, testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionReplayEnd, aSessionThatEndsTheProgramEndsItAgainWithItsStatus) {
  const std::string recording = path("session.txt");
  const std::string lines =
      "input\ntype 3\nkey Enter\ninput\nkey 5\ninput\nkey Space\n"
      "seconds 60\nkey n\ninput\n";
  const RunResult recorded = run("record " + recording + "\n" + lines);
  ASSERT_EQ(recorded.out, "korvalen-headless: exit status 0\n") << recorded.err;
  const RunResult played = run("play " + recording + "\n");
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out, recorded.out);
}

TEST(SessionReplayEnd, aScriptGoesOnFromWhereTheRecordingEnded) {
  // The recording stops at the menu; the script then plays the game on as if it had typed
  // everything itself.
  const std::string recording = path("session.txt");
  ASSERT_EQ(run("record " + recording + "\ninput\ntype 4\n").status, 0);
  const std::string rest = "key Enter\ninput\nkey 5\ninput\nkey Space\niterations 90\n";
  ASSERT_EQ(run("input\ntype 4\n" + rest + outputs("typed")).status, 0);
  const RunResult played = run("play " + recording + "\n" + rest + outputs("played"));
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(outputBytes("played"), outputBytes("typed"));
}

TEST(SessionReplayEnd, aRecordingThatDoesNotFitTheProgramSaysWhereAndStops) {
  const std::string recording = path("session.txt");
  ASSERT_EQ(run("record " + recording + "\ninput\ntype 3\nkey Enter\ninput\nkey 5\ninput\n").status,
            0);
  // Take away the Enter that ends the menu's number: the program then waits in the menu for a
  // key the recording gives only at a later read.
  std::string text = contents(recording);
  const std::size_t enter = text.find(" 13 28\n");
  ASSERT_NE(enter, std::string::npos) << text;
  const std::size_t start = text.rfind('\n', enter) + 1;
  text.erase(start, text.find('\n', enter) + 1 - start);
  writeFile(recording, text);
  const RunResult played = run("play " + recording + "\nstate " + path("state.json") + "\n");
  EXPECT_EQ(played.status, tools::kRunnerFailure);
  EXPECT_NE(played.err.find(recording + ": line "), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("does not fit"), std::string::npos) << played.err;
}

TEST(SessionReplayEnd, aBadRecordingIsReportedWithItsLineAndNothingRuns) {
  const std::string recording = path("bad.txt");
  writeFile(recording, "korvalen-recording 1\nprogram korvalen 1.0.0\nkey 0 0.5 13\nend 0 1\n");
  const std::string state = path("state.json");
  const RunResult played = run("play " + recording + "\nstate " + state + "\n");
  EXPECT_EQ(played.status, tools::kRunnerFailure);
  EXPECT_EQ(played.err, "korvalen-headless: " + recording +
                            ": line 3: a key is CHARACTER SCANCODE, each 0..255\n");
  EXPECT_EQ(played.out, "");
  EXPECT_FALSE(std::ifstream(state).good());
}

TEST(SessionReplayEnd, anUnwritableRecordingIsReportedAndNothingRuns) {
  const std::string state = path("state.json");
  const std::string recording = testing_support::pathBelowAFile(path("plain"), "x.txt");
  const RunResult r = run("record " + recording + "\ninput\nstate " + state + "\n");
  EXPECT_EQ(r.status, tools::kRunnerFailure);
  EXPECT_EQ(r.err, "korvalen-headless: cannot record to \"" + recording + "\": Not a directory\n");
  EXPECT_FALSE(std::ifstream(state).good());
}

}  // namespace
