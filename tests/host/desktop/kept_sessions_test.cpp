/*
 * Tries out where kept sessions go, what their files are called, which old ones are removed and
 * what a start leaves on disk. The first tests pass plain values to the host functions and compare
 * what comes back. The StateFolder tests go through start(), which begins a session in the test's
 * own folder, writes a text into its open files and closes them; then they look at the names and
 * contents left. Sessions start at one fixed time by default, so a second start meets the first
 * one's name.
 */
#include "host/desktop/kept_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/christmas_evening.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using host::KeptSession;
using host::SessionLimits;
using host::SessionsFolderFile;

using testing_support::christmasEvening;

TEST(KeptSessions, theStateFolderFollowsTheDesktopsRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: no place
  };
  // An absolute XDG value wins over home. A null, empty or relative one is passed over for
  // .local/state below home: "state" with "/home/p" gives /home/p/.local/state/korvalen. With a
  // home that is null or empty as well there is no path.
  for (const Case c : {Case{"/x/state", "/home/p", "/x/state/korvalen"},
                       Case{nullptr, "/home/p", "/home/p/.local/state/korvalen"},
                       Case{"", "/home/p", "/home/p/.local/state/korvalen"},
                       Case{"state", "/home/p", "/home/p/.local/state/korvalen"},
                       Case{nullptr, nullptr, nullptr}, Case{"relative", "", nullptr}}) {
    const auto path = host::stateFolderPath(c.xdg, c.home);
    if (c.expected == nullptr) {
      // The streamed *path is evaluated only when the expectation fails, that is when there is a
      // path, so an empty optional is not dereferenced.
      EXPECT_FALSE(path) << *path;
    } else {
      ASSERT_TRUE(path) << c.expected;
      EXPECT_EQ(path->string(), c.expected);
    }
  }
}

TEST(KeptSessions, aSessionIsNamedByItsStartAndANumberWithinTheSecond) {
  EXPECT_EQ(host::sessionFileName(christmasEvening(), 1), "2026-12-25T21-04-05.txt");
  EXPECT_EQ(host::sessionFileName(christmasEvening(), 2), "2026-12-25T21-04-05-2.txt");
  EXPECT_EQ(host::sessionFileName(christmasEvening(), 12), "2026-12-25T21-04-05-12.txt");
}

