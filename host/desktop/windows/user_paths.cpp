// Windows: the user's application data folders: the roaming one for the settings, the local
// one for the sessions kept.

#include "host/desktop/user_paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace host {

const char* const kUserSettingsFilePlace = "%APPDATA%\\korvalen\\settings.toml";
const char* const kUserStateFolderPlace = "%LOCALAPPDATA%\\korvalen\\";

namespace {

// An application data folder as its variable names it (which a test or the player may point
// elsewhere), else as the shell knows it.
std::optional<std::filesystem::path> appDataFolder(const wchar_t* variable,
                                                   const KNOWNFOLDERID& known) {
  if (const wchar_t* named = _wgetenv(variable); named != nullptr && *named != L'\0') {
    std::filesystem::path folder(named);
    if (folder.is_absolute()) return folder;
  }
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(known, 0, nullptr, &path) == S_OK) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The game's folder in an application data folder.
std::optional<std::filesystem::path> gameFolderIn(const wchar_t* variable,
                                                  const KNOWNFOLDERID& known) {
  std::optional<std::filesystem::path> folder = appDataFolder(variable, known);
  if (!folder) return std::nullopt;
  return *folder / L"korvalen";
}

}  // namespace

std::optional<std::filesystem::path> userSettingsFile() {
  std::optional<std::filesystem::path> folder = gameFolderIn(L"APPDATA", FOLDERID_RoamingAppData);
  if (!folder) return std::nullopt;
  return *folder / L"settings.toml";
}

// Machine-local: a recording of one session is of no use on another machine of a roaming
// profile.
std::optional<std::filesystem::path> userStateFolder() {
  return gameFolderIn(L"LOCALAPPDATA", FOLDERID_LocalAppData);
}

}  // namespace host
