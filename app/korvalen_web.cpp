// korvalen in a browser page: the game on the page's canvas, with Web Audio and the keyboard.

#include "core/game_state.h"
#include "host/web/web_host.h"
#include "machine/services/services.h"
#include "screens/program.h"

int main() {
  host::WebHost host;
  int status = 0;
  {
    // The services end (and let go of the host's canvas, sound and keys) before the page is
    // told that the program ended.
    machine::Services io(host);
    core::GameState game{};
    status = screens::runProgram(game, io);
  }
  host.programEnded(status);
  return status;
}
