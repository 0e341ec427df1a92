#pragma once
// A headless host with the services and one GameState: what a test needs to run the game's
// operations and the services deterministically.

#include <memory>

#include "core/game_state.h"
#include "platform/headless/headless_host.h"
#include "platform/services/services.h"

namespace testing_support {

struct HeadlessRig {
  HeadlessRig() : io(std::make_unique<platform::Services>(host)) {}

  platform::HeadlessHost host;
  std::unique_ptr<platform::Services> io;
  core::GameState game{};
};

}  // namespace testing_support
