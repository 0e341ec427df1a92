// Windows: the user's application data folders: the roaming one for the settings, the local
// one for the recording of the last session.

#include "host/desktop/user_paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace host {

const char* const kUserSettingsFilePlace = "%APPDATA%\\korvalen\\settings.toml";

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

std::optional<std::filesystem::path> inAppData(const wchar_t* variable, const KNOWNFOLDERID& known,
                                               const wchar_t* name) {
  std::optional<std::filesystem::path> folder = appDataFolder(variable, known);
  if (!folder) return std::nullopt;
  return *folder / L"korvalen" / name;
}

}  // namespace

std::optional<std::filesystem::path> userSettingsFile() {
  return inAppData(L"APPDATA", FOLDERID_RoamingAppData, L"settings.toml");
}

// Machine-local: a recording of one session is of no use on another machine of a roaming
// profile.
std::optional<std::filesystem::path> userLastSessionFile() {
  return inAppData(L"LOCALAPPDATA", FOLDERID_LocalAppData, L"last-session.txt");
}

}  // namespace host
