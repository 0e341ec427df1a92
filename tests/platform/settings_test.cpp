/*
 * Checks the arithmetic and name lookups of the settings: volume steps are clamped, muting
 * overrides the volume, and each mode's name leads back to that mode.
 */
#include "platform/system/settings.h"

#include <gtest/gtest.h>

namespace {

using platform::BorderMode;
using platform::ScaleMode;
using platform::Settings;

TEST(Settings, volumeStepsByTenAndStaysWithinZeroToHundred) {
  struct Case {
    int volume, steps, expected;
  };
  // A step is 10, clamped at both ends: 95 + 10 stops at 100 and 5 - 10 at 0.
  for (const Case c : {Case{100, 1, 100}, Case{100, -1, 90}, Case{5, -1, 0}, Case{0, -1, 0},
                       Case{95, 1, 100}, Case{0, 1, 10}, Case{50, -3, 20}}) {
    EXPECT_EQ(platform::steppedVolume(c.volume, c.steps), c.expected)
        << c.volume << " by " << c.steps;
  }
}

TEST(Settings, outputGainIsTheVolumeShareAndSilentWhenMuted) {
  Settings s;
  // Fresh settings have full volume and are not muted.
  EXPECT_EQ(platform::outputGain(s), 1.0f);
  s.volume = 40;
  EXPECT_FLOAT_EQ(platform::outputGain(s), 0.4f);
  s.muted = true;
  EXPECT_EQ(platform::outputGain(s), 0.0f);
}

TEST(Settings, modeNamesGoBothWaysAndRejectOthers) {
  for (const ScaleMode m : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
    EXPECT_EQ(platform::scaleModeNamed(platform::scaleModeName(m)), m);
  }
  for (const BorderMode m : {BorderMode::Colour, BorderMode::Black}) {
    EXPECT_EQ(platform::borderModeNamed(platform::borderModeName(m)), m);
  }
  // The lookup is case-sensitive, and an unknown name gives no mode rather than a default.
  EXPECT_FALSE(platform::scaleModeNamed("Sharp"));
  EXPECT_FALSE(platform::scaleModeNamed(""));
  EXPECT_FALSE(platform::borderModeNamed("color"));
}

}  // namespace
