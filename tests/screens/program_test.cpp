#include "screens/program.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/system/fatal_error.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

using Program = ScreensTest;

// A service failing while the main menu waits: the run reports it, holds the report on the screen
// until a key comes and ends with status 1.
TEST_F(Program, aFatalErrorIsReportedAndHeldUntilAKey) {
  driver.atNextKeyWait([](host::HeadlessHost&) {
    throw machine::FatalError(machine::kIllegalFunctionCall, machine::FailingPlace{0x1000, 7});
  });
  bool held = false;
  driver.atNextKeyWait([&](host::HeadlessHost& host) {
    held = true;
    // Below the menu's question; the place no longer fits on the row and begins the next.
    EXPECT_EQ(rowText(screen(), 13),
              std::string("Illegal function call at address").append(8, ' '));
    EXPECT_EQ(rowText(screen(), 14), std::string("1000:0007").append(31, ' '));
    EXPECT_EQ(screen().mode(), machine::ScreenMode::Text);
    type(host, "x");
  });
  EXPECT_EQ(runWholeProgram(), 1);
  EXPECT_TRUE(held);
}

// Closing the window while the report is held still ends the run with status 1.
TEST_F(Program, aFatalErrorGivesStatusOneAlsoWhenTheHoldIsInterrupted) {
  driver.atNextKeyWait([](host::HeadlessHost&) {
    throw machine::FatalError(machine::kIllegalFunctionCall, machine::FailingPlace{0x2000, 1});
  });
  driver.atNextKeyWait([](host::HeadlessHost&) { throw machine::ProgramExit{0}; });
  EXPECT_EQ(runWholeProgram(), 1);
}

// Closing the window in any wait ends the run at once with the status it carries.
TEST_F(Program, aProgramExitEndsTheRunWithItsStatus) {
  driver.typeAtNextKeyWait("\r");
  driver.atNextKeyWait([](host::HeadlessHost&) { throw machine::ProgramExit{0}; });
  EXPECT_EQ(runWholeProgram(), 0);
  EXPECT_EQ(driver.keyWaits(), 2u);
}

}  // namespace
}  // namespace screens_test
