/*
 * Follows the settings through a real file: the keeper loads them from a store, warns line by line
 * and writes them back on save. The SettingsFolder tests put a file, a folder or nothing in the
 * store's place, load through a keeper and often save again, and let nextRun read the file afresh
 * to see what really lasted. A load leaves the disk as it is; a broken file is put aside only at
 * the first save after it. The remaining tests cover the choice of the path and the store for a
 * desktop without one.
 */
#include "host/desktop/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/shell/settings_keeper.h"
#include "host/shell/settings_text.h"
#include "tests/support/every_setting_changed.h"

namespace {

namespace fs = std::filesystem;
using host::Settings;
using host::SettingsFileStore;
using host::SettingsKeeper;

// A fresh folder for the test, gone afterwards.
class SettingsFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process in the name too: two builds' tests may run at once on one machine.
    folder_ = fs::path(testing::TempDir()) /
              ("settings_file_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
    // Process numbers come round again, so a folder of the same name may be left from a run that
    // broke off before TearDown.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    store_ = SettingsFileStore(file());
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "korvalen" / "settings.toml"; }
  // The keeper of the file, as the window program has it.
  SettingsKeeper keeper() {
    return SettingsKeeper(store_, [this](std::string_view line) { warnings_.emplace_back(line); });
  }
  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // Throws when the folder is not there, so this is for use after a file was written or saved.
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // What the next run reads from the file.
  Settings nextRun() {
    // A new store and keeper, so the result can come only from the disk and not from what the
    // test's keeper remembers.
    SettingsFileStore store(file());
    return SettingsKeeper(store, {}).load();
  }

  fs::path folder_;
  // The path is known only in SetUp, which puts the real store here before a test body runs.
  SettingsFileStore store_{fs::path()};
  std::vector<std::string> warnings_;
};

TEST(SettingsFilePath, followsTheConfigurationFolderOfTheDesktop) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: no place
  };
  // An absolute XDG value is enough by itself, even without a home. A null, empty or relative one
  // falls back to .config below home: "conf" with "/home/p" gives
  // /home/p/.config/korvalen/settings.toml.
  for (const Case c :
       {Case{"/x/conf", "/home/p", "/x/conf/korvalen/settings.toml"},
        Case{nullptr, "/home/p", "/home/p/.config/korvalen/settings.toml"},
        Case{"", "/home/p", "/home/p/.config/korvalen/settings.toml"},
        Case{"conf", "/home/p", "/home/p/.config/korvalen/settings.toml"},
        Case{"/x/conf", nullptr, "/x/conf/korvalen/settings.toml"}, Case{nullptr, nullptr, nullptr},
        Case{"", "", nullptr}, Case{"relative", nullptr, nullptr}}) {
    const auto path = host::settingsFilePath(c.xdg, c.home);
    if (c.expected == nullptr) {
      EXPECT_FALSE(path) << *path;
    } else {
      ASSERT_TRUE(path) << c.expected;
      EXPECT_EQ(path->string(), c.expected);
    }
  }
}

TEST_F(SettingsFolder, noFileYetGivesTheDefaultsQuietly) {
  SettingsKeeper k = keeper();
  EXPECT_EQ(k.load(), Settings{});
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(fs::exists(file().parent_path())) << "loading made the folder";
}

TEST_F(SettingsFolder, savedSettingsAreLoadedByTheNextRun) {
  SettingsKeeper first = keeper();
  first.load();
  ASSERT_TRUE(first.save(testing_support::everySettingChanged()));
  EXPECT_EQ(nextRun(), testing_support::everySettingChanged());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.toml"}) << "a temporary file stayed";
}

