#pragma once
// The gamepad as the keys it stands for, the same for every host: the d-pad and the left stick
// are the arrow keys, south (A) is Esc, the fire key; north (Y) and east (B) are the answers Y and
// N; Start is Enter; west (X) is Space, for "any key". Held, they repeat as a held key does (the
// host's key repeat). The menu's number and the briefing's power still need the keyboard. Pure;
// a host maps its own controller's buttons and axes onto these (SDL's game controller, the
// browser's standard gamepad).

#include <cstdint>
#include <optional>

#include "machine/keyboard/key_repeat.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

// A gamepad's buttons by their place, as the standard layouts name them.
enum class PadButton : std::uint8_t {
  South,
  East,
  West,
  North,
  Start,
  Back,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};

// The left stick's axes; other axes (the right stick, the triggers) stand for no key.
enum class PadAxis : std::uint8_t { LeftX, LeftY, Other };

// A gamepad control that stands for a key.
enum class PadKey : std::uint8_t { Up, Down, Left, Right, Fire, Yes, No, Enter, Space };
inline constexpr int kPadKeyCount = 9;

// The key a control stands for, as the keyboard's own key gives it.
machine::Key keyForPadKey(PadKey key);
// The control a button is, if any (Back is none).
std::optional<PadKey> padKeyForButton(PadButton button);

// A control went down at `nowNs`: the key it stands for goes into `buffer`, and `repeat` holds
// it, as a held key (whose numbers, a host's key codes, are below 0x10000), to repeat it; another
// key or control going down takes the repeat over. Called by a host's key translator.
void padKeyPressed(PadKey key, std::int64_t nowNs, machine::KeyRepeat& repeat,
                   machine::KeyboardBuffer& buffer);
// The control went up: if `repeat` holds it, repeating stops.
void padKeyReleased(PadKey key, machine::KeyRepeat& repeat);

// The left stick as the arrow keys: an axis pushed past half way presses its direction; the
// direction is released when the axis comes back under a third, or goes the other way. Axis
// values run from -32768 to 32767, negative to the left and away from the player (up); a host
// with other units scales them to these.
class StickArrows {
 public:
  static constexpr int kPressAt = 16384;
  static constexpr int kReleaseAt = 10923;

  struct Change {
    std::optional<PadKey> released;
    std::optional<PadKey> pressed;
  };
  // The axis moved to `value`: what that releases and presses.
  Change axisMoved(PadAxis axis, int value);

 private:
  std::optional<PadKey> horizontal_;
  std::optional<PadKey> vertical_;
};

}  // namespace host
