// korvalen: the game in its window.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/game_state.h"
#include "platform/sdl/sdl_host.h"
#include "platform/system/services.h"
#include "screens/program.h"
#include "tools/headless/emblem_icon.h"

namespace {

// The window's icon, as large as window systems commonly show one.
constexpr int kWindowIconSize = 64;

}  // namespace

int main() {
  // Drawn now by the game's own title code rather than stored: a millisecond, and the icon is
  // always the emblem the game draws. First, so that the memory it takes goes back at once.
  const std::vector<std::uint8_t> icon = tools::emblemIconPixels(kWindowIconSize);
  const std::unique_ptr<platform::SdlHost> host = platform::openSdlHost("korvalen");
  if (host == nullptr) return 2;
  host->setWindowIcon(icon, kWindowIconSize);
  // The services end (and let go of the host's window, sound and keys) before the host does.
  platform::Services io(*host);
  core::GameState game{};
  return screens::runProgram(game, io);
}
