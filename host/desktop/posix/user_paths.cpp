/*
 * Looks up the XDG variables and HOME at each call and leaves the choice between them to
 * settingsFilePath and stateFolderPath. A variable that is not set arrives there as nullptr.
 */
#include "host/desktop/user_paths.h"

#include <cstdlib>

#include "host/desktop/kept_sessions.h"
#include "host/desktop/settings_file.h"

namespace host {

// Written by hand, not built from settingsFilePath: a change to the rule there must be made here
// too.
const char* const kUserSettingsFilePlace =
    "$XDG_CONFIG_HOME/korvalen/settings.toml (~/.config/korvalen/settings.toml when "
    "XDG_CONFIG_HOME is not set)";

const char* const kNoUserSettingsFileReason = "neither XDG_CONFIG_HOME nor HOME is set";

const char* const kUserStateFolderPlace =
    "$XDG_STATE_HOME/korvalen/ (~/.local/state/korvalen/ when XDG_STATE_HOME is not set)";

std::optional<std::filesystem::path> userSettingsFile() {
  return settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::optional<std::filesystem::path> userStateFolder() {
  return stateFolderPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace host
