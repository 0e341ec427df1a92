// Windows: the known folder Pictures, as the shell knows it.

#include "host/desktop/pictures_folder.h"

#include <shlobj.h>
#include <windows.h>

namespace host {

const char* const kUserScreenshotFolderPlace = "korvalen\\ in Pictures";

std::optional<std::filesystem::path> userScreenshotFolder() {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path) == S_OK) {
    folder = std::filesystem::path(path) / L"korvalen";
  }
  CoTaskMemFree(path);
  return folder;
}

}  // namespace host
