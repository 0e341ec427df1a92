/*
 * Checks the path from a browser's pad readings to keys in two stages. Button indices and stick
 * values from -1 to 1 first become shell buttons, axes and units, which WebGamepads turns into
 * pressed and released arrows or keys, with stick state kept per pad. Then WebKeyTranslator puts a
 * pad key into the keyboard buffer and repeats it on a deadline shared with the keyboard's keys.
 */
#include "host/web/web_gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "host/shell/key_names.h"
#include "host/web/web_keys.h"
#include "tests/support/key_entries.h"

namespace host {

namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(WebGamepad, theStandardMappingsButtonsAndLeftStickAreTheShellsPad) {
  struct Button {
    int index;
    std::optional<PadButton> button;
  };
  for (const Button& c :
       {Button{0, PadButton::South}, Button{1, PadButton::East}, Button{2, PadButton::West},
        Button{3, PadButton::North}, Button{8, PadButton::Back}, Button{9, PadButton::Start},
        Button{12, PadButton::DpadUp}, Button{13, PadButton::DpadDown},
        Button{14, PadButton::DpadLeft}, Button{15, PadButton::DpadRight}, Button{4, std::nullopt},
        Button{7, std::nullopt}, Button{16, std::nullopt}, Button{-1, std::nullopt}}) {
    EXPECT_EQ(padButtonForStandardButton(c.index), c.button) << c.index;
  }
  EXPECT_EQ(padAxisForStandardAxis(0), PadAxis::LeftX);
  EXPECT_EQ(padAxisForStandardAxis(1), PadAxis::LeftY);
  EXPECT_EQ(padAxisForStandardAxis(2), PadAxis::Other);
  // Values past the ends clamp and NaN reads as the middle. 0.5 * 32767 = 16383.5 rounds up to
  // 16384, just enough for StickArrows to press.
  for (const auto& [value, units] :
       {std::pair{-1.0, -32767}, std::pair{-2.0, -32767}, std::pair{0.5, 16384},
        std::pair{1.0, 32767}, std::pair{std::nan(""), 0}}) {
    EXPECT_EQ(stickUnits(value), units) << value;
  }

  // Pads by the browser's index: each stick its own, a pad that goes starts anew.
  WebGamepads pads;
  EXPECT_EQ(pads.button(0, 2, true).pressed, PadKey::Space);
  EXPECT_EQ(pads.button(0, 2, false).released, PadKey::Space);
  EXPECT_EQ(pads.button(0, 6, true).pressed, std::nullopt);  // a trigger
  // Button 0 has a mapping, so the empty result comes from the pad index, one past the last
  // accepted.
  EXPECT_EQ(pads.button(WebGamepads::kMostPads, 0, true).pressed, std::nullopt);
  EXPECT_EQ(pads.axis(0, 0, -0.9).pressed, PadKey::Left);
  EXPECT_EQ(pads.axis(1, 0, -0.9).pressed, PadKey::Left);
  EXPECT_EQ(pads.axis(0, 0, -0.9).pressed, std::nullopt);  // held already
  // Without this reset the same reading would count as still held, as it did just before. Pad 1
  // keeps its arrow, so its return to 0.1 below still releases Left.
  pads.gone(0);
  EXPECT_EQ(pads.axis(0, 0, -0.9).pressed, PadKey::Left);
  const WebGamepads::Change back = pads.axis(1, 0, 0.1);
  EXPECT_EQ(back.released, PadKey::Left);
  EXPECT_EQ(back.pressed, std::nullopt);
}

TEST(WebGamepad, aPadsKeysGoInAndRepeatAsAHeldKeysDo) {
  WebKeyTranslator keys;
  machine::KeyboardBuffer buffer;
  keys.padDown(PadKey::Right, 0, buffer);
  EXPECT_EQ(keys.nextRepeatNs(), machine::KeyRepeat::kDelayNs);
  keys.repeatDue(machine::KeyRepeat::kDelayNs, buffer);
  // A key pressed takes the repeat over, and the pad's release then stops nothing of it.
  keys.keyDown(keyForDomCode("ArrowUp"), "ArrowUp", KeyModifiers{}, false, 600 * kMs, buffer);
  keys.padUp(PadKey::Right);
  // The deadline counts from the ArrowUp press at 600 ms.
  EXPECT_EQ(keys.nextRepeatNs(), 600 * kMs + machine::KeyRepeat::kDelayNs);
  // Right from the press, Right from the one repeat, then Up; the release adds no entry.
  EXPECT_EQ(takeAll(buffer), (std::vector<machine::Key>{machine::Key{0, 77}, machine::Key{0, 77},
                                                        machine::Key{0, 72}}));
}

}  // namespace
}  // namespace host
