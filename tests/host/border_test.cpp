/*
 * Checks the border colour against screen mode, background and border setting, and the paused
 * shade against the standard colours.
 */
#include "host/output/border.h"

#include <gtest/gtest.h>

#include <memory>

namespace host {
namespace {

TEST(Border, theMonitorsBorderShowsTheGraphicsBackgroundAndStaysBlackInText) {
  auto screen = std::make_unique<machine::Screen>();
  const Rgb black{0, 0, 0};
  EXPECT_EQ(borderColour(*screen, BorderMode::Colour), black);  // text at start
  screen->setScreenMode(1);
  screen->setColours(1);
  EXPECT_EQ(borderColour(*screen, BorderMode::Colour), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(borderColour(*screen, BorderMode::Black), black);
  screen->setColours(4);
  EXPECT_EQ(borderColour(*screen, BorderMode::Colour), (Rgb{0xAA, 0, 0}));
}

TEST(Border, thePausedShadeDiffersFromEveryColourAndKeepsItsHue) {
  for (const Rgb& c : standardColours()) {
    const Rgb shade = pausedBorderColour(c);
    EXPECT_NE(shade, c);
    // Hue is judged by red against blue alone; where the two are equal, the shade may not have
    // more red than blue either.
    EXPECT_EQ(shade.r > shade.b, c.r > c.b);
  }
}

}  // namespace
}  // namespace host
