/*
 * Reads a file whole, puts a new file in an old one's place and makes new files, through POSIX
 * descriptors. The functions share no state, and each gives its failure back as an errno value.
 * Since close and unlink may change errno, the paths that clean up copy it first.
 */
#include "host/desktop/system_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace host {

namespace {

// Writes all of `text` to `fd`; false with errno set when it could not.
bool writeWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    // write may take fewer bytes than it was offered: with 10 left and 4 taken, the next round
    // offers the last 6.
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

std::variant<std::string, int> readWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    // Zero bytes is the end of the file, so an empty file gives an empty string, not an error.
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

int replaceWholeFile(const std::filesystem::path& path, std::string_view text) {
  // Being in the same folder keeps the rename within one file system. mkstemp writes the name it
  // chose over the X's, so the string must be mutable.
  std::string temporary =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  if (!writeWhole(fd, text) || ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  }
  // close can still report a failed write; the rename is then not tried, and the old file stays as
  // it was.
  if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
  }
  return 0;
}

std::variant<std::FILE*, int> createFile(const std::filesystem::path& path, ExistingFile existing) {
  const int how = existing == ExistingFile::Keep ? O_EXCL : O_TRUNC;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | how, 0666);
  if (fd < 0) return errno;
  // From here the stream owns the descriptor: the caller's fclose closes both.
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  return file;
}

}  // namespace host
