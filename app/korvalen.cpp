// korvalen: the game in its window.

#include <memory>

#include "core/game_state.h"
#include "platform/sdl/sdl_host.h"
#include "platform/system/services.h"
#include "screens/program.h"

int main() {
  const std::unique_ptr<platform::SdlHost> host = platform::openSdlHost("korvalen");
  if (host == nullptr) return 2;
  // The services end (and let go of the host's window, sound and keys) before the host does.
  platform::Services io(*host);
  core::GameState game{};
  return screens::runProgram(game, io);
}
