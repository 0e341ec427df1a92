#include "screens/program.h"

#include "machine/services/services.h"
#include "machine/system/fatal_error.h"
#include "screens/start_up.h"

namespace screens {

int runProgram(core::GameState& game, machine::Services& io) {
  try {
    startUp(game, io);
  } catch (const machine::ProgramExit& exit) {
    return exit.status;
  } catch (const machine::FatalError& error) {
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
