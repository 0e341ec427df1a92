#include "host/desktop/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/every_setting_changed.h"

namespace {

namespace fs = std::filesystem;
using host::BorderMode;
using host::ScaleMode;
using host::Settings;
using host::SettingsFile;
using host::SettingsTextProblem;

// A fresh folder for the test, gone afterwards.
class SettingsFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The process in the name too: two builds' tests may run at once on one machine.
    folder_ = fs::path(testing::TempDir()) /
              ("settings_file_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "korvalen" / "settings.toml"; }
  SettingsFile settingsFile() {
    return SettingsFile(file(), [this](std::string_view line) { warnings_.emplace_back(line); });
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
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  std::vector<std::string> warnings_;
};

TEST(SettingsFilePath, followsTheConfigurationFolderOfTheDesktop) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: no place
  };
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

TEST(SettingsText, roundTripsEverySetting) {
  for (const Settings& s : {Settings{}, testing_support::everySettingChanged()}) {
    const auto read = host::readSettingsText(host::settingsText(s, ""));
    ASSERT_TRUE(std::holds_alternative<Settings>(read)) << std::get<SettingsTextProblem>(read).what;
    EXPECT_EQ(std::get<Settings>(read), s);
  }
}

TEST(SettingsText, readsTheDocumentedKeysAndKeepsDefaultsForMissingOnes) {
  const auto read = host::readSettingsText(
      "# r\u00e9glages\nvolume = 70\nscale = \"smooth\"\nborder = \"black\"\nfuture_key = [1, 2]\n"
      "[window]\nx = 10\ny = 20\nwidth = 640\nheight = 480\nz = 3\n[later]\nthing = true\n");
  ASSERT_TRUE(std::holds_alternative<Settings>(read)) << std::get<SettingsTextProblem>(read).what;
  Settings expected;
  expected.volume = 70;
  expected.scale = ScaleMode::Smooth;
  expected.border = BorderMode::Black;
  expected.window = host::WindowPlace{10, 20, 640, 480};
  EXPECT_EQ(std::get<Settings>(read), expected);
}

TEST(SettingsText, aValueItsKeyCannotTakeIsAProblemOnItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* what;
  };
  for (const Case c : {
           Case{"muted = false\nvolume = 101\n", 2, "volume must be a whole number from 0 to 100"},
           Case{"volume = -1", 1, "volume must be a whole number from 0 to 100"},
           Case{"volume = 50.0", 1, "volume must be a whole number from 0 to 100"},
           Case{"volume = \"50\"", 1, "volume must be a whole number from 0 to 100"},
           Case{"\n\nmuted = 1", 3, "muted must be true or false"},
           Case{"fullscreen = \"yes\"", 1, "fullscreen must be true or false"},
           Case{"pause_on_focus_loss = 0", 1, "pause_on_focus_loss must be true or false"},
           Case{"record_last_session = []", 1, "record_last_session must be true or false"},
           Case{"scale = \"blurry\"", 1, "scale must be \"sharp\", \"integer\" or \"smooth\""},
           Case{"border = \"color\"", 1, "border must be \"colour\" or \"black\""},
           Case{"window = 3", 1, "window must be a table of x, y, width and height"},
           Case{"[window]\nx = 1\ny = 2\nwidth = 3\n", 1, "window.height is missing"},
           Case{"[window]\nx = 1\ny = 2\nwidth = 0\nheight = 4\n", 4,
                "window.width must be a whole number from 1 to 2147483647"},
           // Characters the TOML library cannot be trusted with are refused before it reads them.
           Case{"volume = 10\n\u00e9 = 1\n", 2,
                "a character other than ASCII outside a comment line"},
           Case{"s = \"\"\"\\\n\u00a7\"\"\"\n", 2,
                "a character other than ASCII outside a comment line"},
           Case{"s = \"\"\"\n# caf\u00e9\n\"\"\"\n", 2,
                "a character other than ASCII outside a comment line"},
           Case{"[window]\nx = 4294967296\ny = 2\nwidth = 3\nheight = 4\n", 2,
                "window.x must be a whole number from -2147483648 to 2147483647"},
       }) {
    const auto read = host::readSettingsText(c.text);
    ASSERT_TRUE(std::holds_alternative<SettingsTextProblem>(read)) << c.text;
    EXPECT_EQ(std::get<SettingsTextProblem>(read).line, c.line) << c.text;
    EXPECT_EQ(std::get<SettingsTextProblem>(read).what, c.what) << c.text;
  }
}

TEST(SettingsText, aTextThatIsNotTomlIsAProblemOnTheLineWhereItBreaks) {
  for (const auto& [text, line] :
       {std::pair{"volume = 10\nscale = \"sharp\n", 2}, std::pair{"volume = 10\nvolume = 20\n", 2},
        std::pair{"\n\n\n[window\n", 4}}) {
    const auto read = host::readSettingsText(text);
    ASSERT_TRUE(std::holds_alternative<SettingsTextProblem>(read)) << text;
    EXPECT_EQ(std::get<SettingsTextProblem>(read).line, line) << text;
    EXPECT_FALSE(std::get<SettingsTextProblem>(read).what.empty());
  }
}

