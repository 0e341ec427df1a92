// korvalen: the game in its window.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "host/desktop/command_line.h"
#include "host/desktop/settings_file.h"
#include "host/desktop/user_paths.h"
#include "host/recording/session_setup.h"
#include "host/sdl/sdl_host.h"
#include "host/shell/run_settings.h"
#include "host/shell/settings_keeper.h"
#include "machine/services/services.h"
#include "screens/program.h"
#include "tools/headless/emblem_icon.h"

namespace {

// The window's icon, as large as window systems commonly show one.
constexpr int kWindowIconSize = 64;

void warn(std::string_view line) {
  std::fprintf(stderr, "korvalen: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is answered before anything opens: help, the version and a mistake need
  // no window.
  const host::CommandLine line = host::parseCommandLine(argc, argv);
  switch (line.action) {
    case host::CommandLineAction::ShowHelp:
      std::fputs(host::usageText().c_str(), stdout);
      return 0;
    case host::CommandLineAction::ShowVersion:
      std::fputs(host::versionText().c_str(), stdout);
      return 0;
    case host::CommandLineAction::Refuse:
      warn(line.problem);
      std::fputs("Try 'korvalen --help'.\n", stderr);
      return 2;
    case host::CommandLineAction::Play:
      break;
  }

  // The kept settings with the command line's on top; what the player changes in the window
  // is kept, what the command line set is not.
  const std::unique_ptr<host::SettingsStore> store =
      host::desktopSettingsStore(host::userSettingsFile(), warn);
  host::SettingsKeeper keeper(*store, warn);
  host::RunSettings settings(keeper.load(), line.overrides,
                             [&keeper](const host::Settings& kept) { keeper.save(kept); });

  // The recording to play is read, and the files to record into are opened, before the window
  // opens: a bad or unwritable file is told and nothing opens.
  host::SessionSetup session;
  std::string problem;
  const std::optional<std::filesystem::path> lastSession = host::userLastSessionFile();
  const host::SessionRequest request{
      line.recordFile, line.playFile,
      settings.current().recordLastSession && lastSession ? lastSession->string() : std::string()};
  if (!session.prepare(request, warn, problem)) {
    warn(problem);
    return 2;
  }

  // Drawn now by the game's own title code rather than stored: a millisecond, and the icon is
  // always the emblem the game draws. Before the window, so that the memory it takes goes back
  // at once.
  const std::vector<std::uint8_t> icon = tools::emblemIconPixels(kWindowIconSize);
  const std::unique_ptr<host::SdlHost> host =
      host::openSdlHost("korvalen", settings.current(),
                        [&settings](const host::Settings& now) { settings.playerChanged(now); });
  if (host == nullptr) return 2;
  host->setWindowIcon(icon, kWindowIconSize);
  // The services end (and let go of the host's window, sound and keys) before the host does.
  machine::Services io(session.wrap(*host));
  core::GameState game{};
  try {
    const int status = screens::runProgram(game, io);
    session.finish();
    return status;
  } catch (const host::PlaybackMismatch& mismatch) {
    warn(session.mismatchMessage(mismatch));
    return 2;
  }
}
