/*
 * Opens by the path's own bytes, which POSIX takes unconverted.
 */
#include "host/recording/file_paths.h"

namespace host {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace host
