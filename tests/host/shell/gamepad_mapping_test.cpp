#include "host/shell/gamepad_mapping.h"

#include <gtest/gtest.h>

#include <optional>

#include "machine/keyboard/scan_codes.h"

namespace host {
namespace {

TEST(GamepadMapping, buttonsStandForTheKeysTheScreensAskFor) {
  struct Case {
    PadButton button;
    std::optional<machine::Key> key;
  };
  const Case cases[] = {
      {PadButton::DpadUp, machine::Key{0, machine::scan::kUp}},
      {PadButton::DpadDown, machine::Key{0, machine::scan::kDown}},
      {PadButton::DpadLeft, machine::Key{0, machine::scan::kLeft}},
      {PadButton::DpadRight, machine::Key{0, machine::scan::kRight}},
      {PadButton::South, machine::Key{27, machine::scan::kEsc}},  // fire
      {PadButton::North, machine::Key{'y', 21}},                  // yes
      {PadButton::East, machine::Key{'n', 49}},                   // no
      {PadButton::Start, machine::Key{13, machine::scan::kEnter}},
      {PadButton::West, machine::Key{' ', machine::scan::kSpace}},  // any key
      {PadButton::Back, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PadKey> pad = padKeyForButton(c.button);
    EXPECT_EQ(pad ? std::optional(keyForPadKey(*pad)) : std::nullopt, c.key)
        << static_cast<int>(c.button);
  }
}

TEST(GamepadMapping, leftStickPressesAnArrowPastHalfWayAndReleasesItNearTheMiddle) {
  struct Step {
    PadAxis axis;
    int value;
    std::optional<PadKey> released;
    std::optional<PadKey> pressed;
  };
  const PadAxis x = PadAxis::LeftX;
  const PadAxis y = PadAxis::LeftY;
  const Step steps[] = {
      {x, 12000, {}, {}},                       // not yet half way
      {x, 16383, {}, {}},                       // just short of it
      {x, 16384, {}, PadKey::Right},            // pressed
      {x, 32767, {}, {}},                       // held: nothing new
      {x, 10923, {}, {}},                       // back, but not under a third
      {x, 10922, PadKey::Right, {}},            // released
      {x, -17000, {}, PadKey::Left},            // the other way
      {x, -10923, {}, {}},                      //
      {x, 20000, PadKey::Left, PadKey::Right},  // straight across
      {y, -32768, {}, PadKey::Up},              // pushed away: up, the x arrow still held
      {y, 32767, PadKey::Up, PadKey::Down},     //
      {y, 0, PadKey::Down, {}},                 //
      {PadAxis::Other, 32767, {}, {}},          // another stick or a trigger: nothing
      {x, 0, PadKey::Right, {}},                // the x arrow was held all along
  };
  StickArrows stick;
  int n = 0;
  for (const Step& s : steps) {
    const StickArrows::Change change = stick.axisMoved(s.axis, s.value);
    EXPECT_EQ(change.released, s.released) << "step " << n;
    EXPECT_EQ(change.pressed, s.pressed) << "step " << n;
    ++n;
  }
}

}  // namespace
}  // namespace host
