#pragma once
// The browser's gamepads (the Gamepad API, in the W3C standard mapping) as the shell's gamepad:
// each button and the left stick onto the shell's buttons and axes, whose keys the web host's key
// translator puts into the buffer and repeats. The page polls the pads while one is connected and
// hands over what changed, by the pad's index. Pure; the web host calls it on the page's thread,
// as do the tests.

#include <array>
#include <optional>

#include "host/shell/gamepad_mapping.h"

namespace host {

// The shell's button for button `index` of a standard gamepad: 0 south (A), 1 east (B), 2 west
// (X), 3 north (Y), 8 back, 9 start, 12 to 15 the d-pad's up, down, left and right; none for the
// shoulders, the triggers, the sticks' presses and the home button.
std::optional<PadButton> padButtonForStandardButton(int index);
// The shell's axis for axis `index` of a standard gamepad: 0 and 1 the left stick's.
PadAxis padAxisForStandardAxis(int index);
// An axis as the browser gives it, -1 to 1, in the shell's units, -32768 to 32767.
int stickUnits(double value);

// What the pads the page reports hold, pad by pad (the browser's index), so that a pad that goes
// lets go of its keys and its stick starts anew.
class WebGamepads {
 public:
  static constexpr int kMostPads = 4;  // the browser numbers pads from 0; later ones are ignored

  using Change = StickArrows::Change;  // what a report releases and presses
  // Button `button` of pad `pad` went down or up.
  Change button(int pad, int button, bool pressed) const;
  // Axis `axis` of pad `pad` is at `value` (-1 to 1) now.
  Change axis(int pad, int axis, double value);
  // Pad `pad` went (unplugged, or no longer reported): its stick starts from the middle again.
  void gone(int pad);

 private:
  std::array<StickArrows, kMostPads> sticks_{};
};

}  // namespace host
