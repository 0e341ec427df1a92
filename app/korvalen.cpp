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
#include "platform/desktop/command_line.h"
#include "platform/desktop/settings_file.h"
#include "platform/desktop/user_paths.h"
#include "platform/recording/session_setup.h"
#include "platform/sdl/sdl_host.h"
#include "platform/services/services.h"
#include "platform/system/run_settings.h"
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
  const platform::CommandLine line = platform::parseCommandLine(argc, argv);
  switch (line.action) {
    case platform::CommandLineAction::ShowHelp:
      std::fputs(platform::usageText().c_str(), stdout);
      return 0;
    case platform::CommandLineAction::ShowVersion:
      std::fputs(platform::versionText().c_str(), stdout);
      return 0;
    case platform::CommandLineAction::Refuse:
      warn(line.problem);
      std::fputs("Try 'korvalen --help'.\n", stderr);
      return 2;
    case platform::CommandLineAction::Play:
      break;
  }

  // The kept settings with the command line's on top; what the player changes in the window
  // is kept, what the command line set is not.
  platform::SettingsFile file(platform::userSettingsFile(), warn);
  platform::RunSettings settings(file.load(), line.overrides,
                                 [&file](const platform::Settings& kept) { file.save(kept); });

  // The recording to play is read, and the files to record into are opened, before the window
  // opens: a bad or unwritable file is told and nothing opens.
  platform::SessionSetup session;
  std::string problem;
  const std::optional<std::filesystem::path> lastSession = platform::userLastSessionFile();
  const platform::SessionRequest request{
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
  const std::unique_ptr<platform::SdlHost> host = platform::openSdlHost(
      "korvalen", settings.current(),
      [&settings](const platform::Settings& now) { settings.playerChanged(now); });
  if (host == nullptr) return 2;
  host->setWindowIcon(icon, kWindowIconSize);
  // The services end (and let go of the host's window, sound and keys) before the host does.
  platform::Services io(session.wrap(*host));
  core::GameState game{};
  try {
    const int status = screens::runProgram(game, io);
    session.finish();
    return status;
  } catch (const platform::PlaybackMismatch& mismatch) {
    warn(session.mismatchMessage(mismatch));
    return 2;
  }
}
