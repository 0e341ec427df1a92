/*
 * Checks loading and saving of settings through a store held in memory, which shows the text and
 * the copies put aside without a disk. A load warns of bad lines but writes nothing; the first
 * save after it puts the bad text aside and then rewrites it. The warnings gather in the fixture,
 * where the tests count them.
 */
#include "host/shell/settings_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/memory_settings_store.h"
#include "host/shell/settings_text.h"
#include "tests/support/every_setting_changed.h"

namespace {

using host::MemorySettingsStore;
using host::Settings;
using host::SettingsKeeper;

class Keeper : public testing::Test {
 protected:
  SettingsKeeper keeperOf(MemorySettingsStore& store) {
    // Copies each warning, since the view it comes in need not outlive the call. The callback
    // holds the fixture's this, so a keeper must not outlive its test.
    return SettingsKeeper(store, [this](std::string_view line) { warnings_.emplace_back(line); });
  }
  std::vector<std::string> warnings_;
};

TEST_F(Keeper, nothingKeptYetGivesTheDefaultsQuietlyAndTheFirstSaveWritesANewText) {
  MemorySettingsStore store("kept");
  SettingsKeeper keeper = keeperOf(store);
  EXPECT_EQ(keeper.load(), Settings{});
  ASSERT_TRUE(keeper.save(testing_support::everySettingChanged()));
  EXPECT_EQ(store.text(), host::settingsText(testing_support::everySettingChanged(), ""));
  EXPECT_TRUE(store.asides().empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Keeper, eachBadLineWarnsOnceAndTheTextIsKeptAsideBeforeItIsFirstWrittenAnew) {
  const std::string text =
      "# mine\nvolume = 150\nscale = 'blurry'\nborder = \"black\"\nfuture = 1\n= =\n";
  MemorySettingsStore store("kept", text);
  SettingsKeeper keeper = keeperOf(store);
  const Settings loaded = keeper.load();
  EXPECT_EQ(loaded.border, host::BorderMode::Black);
  ASSERT_EQ(warnings_.size(), 3u);
  EXPECT_EQ(warnings_[0], "kept:2: volume must be a whole number from 0 to 100; using the default");
  EXPECT_TRUE(warnings_[1].starts_with("kept:3: scale must be")) << warnings_[1];
  EXPECT_TRUE(warnings_[2].starts_with("kept:6: ")) << warnings_[2];
  EXPECT_TRUE(warnings_[2].ends_with("; the line is left out")) << warnings_[2];
  EXPECT_EQ(store.text(), text) << "loading wrote";

  Settings changed = loaded;
  changed.muted = true;
  ASSERT_TRUE(keeper.save(changed));
  EXPECT_EQ(store.asides(), std::vector<std::string>{text});
  ASSERT_EQ(warnings_.size(), 4u);
  EXPECT_EQ(warnings_[3], "kept: kept as it was in kept.bad before it is written anew");
  EXPECT_EQ(store.text(), host::settingsText(changed, text));
  // The bad values were loaded as defaults, so the rewrite puts those in their lines.
  EXPECT_TRUE(store.text()->starts_with("# mine\nvolume = 100\nscale = \"sharp\"\n"))
      << *store.text();

  // The first save already put the bad text aside, so this one adds neither a copy nor a warning.
  changed.volume = 40;
  ASSERT_TRUE(keeper.save(changed));
  EXPECT_EQ(store.asides().size(), 1u) << "kept aside a second time";
  EXPECT_EQ(warnings_.size(), 4u);
  EXPECT_EQ(SettingsKeeper(store, {}).load(), changed);
}

TEST_F(Keeper, aCleanTextIsNeverKeptAsideAndUnchangedSettingsLeaveItAsItIs) {
  const std::string text = host::settingsText(testing_support::everySettingChanged(), "");
  MemorySettingsStore store("kept", "# mine\n" + text);
  SettingsKeeper keeper = keeperOf(store);
  ASSERT_TRUE(keeper.save(keeper.load()));
  EXPECT_EQ(store.text(), "# mine\n" + text);
  EXPECT_TRUE(store.asides().empty());
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
