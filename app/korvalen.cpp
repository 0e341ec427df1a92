// korvalen: the game in its window.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/game_state.h"
#include "host/desktop/command_line.h"
#include "host/desktop/pictures_folder.h"
#include "host/desktop/program_arguments.h"
#include "host/desktop/program_output.h"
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

std::string said(std::string_view line) {
  return "korvalen: " + std::string(line) + "\n";
}

bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// An answer on standard output (--help, --version): status 0, or 1 with the reason when it could
// not be written whole (a full disk, a closed pipe), as GNU programs do.
int answer(const host::ProgramOutput& output, const std::string& text) {
  errno = 0;
  if (!output.out(text)) {
    const int error = errno != 0 ? errno : EIO;
    output.err(said(std::string("write error: ") + std::strerror(error)));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const host::ProgramOutput output;
  const auto warn = [&output](std::string_view line) { output.err(said(line)); };

  // The command line is answered before anything opens: help, the version and a mistake need
  // no window.
  const std::vector<std::string> words = host::programArguments(argc, argv);
  std::vector<const char*> wordPointers;
  for (const std::string& word : words) wordPointers.push_back(word.c_str());
  const host::CommandLine line =
      host::parseCommandLine(static_cast<int>(wordPointers.size()), wordPointers.data(), isFile);
  switch (line.action) {
    case host::CommandLineAction::ShowHelp:
      return answer(output, host::usageText());
    case host::CommandLineAction::ShowVersion:
      return answer(output, host::versionText());
    case host::CommandLineAction::Refuse:
      output.fail(said(line.problem) + "Try 'korvalen --help'.\n");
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
    output.fail(said(problem));
    return 2;
  }

  // Drawn now by the game's own title code rather than stored: a millisecond, and the icon is
  // always the emblem the game draws. Before the window, so that the memory it takes goes back
  // at once.
  const std::vector<std::uint8_t> icon = tools::emblemIconPixels(kWindowIconSize);
  // Where Print's screenshots go; it outlives the host, whose worker thread saves them.
  host::ScreenshotFiles screenshots(host::userScreenshotFolder(), warn);
  std::unique_ptr<host::SdlHost> host;
  try {
    host = std::make_unique<host::SdlHost>(
        settings.current(),
        [&settings](const host::Settings& now) { settings.playerChanged(now); });
  } catch (const host::SdlStartError& error) {
    output.fail(said(error.what()));
    return 2;
  }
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
    // Told as an error before the window is: a recording dropped on the program has no console
    // to be told in.
    output.fail(said(session.mismatchMessage(mismatch)));
    return 2;
  }
}
