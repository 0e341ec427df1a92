#pragma once
// A headless host with the services and one GameState: what a test needs to run the game's
// operations and the services deterministically.

#include <memory>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "machine/services/services.h"

namespace testing_support {

struct HeadlessRig {
  HeadlessRig() : io(std::make_unique<machine::Services>(host)) {}

  host::HeadlessHost host;
  std::unique_ptr<machine::Services> io;
  core::GameState game{};
};

}  // namespace testing_support