TEST(SettingsText, keysThisVersionDoesNotKnowSurviveAWrite) {
  const std::string previous =
      "future_key = \"kept\"\nvolume = 10\n[window]\nx = 1\ny = 2\nwidth = 3\nheight = 4\n"
      "monitor = 2\n";
  Settings s;
  s.volume = 80;
  s.window = host::WindowPlace{5, 6, 700, 500};
  const std::string text = host::settingsText(s, previous);
  EXPECT_NE(text.find("future_key = 'kept'"), std::string::npos) << text;
  EXPECT_NE(text.find("monitor = 2"), std::string::npos) << text;
  const auto read = host::readSettingsText(text);
  ASSERT_TRUE(std::holds_alternative<Settings>(read)) << text;
  EXPECT_EQ(std::get<Settings>(read), s);
}

TEST_F(SettingsFolder, noFileYetGivesTheDefaultsQuietly) {
  SettingsFile f = settingsFile();
  EXPECT_EQ(f.load(), Settings{});
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(fs::exists(file().parent_path())) << "loading made the folder";
}

TEST_F(SettingsFolder, savedSettingsAreLoadedByTheNextRun) {
  SettingsFile first = settingsFile();
  first.load();
  ASSERT_TRUE(first.save(testing_support::everySettingChanged()));
  SettingsFile next = settingsFile();
  EXPECT_EQ(next.load(), testing_support::everySettingChanged());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.toml"}) << "a temporary file stayed";
}

TEST_F(SettingsFolder, aSaveReplacesTheFileWholeInsteadOfWritingIntoIt) {
  write(file(), "volume = 10\n");
  // A second name for the old file: written into, it would change too; replaced, it stays.
  const fs::path oldFile = folder_ / "old_settings";
  fs::create_hard_link(file(), oldFile);
  SettingsFile f = settingsFile();
  ASSERT_EQ(f.load().volume, 10);
  Settings s;
  s.volume = 20;
  ASSERT_TRUE(f.save(s));
  EXPECT_EQ(read(oldFile), "volume = 10\n");
  EXPECT_EQ(SettingsFile(file(), {}).load().volume, 20);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.toml"});
}

TEST_F(SettingsFolder, aBrokenFileWarnsOnceGivesTheDefaultsAndIsMovedAsideNeverOverwritten) {
  const std::string broken = "volume = 60\nscale = \"blurry\"\n";
  write(file(), broken);
  write(file().string() + ".bad", "an older broken file\n");
  SettingsFile f = settingsFile();
  EXPECT_EQ(f.load(), Settings{});
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], file().string() +
                              ":2: scale must be \"sharp\", \"integer\" or \"smooth\"; using the "
                              "defaults (the file is now settings.toml.bad.1)");
  EXPECT_EQ(read(file().string() + ".bad"), "an older broken file\n");
  EXPECT_EQ(read(file().string() + ".bad.1"), broken);
  EXPECT_FALSE(fs::exists(file()));
  // The player's next change makes a new file beside the ones moved aside.
  ASSERT_TRUE(f.save(testing_support::everySettingChanged()));
  EXPECT_EQ(SettingsFile(file(), {}).load(), testing_support::everySettingChanged());
  EXPECT_EQ(read(file().string() + ".bad.1"), broken);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SettingsFolder, aFileThatCannotBeReadIsMovedAside) {
  fs::create_directories(file());  // a folder where the file should be
  SettingsFile f = settingsFile();
  EXPECT_EQ(f.load(), Settings{});
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], file().string() +
                              ": cannot be read (Is a directory); using the defaults (the file "
                              "is now settings.toml.bad)");
  EXPECT_TRUE(fs::is_directory(file().string() + ".bad"));
}

TEST_F(SettingsFolder, aBrokenFileThatCannotBeMovedAsideIsLeftAloneAndNotWrittenOver) {
  write(file(), "volume = 'loud'\n");
  write(file().string() + ".bad", "");
  for (int n = 1; n < 1000; ++n) write(file().string() + ".bad." + std::to_string(n), "");
  SettingsFile f = settingsFile();
  EXPECT_EQ(f.load(), Settings{});
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("could not be moved aside"), std::string::npos) << warnings_[0];
  EXPECT_FALSE(f.save(testing_support::everySettingChanged()));
  EXPECT_EQ(read(file()), "volume = 'loud'\n");
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SettingsFolder, noWritablePlaceWarnsOnceAndThePlayGoesOn) {
  // The configuration folder is a file: nothing can be made inside it.
  write(folder_ / "korvalen", "not a folder\n");
  SettingsFile f = settingsFile();
  EXPECT_EQ(f.load(), Settings{});
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(f.save(testing_support::everySettingChanged()));
  Settings other;
  other.volume = 40;
  EXPECT_FALSE(f.save(other));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].rfind("cannot keep the settings in " + file().string(), 0), 0u)
      << warnings_[0];
  EXPECT_EQ(read(folder_ / "korvalen"), "not a folder\n");
}

TEST(SettingsFileWithoutPlace, warnsOnceAndKeepsNothing) {
  std::vector<std::string> warnings;
  SettingsFile f(std::nullopt, [&](std::string_view line) { warnings.emplace_back(line); });
  EXPECT_EQ(f.load(), Settings{});
  EXPECT_FALSE(f.save(testing_support::everySettingChanged()));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "no place to keep the settings (neither XDG_CONFIG_HOME nor HOME is set); using the "
            "defaults");
}

}  // namespace
