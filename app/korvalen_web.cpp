// korvalen in a browser page: the game on the page's canvas, with Web Audio and the keyboard; the
// session recorded for the page to keep, or a recording the page was given played back.

#include "core/game_state.h"
#include "host/web/web_host.h"
#include "host/web/web_session.h"
#include "machine/services/services.h"
#include "screens/program.h"

int main() {
  host::WebHost host;
  host::WebSession session(host);
  int status = 0;
  {
    // The services end (and let go of the host's canvas, sound and keys, which ends the
    // recording) before the page is told that the program ended.
    machine::Services io(session.host());
    core::GameState game{};
    try {
      status = screens::runProgram(game, io);
    } catch (const host::PlaybackMismatch& mismatch) {
      host.tellPlayer(session.mismatchMessage(mismatch));
      status = 2;
    }
  }
  host.programEnded(status);
  return status;
}
