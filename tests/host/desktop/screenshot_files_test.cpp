/*
 * Covers the naming and saving of screenshots and the search for the pictures folder. The naming
 * and folder tests compare plain results; the folder's table feeds in the text of user-dirs.dirs,
 * the variable and the home. The ScreenshotFilesIn tests save through a ScreenshotFiles and read
 * two things together: the value that save or failed returns and the lines gathered in warned.
 */
#include "host/desktop/screenshot_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/pictures_folder.h"
#include "tests/support/christmas_evening.h"
#include "tests/support/test_folder.h"
#include "tests/support/unwritable_path.h"

namespace {

namespace fs = std::filesystem;

using testing_support::christmasEvening;

TEST(ScreenshotFiles, aScreenshotIsNamedByItsTimeAndANumberWithinTheSecond) {
  EXPECT_EQ(host::screenshotFileName(christmasEvening(), 1), "korvalen-2026-12-25T21-04-05.png");
  EXPECT_EQ(host::screenshotFileName(christmasEvening(), 2), "korvalen-2026-12-25T21-04-05-2.png");
}

TEST(PicturesFolder, theFolderUserDirsNamesAsXdgUserDirReadsIt) {
  struct Case {
    const char* userDirs;        // nullptr: no user-dirs.dirs
    const char* xdgPicturesDir;  // the variable's value, nullptr: not set
    const char* home;
    const char* expected;  // nullptr: no place
  };
  // Lines are taken as text and nothing in them is run. A value counts when it is quoted and
  // starts with a slash, or with $HOME followed by a slash or the closing quote; so $HOMEPAGE/x is
  // passed over and the variable's /srv/env is used. A relative variable is passed over too, which
  // leaves Pictures below home. Without an absolute home there is no folder, even where the file
  // names /srv/pictures.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "/home/p", "/home/p/Bilder"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Pics\"\n"
       "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
       nullptr, "/home/p", "/home/p/Pics"},
      {"XDG_PICTURES_DIR=\"/srv/pictures\"", nullptr, "/home/p", "/srv/pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", nullptr, "/home/p", "/home/p"},  // turned off: home
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" \\$Pictures\"\n", nullptr, "/home/p",
       "/home/p/My \"Best\" $Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", nullptr, "/home/p",
       "/home/p/B"},  // the last line holds
      {"XDG_PICTURES_DIR=\"/tmp/$(touch x)\"\n", nullptr, "/home/p", "/tmp/$(touch x)"},  // data
      // Forms not allowed are passed by: the variable, else ~/Pictures.
      {"XDG_PICTURES_DIR=\"Pictures\"\n", nullptr, "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"$(touch x)\"\n", nullptr, "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", "/srv/env", "/home/p", "/srv/env"},
      {"XDG_PICTURES_DIRS=\"/elsewhere\"\n", nullptr, "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=/unquoted\n", nullptr, "/home/p", "/home/p/Pictures"},
      {nullptr, "/srv/env", "/home/p", "/srv/env"},
      {nullptr, "relative", "/home/p", "/home/p/Pictures"},
      {nullptr, nullptr, "/home/p", "/home/p/Pictures"},
      {"XDG_PICTURES_DIR=\"/srv/pictures\"\n", nullptr, nullptr, nullptr},  // no home
      {nullptr, nullptr, "relative", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> userDirs =
        c.userDirs != nullptr ? std::optional<std::string_view>(c.userDirs) : std::nullopt;
    const std::optional<fs::path> folder =
        host::picturesFolderPath(userDirs, c.xdgPicturesDir, c.home);
    const std::string where = c.userDirs != nullptr ? c.userDirs : "(no file)";
    if (c.expected == nullptr) {
      EXPECT_FALSE(folder) << where;
    } else {
      ASSERT_TRUE(folder) << where;
      EXPECT_EQ(folder->string(), c.expected) << where;
    }
  }
}

class ScreenshotFilesIn : public testing_support::TestFolder {
 protected:
  // The callback holds this, so a ScreenshotFiles made here must not outlive the fixture; the
  // tests keep it as a local of their body.
  host::ScreenshotFiles files(const fs::path& folder) {
    return host::ScreenshotFiles(folder,
                                 [this](const std::string& line) { warned.push_back(line); });
  }
  std::vector<std::string> warned;
};

TEST_F(ScreenshotFilesIn, aScreenshotGoesIntoItsFolderMadeForItAndNeverOverAFileThatIsThere) {
  const fs::path folder = folder_ / "Pictures" / "korvalen";
  host::ScreenshotFiles shots = files(folder);
  EXPECT_EQ(shots.save("first", christmasEvening()), true);
  EXPECT_EQ(read(folder / "korvalen-2026-12-25T21-04-05.png"), "first");
  // The player's own file of the next name stays as it is.
  write(folder / "korvalen-2026-12-25T21-04-05-2.png", "mine");
  // The same second again: number 1 is taken by the first shot and 2 by the player's file, so the
  // save goes on to 3.
  EXPECT_EQ(shots.save("second", christmasEvening()), true);
  EXPECT_EQ(read(folder / "korvalen-2026-12-25T21-04-05.png"), "first");
  EXPECT_EQ(read(folder / "korvalen-2026-12-25T21-04-05-2.png"), "mine");
  EXPECT_EQ(read(folder / "korvalen-2026-12-25T21-04-05-3.png"), "second");
  EXPECT_TRUE(warned.empty());
}

TEST_F(ScreenshotFilesIn, aFailureIsToldOnceUntilAScreenshotIsSavedAgain) {
  const std::string blocker = (folder_ / "Pictures").string();
  const fs::path folder = testing_support::pathBelowAFile(blocker, "korvalen");
  host::ScreenshotFiles shots = files(folder);
  // save answers in three ways: true for a saved file, false for a failure that was just told, and
  // nullopt for one that stays quiet because an earlier one was told. failed shares that state, so
  // a failure told by save keeps it quiet too.
  EXPECT_EQ(shots.save("png", christmasEvening()), false);
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_NE(warned[0].find(folder.string()), std::string::npos) << warned[0];
  EXPECT_EQ(shots.save("png", christmasEvening()), std::nullopt) << "told already";
  EXPECT_EQ(shots.failed("the encoder gave up"), std::nullopt);
  EXPECT_EQ(warned.size(), 1u);

  fs::remove(blocker);
  // This success is what ends the silence; without it the failed call below would give nullopt.
  EXPECT_EQ(shots.save("png", christmasEvening()), true);
  // Pictures is a folder with a screenshot below it by now, so a plain remove would not do.
  fs::remove_all(blocker);
  write(blocker, "");
  EXPECT_EQ(shots.failed("the encoder gave up"), false) << "a new failure after a save";
  EXPECT_EQ(warned.size(), 2u);
}

TEST_F(ScreenshotFilesIn, noPlaceForScreenshotsIsAFailureToldOnce) {
  host::ScreenshotFiles shots(std::nullopt,
                              [this](const std::string& line) { warned.push_back(line); });
  EXPECT_EQ(shots.save("png", christmasEvening()), false);
  EXPECT_EQ(shots.save("png", christmasEvening()), std::nullopt);
  EXPECT_EQ(warned.size(), 1u);
}

}  // namespace
