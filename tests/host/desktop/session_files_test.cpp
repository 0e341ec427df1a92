/*
 * Runs prepareSession on real files and looks at its answer, the problem text, the warnings and
 * what is on disk afterwards. A recording the player asked for has to work or the start is
 * refused, while a session that cannot be kept only brings a warning. The tests share one helper,
 * prepare, which gathers the warnings.
 */
#include "host/desktop/session_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

// The session files' preparation in a folder of the test's own.
class SessionFolder : public testing_support::TestFolder {
 protected:
  bool prepare(const host::SessionFiles& files, std::string& problem) {
    // The setup ends with this call, so the tests see only what it leaves on disk.
    host::SessionSetup session;
    return host::prepareSession(
        files, session, [this](const std::string& line) { warnings_.push_back(line); }, problem);
  }
  std::vector<std::string> warnings_;
};

TEST_F(SessionFolder, aRecordingThatIsThereIsNeverWrittenOverUnlessForced) {
  const fs::path best = folder_ / "best game.txt";
  std::ofstream(best, std::ios::binary) << "a great game\n";
  host::SessionFiles files;
  files.recordPath = best;
  files.stateFolder = folder_ / "state";
  std::string problem;
  EXPECT_FALSE(prepare(files, problem));
  EXPECT_EQ(problem, "cannot record to \"" + best.string() +
                         "\": it is there already (--force writes over it)");
  EXPECT_EQ(read(best), "a great game\n");
  // The recording is checked first: were the session kept before that, this folder would be there.
  EXPECT_FALSE(fs::exists(folder_ / "state")) << "a session was kept for a refused start";

  files.replaceRecording = true;
  problem.clear();
  EXPECT_TRUE(prepare(files, problem)) << problem;
  EXPECT_TRUE(read(best).starts_with("korvalen-recording 1\n")) << read(best);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SessionFolder, aNewRecordingAndTheKeptSessionAreBothRecorded) {
  host::SessionFiles files;
  files.recordPath = folder_ / "new.txt";
  files.stateFolder = folder_ / "state";
  std::string problem;
  EXPECT_TRUE(prepare(files, problem)) << problem;
  EXPECT_TRUE(read(files.recordPath).starts_with("korvalen-recording 1\n"));
  EXPECT_TRUE(read(folder_ / "state" / "last-session.txt").starts_with("korvalen-recording 1\n"));
  // The distance to a default iterator, which is the end, counts the folder's entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "state" / "sessions"),
                          fs::directory_iterator()),
            1);
}

TEST_F(SessionFolder, aFileThatCannotBeMadeIsTheProblemAndASessionNotKeptAWarning) {
  host::SessionFiles files;
  files.recordPath = folder_ / "no such folder" / "game.txt";
  std::string problem;
  // The folder of a recording is not made for the player, unlike the state folder.
  EXPECT_FALSE(prepare(files, problem));
  EXPECT_EQ(problem,
            "cannot record to \"" + files.recordPath.string() + "\": No such file or directory");

  std::ofstream(folder_ / "state", std::ios::binary) << "a file where the folder goes";
  files.recordPath.clear();
  files.stateFolder = folder_ / "state";
  problem.clear();
  // An empty recordPath asks for no recording, so nothing is left that could refuse the start.
  EXPECT_TRUE(prepare(files, problem)) << problem;
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(warnings_[0].starts_with("the session is not kept: ")) << warnings_[0];
}

}  // namespace
