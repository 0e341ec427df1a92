#pragma once
// The `state` command's JSON: every GameState field by its name in the record's order, then
// what the emulated machine holds (screen, sound, random state) and where the run stands.

#include <cstdint>
#include <string>

#include "core/game_state.h"

namespace machine {
class Services;
}

namespace tools {

// Where the run stands when the state is written.
struct RunPosition {
  std::uint64_t iteration = 0;  // main-loop iterations since the program started
  bool waiting = false;         // the program waits for a key with the buffer empty
  std::int64_t timeNs = 0;      // virtual time since the start
};

// Appends the whole document (ending in a newline) to `out`: built with nlohmann-json, laid
// out one field a line, the singles in nine significant digits that read back the same.
void appendStateJson(const core::GameState& game, const machine::Services& io,
                     const RunPosition& position, std::string& out);

}  // namespace tools
