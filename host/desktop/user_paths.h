#pragma once
// Where this user's files of the game are kept, the system's own way: posix/user_paths.cpp
// (the XDG folders), windows/user_paths.cpp (the application data folders); the build picks
// one. Main thread, at the start.

#include <filesystem>
#include <optional>

namespace host {

// The settings file: $XDG_CONFIG_HOME/korvalen/settings.toml (~/.config/... when that is not
// set) on POSIX systems, %APPDATA%\korvalen\settings.toml on Windows (settings.toml beside
// korvalen.exe when a file portable.txt is there); none when the system names no such folder.
std::optional<std::filesystem::path> userSettingsFile();
// The same place in words, for the help.
extern const char* const kUserSettingsFilePlace;
// Why there is no such place when userSettingsFile() gives none, in words for the warning.
extern const char* const kNoUserSettingsFileReason;

// The folder of the sessions kept for the player (kept_sessions.h): $XDG_STATE_HOME/korvalen
// (~/.local/state/... when that is not set) on POSIX systems, %LOCALAPPDATA%\korvalen on
// Windows (the folder of korvalen.exe when a file portable.txt is there); none when the system
// names no such folder.
std::optional<std::filesystem::path> userStateFolder();
// The same place in words, for the help.
extern const char* const kUserStateFolderPlace;

}  // namespace host
