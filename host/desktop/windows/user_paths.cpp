// Windows: the user's application data folders: the roaming one for the settings, the local
// one for the sessions kept. Portable: with a file portable.txt beside korvalen.exe (a copy on
// a USB stick or in an archive), both are kept beside it instead.

#include "host/desktop/user_paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace host {

const char* const kUserSettingsFilePlace =
    "%APPDATA%\\korvalen\\settings.toml (beside korvalen.exe when a file portable.txt is there)";
const char* const kNoUserSettingsFileReason = "Windows names no application data folder";
const char* const kUserStateFolderPlace =
    "%LOCALAPPDATA%\\korvalen\\ (beside korvalen.exe when a file portable.txt is there)";

namespace {

// The folder of this program's own file; none when Windows cannot say.
std::optional<std::filesystem::path> programFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);  // a long path: a larger buffer
  }
}

// The folder beside the program when it runs portable; none when it does not.
std::optional<std::filesystem::path> portableFolder() {
  std::optional<std::filesystem::path> folder = programFolder();
  std::error_code error;
  if (folder && std::filesystem::is_regular_file(*folder / L"portable.txt", error)) return folder;
  return std::nullopt;
}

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

// The game's folder in an application data folder, or beside the program when portable.
std::optional<std::filesystem::path> gameFolderIn(const wchar_t* variable,
                                                  const KNOWNFOLDERID& known) {
  if (std::optional<std::filesystem::path> portable = portableFolder()) return portable;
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
