/*
 * Both conversions go through char8_t strings, which std::filesystem takes as UTF-8 whatever the
 * locale or the system's code page.
 */
#include "host/recording/file_paths.h"

namespace host {

std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathText(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace host