TEST(KeptSessions, theOldestGoFirstAndThePlayersOwnFilesStay) {
  struct Case {
    const char* what;
    std::vector<SessionsFolderFile> files;
    SessionLimits limits;
    std::vector<std::string> removed;  // in any order
  };
  // Limits are a count of sessions, then a total of bytes, and the count includes the session
  // about to start: with 3, two old files may stay, so of three one goes and of four two go. In
  // the bytes case 60 fits into 100, 50 more would make 110 and goes, and 30 still stays as it
  // makes 90. By text -10 would sort before -2; by number it is newer than -9.
  const Case cases[] = {
      {"within the limits",
       {{"2026-01-01T10-00-00.txt", 10}, {"2026-01-02T10-00-00.txt", 10}},
       {3, 100},
       {}},
      {"one more than room for the new one",
       {{"2026-01-02T10-00-00.txt", 1},
        {"2026-01-01T10-00-00.txt", 1},
        {"2026-01-03T10-00-00.txt", 1}},
       {3, 100},
       {"2026-01-01T10-00-00.txt"}},
      {"numbers within a second, in their order and not the text's",
       {{"2026-01-01T10-00-00.txt", 1},
        {"2026-01-01T10-00-00-2.txt", 1},
        {"2026-01-01T10-00-00-10.txt", 1},
        {"2026-01-01T10-00-00-9.txt", 1}},
       {3, 100},
       {"2026-01-01T10-00-00.txt", "2026-01-01T10-00-00-2.txt"}},
      {"bytes: each kept while it fits, newest first",
       {{"2026-01-03T10-00-00.txt", 60},
        {"2026-01-02T10-00-00.txt", 50},
        {"2026-01-01T10-00-00.txt", 30}},
       {50, 100},
       {"2026-01-02T10-00-00.txt"}},
      {"names that are not a session's",
       {{"notes.txt", 1'000'000},
        {"2026-01-01T10-00-00.txt.bak", 1},
        {"2026-01-01T10-00-00-1.txt", 1},
        {"2026-01-01T10-00-00-02.txt", 1},
        {"2026-1-01T10-00-00.txt", 1},
        {"2026-01-01 10-00-00.txt", 1},
        {"2026-01-01T10-00-00.txt", 1}},
       {1, 100},
       {"2026-01-01T10-00-00.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> removed = host::sessionsToRemove(c.files, c.limits);
    std::vector<std::string> expected = c.removed;
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected) << c.what;
  }
}

// A state folder of the test's own, and sessions started in it.
class StateFolder : public testing_support::TestFolder {
 protected:
  // A session started at `start`, `text` written into it and closed as the recorder does.
  KeptSession start(const std::string& text, const SessionLimits& limits = {},
                    const std::tm& at = christmasEvening()) {
    auto started = host::startKeptSession(
        folder_, at, [this](const std::string& line) { warnings_.push_back(line); }, limits);
    if (const auto* problem = std::get_if<std::string>(&started)) {
      // ADD_FAILURE and not FAIL: FAIL returns without a value, which does not compile in a
      // function that returns a session.
      ADD_FAILURE() << *problem;
      return {};
    }
    KeptSession session = std::get<KeptSession>(started);
    for (std::FILE* file : {session.file, session.lastSessionCopy}) {
      // The copy is null when last-session.txt is a second name of the session's file, since one
      // write then shows under both, and also when it could not be made at all.
      if (file == nullptr) continue;
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
    // The files are closed by now: tests may compare the pointers with nullptr and use the path,
    // but not write through them.
    return session;
  }
  std::vector<std::string> sessions() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "sessions")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path last() const { return folder_ / "last-session.txt"; }

  std::vector<std::string> warnings_;
};

TEST_F(StateFolder, twoSessionsInOneSecondEachHaveTheirOwnFileAndTheLastIsTheNewest) {
  const KeptSession first = start("first\n");
  const KeptSession second = start("second\n");
  EXPECT_EQ(first.path.filename(), "2026-12-25T21-04-05.txt");
  EXPECT_EQ(second.path.filename(), "2026-12-25T21-04-05-2.txt");
  EXPECT_EQ(sessions(),
            (std::vector<std::string>{"2026-12-25T21-04-05-2.txt", "2026-12-25T21-04-05.txt"}));
  // The first session's file was the last session's too: renewing that name left it whole.
  EXPECT_EQ(read(first.path), "first\n");
  EXPECT_EQ(read(last()), "second\n");
  EXPECT_TRUE(fs::equivalent(last(), second.path)) << "last-session.txt is not a second name";
  EXPECT_EQ(second.lastSessionCopy, nullptr);
  EXPECT_EQ(sessions().size(), 2u) << "a file of the renewal is left";
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StateFolder, olderSessionsAreRemovedAtTheStartAndThePlayersFilesStay) {
  for (const char* name : {"2026-12-20T10-00-00.txt", "2026-12-21T10-00-00.txt",
                           "2026-12-22T10-00-00.txt", "2026-12-23T10-00-00.txt"}) {
    write(folder_ / "sessions" / name, "old\n");
  }
  write(folder_ / "sessions" / "my best.txt", "mine\n");
  // Four old sessions and a limit of 3 that counts the new one leave room for two, so those of the
  // 20th and 21st go. The old files have 4 bytes each, far below 1000, so the count alone decides;
  // my best.txt takes none of the places.
  start("new\n", SessionLimits{3, 1000});
  EXPECT_EQ(sessions(),
            (std::vector<std::string>{"2026-12-22T10-00-00.txt", "2026-12-23T10-00-00.txt",
                                      "2026-12-25T21-04-05.txt", "my best.txt"}));
}

TEST_F(StateFolder, whereNoSecondNameCanBeMadeTheLastSessionIsACopyOrAWarning) {
  // An empty folder in last-session.txt's place cannot be renamed over: it is taken away and
  // the copy made there.
  fs::create_directories(last());
  const KeptSession copied = start("copied\n");
  ASSERT_NE(copied.lastSessionCopy, nullptr);
  EXPECT_EQ(read(last()), "copied\n");
  EXPECT_FALSE(fs::equivalent(last(), copied.path));
  EXPECT_TRUE(warnings_.empty());

  // One that holds a file stays: the session is kept and the player told where.
  fs::remove(last());
  write(last() / "inside.txt", "x");
  const KeptSession kept = start("kept\n");
  // Null again, but this time there is no second name either. Only the warning tells the two cases
  // apart, so it must name the session's own file.
  EXPECT_EQ(kept.lastSessionCopy, nullptr);
  EXPECT_EQ(read(kept.path), "kept\n");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(kept.path.filename().string()), std::string::npos) << warnings_[0];
  EXPECT_EQ(read(last() / "inside.txt"), "x");
}

TEST_F(StateFolder, aStateFolderThatCannotBeMadeIsTheProblem) {
  write(folder_ / "state", "a file where the folder goes");
  const auto started = host::startKeptSession(folder_ / "state", christmasEvening(), [](auto&) {});
  ASSERT_TRUE(std::holds_alternative<std::string>(started));
  EXPECT_NE(std::get<std::string>(started).find("sessions"), std::string::npos)
      << std::get<std::string>(started);
}

}  // namespace
