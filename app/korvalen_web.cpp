// korvalen in a browser page: the game on the page's canvas, with Web Audio, the keyboard and the
// gamepads; the settings kept in the page's local storage as the window keeps its file; the
// session recorded for the page to keep, or a recording the page was given played back.

#include <string_view>

#include "core/game_state.h"
#include "host/shell/settings_keeper.h"
#include "host/web/local_storage_settings_store.h"
#include "host/web/page_console.h"
#include "host/web/web_host.h"
#include "host/web/web_session.h"
#include "machine/services/services.h"
#include "screens/program.h"

int main() {
  host::LocalStorageSettingsStore store;
  host::SettingsKeeper keeper(store, [](std::string_view line) { host::consoleWarn(line); });
  host::WebHost host(keeper.load(), [&keeper](const host::Settings& now) { keeper.save(now); });
  host::WebSession session(host);
  host.setPlayback(session.playing());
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
