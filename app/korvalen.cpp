// korvalen: the game in its window.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "host/desktop/command_line.h"
#include "host/desktop/pictures_folder.h"
#include "host/desktop/screenshot_files.h"
#include "host/desktop/session_files.h"
#include "host/desktop/settings_file.h"
#include "host/desktop/user_paths.h"
#include "host/recording/session_setup.h"
#include "host/sdl/local_time.h"
#include "host/sdl/sdl_host.h"
#include "host/shell/run_settings.h"
#include "host/shell/settings_keeper.h"
#include "machine/services/services.h"
#include "screens/program.h"
#include "tools/headless/emblem_icon.h"
#include "tools/headless/image_files.h"

namespace {

// The window's icon, as large as window systems commonly show one.
constexpr int kWindowIconSize = 64;

void warn(std::string_view line) {
  std::fprintf(stderr, "korvalen: %.*s\n", static_cast<int>(line.size()), line.data());
}

// An answer on standard output (--help, --version): status 0, or 1 with the reason when it could
// not be written whole (a full disk, a closed pipe), as GNU programs do.
int answer(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno != 0 ? errno : EIO;
    warn(std::string("write error: ") + std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is answered before anything opens: help, the version and a mistake need
  // no window.
  const host::CommandLine line = host::parseCommandLine(argc, argv);
  switch (line.action) {
    case host::CommandLineAction::ShowHelp:
      return answer(host::usageText());
    case host::CommandLineAction::ShowVersion:
      return answer(host::versionText());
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

  // The recording to play is read, and the files to record into are made, before the window
  // opens: a bad or unwritable file is told and nothing opens.
  host::SessionSetup session;
  host::SessionFiles files;
  files.recordPath = line.recordFile;
  files.replaceRecording = line.force;
  files.playPath = line.playFile;
  if (settings.current().recordLastSession) files.stateFolder = host::userStateFolder();
  files.start = host::localTime(std::time(nullptr));
  std::string problem;
  if (!host::prepareSession(files, session, warn, problem)) {
    warn(problem);
    return 2;
  }

  // Drawn now by the game's own title code rather than stored: a millisecond, and the icon is
  // always the emblem the game draws. Before the window, so that the memory it takes goes back
  // at once.
  const std::vector<std::uint8_t> icon = tools::emblemIconPixels(kWindowIconSize);
  // Where Print's screenshots go; it outlives the host, whose worker thread saves them.
  host::ScreenshotFiles screenshots(host::userScreenshotFolder(), warn);
  const std::unique_ptr<host::SdlHost> host =
      host::openSdlHost("korvalen", settings.current(),
                        [&settings](const host::Settings& now) { settings.playerChanged(now); });
  if (host == nullptr) return 2;
  host->setWindowIcon(icon, kWindowIconSize);
  host->setPlayback(!line.playFile.empty());
  host->setScreenshotSaver(
      [&screenshots](const host::ScreenshotImage& image) -> std::optional<bool> {
        std::string png;
        try {
          tools::encodePng(image.kWidth, image.kHeight, 3, image.rgb, png);
        } catch (const std::exception& error) {
          return screenshots.failed(error.what());
        }
        return screenshots.save(png, host::localTime(image.takenAt));
      });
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
