#include "screens/program.h"

#include "platform/services/services.h"
#include "platform/system/fatal_error.h"
#include "screens/start_up.h"

namespace screens {

int runProgram(core::GameState& game, platform::Services& io) {
  try {
    startUp(game, io);
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  } catch (const platform::FatalError& error) {
    io.system.reportFatalError(error);
    // Hold the report on the screen until a key comes or the window is closed.
    try {
      io.keyboard.waitKey();
    } catch (...) {
    }
    return 1;
  }
}

}  // namespace screens