TEST_F(SettingsFolder, aSaveReplacesTheFileWholeInsteadOfWritingIntoIt) {
  write(file(), "volume = 10\n");
  // A second name for the old file: written into, it would change too; replaced, it stays.
  const fs::path oldFile = folder_ / "old_settings";
  fs::create_hard_link(file(), oldFile);
  SettingsKeeper k = keeper();
  ASSERT_EQ(k.load().volume, 10);
  Settings s;
  s.volume = 20;
  ASSERT_TRUE(k.save(s));
  EXPECT_EQ(read(oldFile), "volume = 10\n");
  EXPECT_EQ(nextRun().volume, 20);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsFolder, aBadValueCostsOnlyItselfAndTheFileIsCopiedAsideBeforeItIsWrittenAnew) {
  const std::string broken =
      "# my own\nvolume = 150\nfuture = 'kept'\n[window]\nx = 1\ny = 2\nwidth = 800\n"
      "height = 600\n";
  write(file(), broken);
  write(file().string() + ".bad", "an older broken file\n");
  SettingsKeeper k = keeper();
  Settings s = k.load();
  EXPECT_EQ(s.window, (host::WindowPlace{1, 2, 800, 600}));
  EXPECT_EQ(warnings_, std::vector<std::string>{file().string() +
                                                ":2: volume must be a whole number from 0 to "
                                                "100; using the default"});
  EXPECT_EQ(read(file()), broken) << "the file changed before the player changed anything";
  EXPECT_EQ(entries(), (std::vector<std::string>{"settings.toml", "settings.toml.bad"}));

  s.muted = true;
  // The first save after a bad load copies before it writes. settings.toml.bad is taken by the
  // older file, which must survive, so the copy gets the next free name, .bad.1.
  ASSERT_TRUE(k.save(s));
  EXPECT_EQ(read(file().string() + ".bad"), "an older broken file\n");
  EXPECT_EQ(read(file().string() + ".bad.1"), broken);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(warnings_[1],
            file().string() + ": kept as it was in settings.toml.bad.1 before it is written anew");
  EXPECT_EQ(read(file()), host::settingsText(s, broken));
  EXPECT_EQ(nextRun(), s);
  // Later saves write over the good file alone.
  s.volume = 40;
  // The keeper puts the file aside once; a second time would leave a .bad.2 with the good file in
  // it.
  ASSERT_TRUE(k.save(s));
  EXPECT_EQ(entries(), (std::vector<std::string>{"settings.toml", "settings.toml.bad",
                                                 "settings.toml.bad.1"}));
}

TEST_F(SettingsFolder, aFileThatCannotBeReadIsMovedAsideBeforeItIsWrittenAnew) {
  fs::create_directories(file());  // a folder where the file should be
  SettingsKeeper k = keeper();
  EXPECT_EQ(k.load(), Settings{});
  EXPECT_EQ(warnings_, std::vector<std::string>{file().string() +
                                                ": cannot be read (Is a directory); using the "
                                                "defaults"});
  ASSERT_TRUE(k.save(testing_support::everySettingChanged()));
  // Being a folder, it has no text to copy; it is moved whole, which also frees the name for the
  // new file.
  EXPECT_TRUE(fs::is_directory(file().string() + ".bad"));
  EXPECT_EQ(nextRun(), testing_support::everySettingChanged());
}

TEST_F(SettingsFolder, aBrokenFileThatCannotBeKeptAsideIsLeftAloneAndNotWrittenOver) {
  write(file(), "volume = 'loud'\n");
  write(file().string() + ".bad", "");
  // Takes up .bad.1 to .bad.999, which with .bad makes 1000 names. The save finds none free and
  // gives up instead of writing over one of them or over the broken file.
  for (int n = 1; n < 1000; ++n) write(file().string() + ".bad." + std::to_string(n), "");
  SettingsKeeper k = keeper();
  EXPECT_EQ(k.load(), Settings{});
  EXPECT_FALSE(k.save(testing_support::everySettingChanged()));
  EXPECT_FALSE(k.save(Settings{}));
  // One warning is from the load and one from the first save; the second save fails without
  // another.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_TRUE(warnings_[1].starts_with(file().string() + ": cannot be kept aside ("))
      << warnings_[1];
  EXPECT_TRUE(
      warnings_[1].ends_with("; it is left as it is and the settings are not kept in this run"))
      << warnings_[1];
  EXPECT_EQ(read(file()), "volume = 'loud'\n");
}

TEST_F(SettingsFolder, noWritablePlaceWarnsOnceAndThePlayGoesOn) {
  // The configuration folder is a file: nothing can be made inside it.
  write(folder_ / "korvalen", "not a folder\n");
  SettingsKeeper k = keeper();
  EXPECT_EQ(k.load(), Settings{});
  // A path that runs through a regular file counts as no file yet, so the trouble shows only at
  // the save.
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(k.save(testing_support::everySettingChanged()));
  Settings other;
  other.volume = 40;
  // These settings differ from the ones before, so the missing second warning is not owed to a
  // save with nothing to do.
  EXPECT_FALSE(k.save(other));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(warnings_[0].starts_with("cannot keep the settings in " + file().string()))
      << warnings_[0];
  EXPECT_EQ(read(folder_ / "korvalen"), "not a folder\n");
}

TEST(DesktopSettingsStoreWithoutPlace, warnsOnceAndKeepsTheSettingsForTheRunAlone) {
  std::vector<std::string> warnings;
  const auto warn = [&](std::string_view line) { warnings.emplace_back(line); };
  const std::unique_ptr<host::SettingsStore> store = host::desktopSettingsStore(std::nullopt, warn);
  SettingsKeeper k(*store, warn);
  EXPECT_EQ(k.load(), Settings{});
  // With no place at all save still answers true, unlike with a place that cannot be written, and
  // adds no second warning.
  EXPECT_TRUE(k.save(testing_support::everySettingChanged()));
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "no place to keep the settings (neither XDG_CONFIG_HOME nor HOME is "
                          "set); using the defaults"});
}
}  // namespace
