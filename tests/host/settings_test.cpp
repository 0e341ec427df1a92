/*
 * Checks the arithmetic and the merging of settings, apart from any text or store. Volume is
 * stepped within its range and turned into a gain, and mode names are mapped both ways. Overrides
 * are laid over the kept settings to give those of a run, and only what the player then changes
 * finds its way back to the kept ones. RunSettings joins the last two steps and calls back when
 * there is something new to keep.
 */
#include "host/shell/settings.h"

#include "host/shell/run_settings.h"
#include "tests/support/every_setting_changed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::BorderMode;
using host::ScaleMode;
using host::Settings;

TEST(Settings, volumeStepsByTenAndStaysWithinZeroToHundred) {
  struct Case {
    int volume, steps, expected;
  };
  // A step that would pass an end stops there: 95 and one step up gives 100, not 105, and 5 and
  // one down gives 0. Steps add up before that, so 50 by -3 is 20.
  for (const Case c : {Case{100, 1, 100}, Case{100, -1, 90}, Case{5, -1, 0}, Case{0, -1, 0},
                       Case{95, 1, 100}, Case{0, 1, 10}, Case{50, -3, 20}}) {
    EXPECT_EQ(host::steppedVolume(c.volume, c.steps), c.expected) << c.volume << " by " << c.steps;
  }
}

TEST(Settings, outputGainStepsThreeDecibelsATenFromFullAtHundredToSilentAtZero) {
  struct Case {
    int volume;
    bool muted;
    float gain;
  };
  // The gain is 0.3 dB down for each point below 100: at 20 that is -24 dB, or 10^(-24/20) =
  // 0.0631. Zero leaves the curve, which would still give -30 dB there, and muting gives zero at
  // whatever volume.
  const Case cases[] = {
      {100, false, 1.0f},    {90, false, 0.70795f},  // -3 dB
      {50, false, 0.17783f},                         // -15 dB
      {20, false, 0.06310f},                         // -24 dB
      {10, false, 0.04467f},                         // -27 dB: 0.71 of 20, as 90 is of 100
      {1, false, 0.03273f},                          // -29.7 dB: the least that sounds
      {0, false, 0.0f},      {100, true, 0.0f},     {40, true, 0.0f},
  };
  for (const Case& c : cases) {
    Settings s;
    s.volume = c.volume;
    s.muted = c.muted;
    // The table is rounded to five decimals, which the tolerance allows for.
    EXPECT_NEAR(host::outputGain(s), c.gain, 2e-5f) << c.volume << (c.muted ? " muted" : "");
  }
}

TEST(Settings, modeNamesGoBothWaysAndRejectOthers) {
  for (const ScaleMode m : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
    EXPECT_EQ(host::scaleModeNamed(host::scaleModeName(m)), m);
  }
  for (const BorderMode m : {BorderMode::Colour, BorderMode::Black}) {
    EXPECT_EQ(host::borderModeNamed(host::borderModeName(m)), m);
  }
  // Names must match exactly, in case as well as spelling.
  EXPECT_FALSE(host::scaleModeNamed("Sharp"));
  EXPECT_FALSE(host::scaleModeNamed(""));
  EXPECT_FALSE(host::borderModeNamed("color"));
}

TEST(Settings, overridesReplaceJustTheSettingsTheyGive) {
  const Settings kept = testing_support::everySettingChanged();
  EXPECT_EQ(host::overridden(kept, {}), kept);
  host::SettingsOverrides o;
  o.volume = 90;
  // False counts as a given value here, unlike an override left unset, so it replaces the kept
  // true.
  o.fullscreen = false;
  o.border = BorderMode::Colour;
  Settings expected = kept;
  expected.volume = 90;
  expected.fullscreen = false;
  expected.border = BorderMode::Colour;
  EXPECT_EQ(host::overridden(kept, o), expected);
}

TEST(Settings, playerChangesTakeEachChangedSettingAndNoOther) {
  const Settings defaults;
  const Settings changed = testing_support::everySettingChanged();
  // Every setting on its own: the one changed is taken, the kept ones stay.
  const auto each = {
      +[](Settings& s, const Settings& c) { s.volume = c.volume; },
      +[](Settings& s, const Settings& c) { s.muted = c.muted; },
      +[](Settings& s, const Settings& c) { s.fullscreen = c.fullscreen; },
      +[](Settings& s, const Settings& c) { s.window = c.window; },
      +[](Settings& s, const Settings& c) { s.scale = c.scale; },
      +[](Settings& s, const Settings& c) { s.border = c.border; },
      +[](Settings& s, const Settings& c) { s.pauseOnFocusLoss = c.pauseOnFocusLoss; },
      +[](Settings& s, const Settings& c) { s.recordLastSession = c.recordLastSession; }};
  int field = 0;
  // The unary plus made each lambda a plain function pointer, which gives the list a single
  // element type.
  for (const auto change : each) {
    Settings after = defaults;
    change(after, changed);
    // A field whose changed value equalled the default would show nothing, so that is ruled out
    // first.
    ASSERT_NE(after, defaults) << "field " << field;
    Settings expected = changed;
    change(expected, after);
    EXPECT_EQ(host::withPlayerChanges(changed, defaults, after), expected) << "field " << field;
    ++field;
  }
  // With no difference between before and after, the kept settings come back as they were.
  EXPECT_EQ(host::withPlayerChanges(changed, defaults, defaults), changed);
}

TEST(RunSettings, overridesHoldForTheRunAndOnlyThePlayersChangesAreKept) {
  Settings kept;
  kept.volume = 50;
  host::SettingsOverrides o;
  o.fullscreen = true;
  // Differs from the kept 50, so an overriding value that slipped into the kept settings would be
  // seen.
  o.volume = 100;
  std::vector<Settings> keptCalls;
  host::RunSettings run(kept, o, [&](const Settings& s) { keptCalls.push_back(s); });
  EXPECT_TRUE(run.current().fullscreen);
  EXPECT_EQ(run.current().volume, 100);

  // The player mutes: kept with the kept volume, not the overriding one, and not in full screen.
  Settings now = run.current();
  now.muted = true;
  run.playerChanged(now);
  ASSERT_EQ(keptCalls.size(), 1u);
  EXPECT_TRUE(keptCalls[0].muted);
  EXPECT_EQ(keptCalls[0].volume, 50);
  EXPECT_FALSE(keptCalls[0].fullscreen);
  EXPECT_EQ(run.current(), now);

  // The same settings again keep nothing; the player turning the volume down keeps it.
  run.playerChanged(now);
  EXPECT_EQ(keptCalls.size(), 1u);
  // The run's volume was the overriding 100, so 90 is a change by the player and takes the place
  // of the kept 50.
  now.volume = 90;
  run.playerChanged(now);
  ASSERT_EQ(keptCalls.size(), 2u);
  EXPECT_EQ(keptCalls[1].volume, 90);
  EXPECT_EQ(run.kept(), keptCalls[1]);

  // Leaving the overriding full screen is a change of the run's that the kept settings
  // already hold: nothing to keep.
  now.fullscreen = false;
  run.playerChanged(now);
  EXPECT_EQ(keptCalls.size(), 2u);
}

}  // namespace
