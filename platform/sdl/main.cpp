// korvalen: the game in its window.

#include <cstdio>
#include <optional>

#include "core/game_state.h"
#include "platform/sdl/sdl_host.h"
#include "platform/services.h"
#include "screens/program.h"

int main() {
  std::optional<platform::SdlHost> host;
  try {
    host.emplace();
  } catch (const platform::SdlStartError& error) {
    std::fprintf(stderr, "korvalen: %s\n", error.what());
    return 2;
  }
  int status = 0;
  {
    // The services end (and let go of the host's window, sound and keys) before the host does.
    platform::Services io(*host);
    core::GameState game{};
    status = screens::runProgram(game, io);
  }
  return status;
}
