// POSIX systems: the XDG pictures folder, from the user's user-dirs.dirs.

#include "host/desktop/pictures_folder.h"

#include <cstdlib>
#include <string>
#include <variant>

#include "host/desktop/system_files.h"

namespace host {

const char* const kUserScreenshotFolderPlace =
    "korvalen/ in the pictures folder (xdg-user-dir PICTURES; ~/Pictures when there is none)";

std::optional<std::filesystem::path> userScreenshotFolder() {
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::optional<std::filesystem::path> configFolder;
  // An empty or relative XDG_CONFIG_HOME is passed over for ~/.config.
  if (configHome != nullptr && std::filesystem::path(configHome).is_absolute()) {
    configFolder = configHome;
  } else if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    configFolder = std::filesystem::path(home) / ".config";
  }
  // Starts as the int alternative, so having no config folder looks the same below as a read that
  // gave no text: get_if returns null and picturesFolderPath goes on to the environment.
  std::variant<std::string, int> userDirs = 0;
  if (configFolder) userDirs = readWholeFile(*configFolder / "user-dirs.dirs");
  // Points into userDirs, which has to stay alive and unchanged through the call below.
  const std::string* text = std::get_if<std::string>(&userDirs);
  std::optional<std::filesystem::path> pictures =
      picturesFolderPath(text != nullptr ? std::optional<std::string_view>(*text) : std::nullopt,
                         std::getenv("XDG_PICTURES_DIR"), home);
  // Happens only when HOME is unset, empty or relative.
  if (!pictures) return std::nullopt;
  return *pictures / "korvalen";
}

}  // namespace host
