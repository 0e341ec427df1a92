#pragma once
// korvalen-headless as a function: the whole program on a headless host under a script.

#include <iosfwd>
#include <string_view>

#include "core/game_state.h"
#include "tools/headless/script.h"

namespace machine {
class Services;
}

namespace tools {

// What runs under the script: screens::runProgram for the real program, a small stand-in in
// the runner's own tests. Returns the program's exit status.
using Program = int (*)(core::GameState& game, machine::Services& io);

// The runner's status for its own failures: a bad script, an output it could not write.
inline constexpr int kRunnerFailure = 2;

// Runs `program` under `script` and returns the runner's exit status: the program's when it
// ends (after "korvalen-headless: exit status N" on `out`), 0 when the script ends first,
// kRunnerFailure when an output could not be written (reported on `err`).
int runScript(const Script& script, Program program, std::ostream& out, std::ostream& err);

// Parses `text` and runs it; a bad line is reported on `err` as
// "korvalen-headless: line N: <what is wrong>" and nothing runs.
int runScriptText(std::string_view text, Program program, std::ostream& out, std::ostream& err);

}  // namespace tools
