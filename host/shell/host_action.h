#pragma once
// What the player asks of the host itself rather than of the game: one vocabulary, which every
// host's key translator (and the page's buttons) produces and the comforts take. The game never
// sees these keys.

#include <cstdint>

namespace host {

enum class HostAction : std::uint8_t {
  None,              // the key is no host key
  ToggleFullScreen,  // full screen on and off
  TogglePause,       // pause, or go on from a pause of any reason
  ToggleMute,        // the sound off and on
  VolumeDown,        // a step of 3 dB down, and the sound on
  VolumeUp,          // a step of 3 dB up, and the sound on
  Quit,              // end the program at once, as the close button does
  Screenshot,        // save the picture as shown
};

}  // namespace host
