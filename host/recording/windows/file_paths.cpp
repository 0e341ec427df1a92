// Windows: _wfopen, with the path's UTF-16 name and the mode widened.

#include "host/recording/file_paths.h"

#include <cwchar>
#include <string>

namespace host {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  std::wstring wideMode;
  for (const char* c = mode; *c != '\0'; ++c) wideMode += static_cast<wchar_t>(*c);
  return _wfopen(path.c_str(), wideMode.c_str());
}

}  // namespace host
