#pragma once
// The gamepad (SDL's game controller, hot-plugged) as the keys it stands for: the d-pad and the
// left stick are the arrow keys, A (south) is Esc, the fire key; Y (north) and B (east) are the
// answers Y and N; Start is Enter; X (west) is Space, for "any key". Held, they repeat as a held
// key does (the host's repeat). The menu's number and the briefing's power still need the
// keyboard. Game thread, from the SDL host's event pump.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "machine/keyboard/keyboard_buffer.h"

namespace host {

class KeyTranslator;

// A gamepad control that stands for a key.
enum class PadKey : std::uint8_t { Up, Down, Left, Right, Fire, Yes, No, Enter, Space };

// The key a control stands for, as the keyboard's own key gives it.
machine::Key keyForPadKey(PadKey key);
// The control a game controller button (SDL_GameControllerButton) is, if any.
std::optional<PadKey> padKeyForButton(int button);

// The left stick as the arrow keys: an axis pushed past half way presses its direction; the
// direction is released when the axis comes back under a third, or goes the other way.
class StickArrows {
 public:
  static constexpr int kPressAt = 16384;
  static constexpr int kReleaseAt = 10923;

  struct Change {
    std::optional<PadKey> released;
    std::optional<PadKey> pressed;
  };
  // The axis (SDL_GameControllerAxis) moved to `value` (-32768..32767): what that releases and
  // presses. Axes other than the left stick's change nothing.
  Change axisMoved(int axis, int value);

 private:
  std::optional<PadKey> horizontal_;
  std::optional<PadKey> vertical_;
};

// The game controllers plugged in, each opened when it arrives and closed when it goes.
class Gamepads {
 public:
  static constexpr int kMostPads = 4;

  Gamepads() = default;
  ~Gamepads() { closeAll(); }
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // A controller event (added, removed, button, axis) at `nowNs`: its keys go through
  // `keys` into `buffer` (none while `paused`: the presses are dropped; releases always count).
  // Other events are ignored.
  void handle(const SDL_Event& event, std::int64_t nowNs, bool paused, KeyTranslator& keys,
              machine::KeyboardBuffer* buffer);
  void closeAll();
  int count() const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    StickArrows stick;
  };
  Pad* find(SDL_JoystickID id);

  std::array<Pad, kMostPads> pads_{};
};

}  // namespace host
