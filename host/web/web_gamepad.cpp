/*
 * Turns the browser's button and axis numbers into the shell's, and those into the keys a report
 * presses or releases. Buttons are looked up afresh on each report, while each pad's stick keeps
 * its own state between reports. Pad numbers outside the array change nothing.
 */
#include "host/web/web_gamepad.h"

#include <algorithm>
#include <cmath>

namespace host {

std::optional<PadButton> padButtonForStandardButton(int index) {
  switch (index) {
    case 0:
      return PadButton::South;
    case 1:
      return PadButton::East;
    case 2:
      return PadButton::West;
    case 3:
      return PadButton::North;
    case 8:
      return PadButton::Back;
    case 9:
      return PadButton::Start;
    case 12:
      return PadButton::DpadUp;
    case 13:
      return PadButton::DpadDown;
    case 14:
      return PadButton::DpadLeft;
    case 15:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

PadAxis padAxisForStandardAxis(int index) {
  return index == 0 ? PadAxis::LeftX : index == 1 ? PadAxis::LeftY : PadAxis::Other;
}

int stickUnits(double value) {
  if (std::isnan(value)) return 0;  // a broken reading pushes nothing
  // Clamping first bounds the product: 0.5 gives 16384 and -1 gives -32767, so -32768 never comes
  // out.
  return static_cast<int>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

StickArrows::Change WebGamepads::button(int pad, int button, bool pressed) const {
  StickArrows::Change change;
  if (pad < 0 || pad >= kMostPads) return change;
  if (const std::optional<PadButton> padButton = padButtonForStandardButton(button)) {
    if (const std::optional<PadKey> key = padKeyForButton(*padButton)) {
      (pressed ? change.pressed : change.released) = key;
    }
  }
  return change;
}

StickArrows::Change WebGamepads::axis(int pad, int axis, double value) {
  if (pad < 0 || pad >= kMostPads) return {};
  return sticks_[static_cast<std::size_t>(pad)].axisMoved(padAxisForStandardAxis(axis),
                                                          stickUnits(value));
}

// The reset reports no release, so the caller must let go of the keys the stick held, as
// WebHost::padGone does with releaseAll.
void WebGamepads::gone(int pad) {
  if (pad >= 0 && pad < kMostPads) sticks_[static_cast<std::size_t>(pad)] = StickArrows{};
}

}  // namespace host
