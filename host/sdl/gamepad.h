#pragma once
// The gamepad (SDL's game controller, hot-plugged) as the keys it stands for: SDL's buttons and
// axes mapped onto the shell's gamepad (host/shell/gamepad_mapping.h), whose keys repeat as a
// held key does (the host's repeat). Game thread, from the SDL host's event pump.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "host/shell/gamepad_mapping.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

class KeyTranslator;

// The shell's button for a game controller button (SDL_GameControllerButton), if it has one.
std::optional<PadButton> padButtonFor(int button);
// The shell's axis for a game controller axis (SDL_GameControllerAxis).
PadAxis padAxisFor(int axis);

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
