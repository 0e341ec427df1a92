#pragma once
// A headless run of the screens: the rig (host, services, GameState) driven by a ScriptedDriver.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/system/fatal_error.h"
#include "screens/program.h"
#include "tests/screens/scripted_driver.h"
#include "tests/screens/text_grid.h"
#include "tests/support/headless_rig.h"

namespace screens_test {

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() { rig.host.setDriver(&driver); }

  machine::Services& io() { return *rig.io; }
  machine::Screen& screen() { return rig.io->screen; }
  core::GameState& game() { return rig.game; }

  // The whole program from its start; the exit status, or nothing when the driver stopped it.
  std::optional<int> runWholeProgram() {
    try {
      return screens::runProgram(rig.game, *rig.io);
    } catch (const StopRun&) {
      return std::nullopt;
    }
  }

  // Runs `part` until it returns (true), ends the program (ProgramExit, false) or the driver
  // stops it (StopRun, nothing).
  template <typename Part>
  std::optional<bool> runPart(Part part) {
    try {
      part();
      return true;
    } catch (const machine::ProgramExit& exit) {
      lastExitStatus = exit.status;
      return false;
    } catch (const StopRun&) {
      return std::nullopt;
    }
  }

  // The screen as a battle leaves it: the graphics mode with a picture on it.
  void enterBattlefield() {
    screen().setScreenMode(1, 0);
    screen().setColours(0, 1);
    screen().fillBox(0, 0, 319, 199, 2);
    screen().locate(25, 1);
    screen().printText("LEFT OVER", machine::LineEnd::Keep);
  }

  double virtualSeconds() { return static_cast<double>(rig.host.nowNs()) / 1e9; }

  testing_support::HeadlessRig rig;
  ScriptedDriver driver;
  int lastExitStatus = -1;
};

// The number layout: sign or blank, digits, one blank.
inline std::string numberText(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace screens_test
