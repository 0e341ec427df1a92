#pragma once
// A file name that no process can create, root included: it lies below a regular file, so
// opening it fails with "Not a directory" whoever asks (a missing folder, by contrast, is
// one that some process may have made).

#include <fstream>
#include <string>

namespace testing_support {

// `name` below the regular file `file`, which is made (empty) first.
inline std::string pathBelowAFile(const std::string& file, const std::string& name) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
  return file + "/" + name;
}

}  // namespace testing_support
