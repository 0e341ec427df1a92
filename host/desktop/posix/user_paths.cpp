#include "host/desktop/user_paths.h"

#include <cstdlib>

#include "host/desktop/settings_file.h"
#include "host/recording/session_setup.h"

namespace host {

const char* const kUserSettingsFilePlace =
    "$XDG_CONFIG_HOME/korvalen/settings.toml\n(~/.config/korvalen/settings.toml when "
    "XDG_CONFIG_HOME is not set)";
const char* const kUserLastSessionFilePlace = "$XDG_STATE_HOME/korvalen/last-session.txt";

std::optional<std::filesystem::path> userSettingsFile() {
  return settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::optional<std::filesystem::path> userLastSessionFile() {
  std::filesystem::path path = lastSessionPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace host
