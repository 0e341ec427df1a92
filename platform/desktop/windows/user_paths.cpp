// Windows: the roaming application data folder, as %APPDATA% names it (which a test or the
// player may point elsewhere), else as the shell knows it.

#include "platform/desktop/user_paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace platform {

const char* const kUserSettingsFilePlace = "%APPDATA%\\korvalen\\settings.toml";

namespace {

std::optional<std::filesystem::path> roamingAppData() {
  if (const wchar_t* named = _wgetenv(L"APPDATA"); named != nullptr && *named != L'\0') {
    std::filesystem::path folder(named);
    if (folder.is_absolute()) return folder;
  }
  PWSTR known = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) folder = known;
  CoTaskMemFree(known);
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> userSettingsFile() {
  std::optional<std::filesystem::path> folder = roamingAppData();
  if (!folder) return std::nullopt;
  return *folder / L"korvalen" / L"settings.toml";
}

}  // namespace platform
