/*
 * Runs short scripts against a fake program and checks the exit status, both output streams and
 * the files that the scripts write. Control passes back and forth: a script types keys, then lets
 * the program run until an iteration count, a time or a key wait is reached, and goes on with its
 * next command while the program stands still. The state files show how far the program had come
 * at that point.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "machine/services/services.h"
#include "machine/system/fatal_error.h"
#include "tests/support/unwritable_path.h"
#include "tools/headless/script_runner.h"

namespace {

// A stand-in for the program that calls the services the way the game does: a menu that reads
// digits up to Enter into enemyPower, a main loop that moves the cursor with the arrows and
// sounds a tone on "t", left with "q", and an end screen that ends the program on "n" and
// returns 3 on "x".
int fakeProgram(core::GameState& game, machine::Services& io) {
  // A ProgramExit thrown out of a service call leaves whichever loop is running and becomes the
  // return value below.
  try {
    for (;;) {
      const machine::KeyString key = io.keyboard.waitForKey();
      if (key == "\r") break;
      if (key.size() == 1 && key.last() >= '0' && key.last() <= '9') {
        // Digits are taken in one at a time: 4 and then 2 give 4 * 10 + 2 = 42.
        game.enemyPower = static_cast<std::int16_t>(game.enemyPower * 10 + (key.last() - '0'));
      }
    }
    for (bool playing = true; playing;) {
      // `iterations` stops the program here, before the key of this turn is polled, so a key typed
      // during the stop is still seen in the same turn.
      io.system.mainLoopHead();
      const machine::KeyString key = io.keyboard.pollKey();
      // An arrow key is two characters, a zero and its scan code, where H is 72 (up) and P is 80
      // (down). The length 2 must be given, since a view made from the plain literal would end at
      // the zero and be empty.
      if (key == std::string_view("\0H", 2)) game.nextCursorY -= 10;
      if (key == std::string_view("\0P", 2)) game.nextCursorY += 10;
      if (key == "t") io.sound.tone(440, 1);
      if (key == "q") playing = false;
      io.keyboard.flushKeyboard();
      io.system.endIteration();
    }
    for (;;) {
      const machine::KeyString key = io.keyboard.waitForKey();
      if (key == "n") io.system.endProgram();
      // Returning directly gives a status other than 0 and covers the way out that does not go
      // through endProgram.
      if (key == "x") return 3;
    }
  } catch (const machine::ProgramExit& exit) {
    return exit.status;
  }
}

// For scripts that must finish without starting the program. No test expects status 9, so a start
// shows there too.
int programThatMustNotRun(core::GameState&, machine::Services&) {
  ADD_FAILURE() << "the program ran";
  return 9;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

RunResult run(const std::string& script, tools::Program program = fakeProgram) {
  std::ostringstream out, err;
  RunResult result;
  result.status = tools::runScriptText(script, program, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// The running test's name goes into the path, so this may be called only inside a test. The same
// `name` gives the same file again within one test.
std::string path(const std::string& name) {
  return testing::TempDir() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + name;
}

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of a top-level field of a state file: `"name": <value>` up to the end of its line.
std::string field(const std::string& json, const std::string& name) {
  // The line break and the two blanks tie the match to the top level; a field of the same name
  // that is indented deeper is passed over.
  const std::string key = "\n  \"" + name + "\": ";
  const std::size_t at = json.find(key);
  if (at == std::string::npos) return "(missing)";
  const std::size_t start = at + key.size();
  std::string value = json.substr(start, json.find('\n', start) - start);
  // Drops the comma before the next field, so that the last field and the others read alike.
  if (!value.empty() && value.back() == ',') value.pop_back();
  return value;
}

TEST(ScriptRunner, leadingKeysAreTypedBeforeTheProgramStarts) {
  const std::string state = path("state.json");
  // `iterations 0` is the first command that needs the program, so all three keys are in the
  // buffer when it starts. The menu reads 42 and Enter, and the program stops at its first loop
  // head with no iteration done.
  const RunResult r = run("type 42\nkey Enter\niterations 0\nstate " + state + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string json = contents(state);
  EXPECT_EQ(field(json, "enemyPower"), "42");
  EXPECT_EQ(field(json, "iteration"), "0");
  EXPECT_EQ(field(json, "waiting"), "false");
}

TEST(ScriptRunner, iterationsStopAtTheLoopHeadAfterThatManyMore) {
  const std::string first = path("first.json");
  const std::string second = path("second.json");
  // The first `iterations 0` only takes the program through the menu to the loop head. The counts
  // are relative: 5 more, then 1 more, make 6.
  const RunResult r = run("type 1\nkey Enter\niterations 0\niterations 5\nstate " + first +
                          "\nkey Down\niterations 1\niterations 0\nstate " + second + "\n");
  EXPECT_EQ(r.status, 0);
  const std::string a = contents(first);
  EXPECT_EQ(field(a, "iteration"), "5");
  // Five iterations paced at 60 a second.
  EXPECT_EQ(field(a, "time"), "0.083333334");
  const std::string b = contents(second);
  EXPECT_EQ(field(b, "iteration"), "6");  // iterations 0 right at the head changes nothing
  EXPECT_EQ(field(b, "nextCursorY"), "10");
}

TEST(ScriptRunner, inputRunsUntilTheProgramWaitsWithTheBufferEmpty) {
  const std::string state = path("state.json");
  // There is no Enter, so the menu takes both digits and waits again. `input` must not stop at the
  // first wait, while a key is still in the buffer.
  const RunResult r = run("type 12\ninput\nstate " + state + "\n");
  EXPECT_EQ(r.status, 0);
  const std::string json = contents(state);
  EXPECT_EQ(field(json, "enemyPower"), "12");
  EXPECT_EQ(field(json, "waiting"), "true");
  EXPECT_EQ(field(json, "iteration"), "0");
}

TEST(ScriptRunner, aCommandThatCannotFinishInAKeyWaitSaysSoAndTheNextRuns) {
  const std::string state = path("state.json");
  const RunResult r =
      run("iterations 3\n# the menu waits\ntype 7\nkey Enter\niterations 2\nstate " + state + "\n");
  EXPECT_EQ(r.status, 0);
  // Only a key could move the menu on, so `iterations 3` gives up. That is a message and not a
  // failure: the status stays 0, and the later commands get the program out of the menu.
  EXPECT_EQ(r.err, "korvalen-headless: line 1: the program waits for a key\n");
  const std::string json = contents(state);
  EXPECT_EQ(field(json, "enemyPower"), "7");
  EXPECT_EQ(field(json, "iteration"), "2");
}

TEST(ScriptRunner, secondsInAKeyWaitMoveTheClockOnAndWhileRunningLetTheLoopTurn) {
  const std::string waiting = path("waiting.json");
  const std::string running = path("running.json");
  // The `time` field counts from the start of the run, whatever `clock` was set to: 2.5 s pass in
  // the menu, and one more second in the loop makes 3.5.
  const RunResult r = run("clock 12:00:59.62\ninput\nseconds 2.5\nstate " + waiting +
                          "\nkey Enter\nseconds 1\nstate " + running + "\n");
  EXPECT_EQ(r.status, 0);
  const std::string a = contents(waiting);
  EXPECT_EQ(field(a, "time"), "2.5");
  EXPECT_EQ(field(a, "waiting"), "true");
  const std::string b = contents(running);
  EXPECT_EQ(field(b, "waiting"), "false");
  // One second of iterations at 60 a second, stopped at the first wait that reaches it.
  EXPECT_EQ(field(b, "iteration"), "60");
  EXPECT_EQ(field(b, "time"), "3.5");
}

TEST(ScriptRunner, theProgramsEndGivesItsExitStatus) {
  // After q the program waits on its end screen; the last `input` lets it read n and end, which
  // prints the status line.
  const RunResult ended = run("key Enter\niterations 2\nkey q\ninput\nkey n\ninput\n");
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.out, "korvalen-headless: exit status 0\n");
  const RunResult other =
      run("key Enter\niterations 2\nkey q\ninput\nkey x\ninput\nstate never.json\n");
  // The commands left after the program's end add no message and leave its status, 3, as it is.
  EXPECT_EQ(other.status, 3);
  EXPECT_EQ(other.out, "korvalen-headless: exit status 3\n");
  EXPECT_EQ(other.err, "");
}

TEST(ScriptRunner, theScriptsEndStopsTheProgramWithStatusZero) {
  const RunResult r = run("key Enter\niterations 10\n");
  EXPECT_EQ(r.status, 0);
  // The status line belongs to a program that ends by itself; this one was stopped in its main
  // loop, so nothing is printed.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(ScriptRunner, aScriptOfOnlyImmediateCommandsNeverStartsTheProgram) {
  const std::string state = path("state.json");
  // A state file can be written before any start and then shows time and iteration at 0.
  const RunResult r = run("clock 08:30:00.00\nkey Y\nstate " + state + "\n", programThatMustNotRun);
  EXPECT_EQ(r.status, 0);
  const std::string json = contents(state);
  EXPECT_EQ(field(json, "time"), "0");
  EXPECT_EQ(field(json, "iteration"), "0");
}

TEST(ScriptRunner, aBadLineIsReportedAndNothingRuns) {
  const std::string state = path("state.json");
  // The bad line stands last, so this shows that the whole script is parsed before even an
  // immediate command such as `state` is carried out.
  const RunResult r = run("state " + state + "\nkey Enter\nfly\n", programThatMustNotRun);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "korvalen-headless: line 3: unknown command \"fly\"\n");
  EXPECT_FALSE(std::ifstream(state).good()) << "nothing was written";
}

TEST(ScriptRunner, anOutputThatCannotBeWrittenFailsTheRun) {
  const std::string state = testing_support::pathBelowAFile(path("plain"), "s.json");
  // Here the write fails before the program has started; in the second run it fails while the
  // program is stopped between iterations. Both must end with status 2.
  const RunResult before = run("state " + state + "\n", programThatMustNotRun);
  EXPECT_EQ(before.status, 2);
  EXPECT_EQ(before.err,
            "korvalen-headless: line 1: cannot write \"" + state + "\": Not a directory\n");
  const std::string screen = testing_support::pathBelowAFile(path("plain"), "s.png");
  const RunResult during = run("key Enter\niterations 3\nscreen " + screen + "\niterations 3\n");
  EXPECT_EQ(during.status, 2);
  EXPECT_NE(during.err.find("line 3: cannot write"), std::string::npos) << during.err;
  EXPECT_EQ(during.out, "");
}

TEST(ScriptRunner, keysTypedIntoAFullBufferAreDroppedAndSaid) {
  // The text has 19 characters and nothing runs to take keys out, so 15 fit and 4 are dropped. The
  // run still counts as a success.
  const RunResult r = run("type 0123456789012345678\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "korvalen-headless: line 1: the keyboard buffer is full: 4 keys were dropped\n");
}

TEST(ScriptRunner, theSoundLogHoldsEveryEntryWithItsQueuedAndStartedTimes) {
  const std::string csv = path("sound.csv");
  const RunResult r =
      run("key Enter\niterations 1\nkey t\niterations 1\nkey t\niterations 1\nsound " + csv + "\n");
  EXPECT_EQ(r.status, 0);
  std::istringstream lines(contents(csv));
  std::string header, first, second, extra;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(header, "queued,started,frequency,units");
  // Queued in the second iteration, at 1/60 s (rounded up to the nanosecond); a foreground
  // tone starts as it is queued, at the speaker's frame 800, 800 / 48000 s.
  EXPECT_EQ(first, "0.016666667,0.016666667,440,32") << first;
  // The second find starts behind the first comma, so the two times are cut off and only the
  // frequency and units of the second tone are compared.
  EXPECT_EQ(second.substr(second.find(',', second.find(',') + 1)), ",440,32");
  EXPECT_FALSE(std::getline(lines, extra));
}

TEST(ScriptRunner, theSameScriptWritesTheSameBytes) {
  // Both runs share one process, so anything the first left behind that changes the output would
  // show in the second.
  std::string outputs[2];
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    const RunResult r =
        run("clock 23:59:59.99\ntype 5\nkey Enter\niterations 3\nkey t\nkey Up\n"
            "seconds 0.5\nstate " +
            path(n + ".json") + "\nscreen " + path(n + ".png") + "\nscreen " + path(n + ".pgm") +
            "\nsound " + path(n + ".csv") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* ext : {".json", ".png", ".pgm", ".csv"}) {
      outputs[i] += contents(path(n + ext));
      // The separator marks where each file ends; without it, bytes moved from one file's end to
      // the next one's start would go unnoticed.
      outputs[i] += '|';
    }
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
