// Windows: the files through the system's own calls, with wide-character paths; the text's
// lines are ended with CR LF on the disk, as Windows' editors expect, and read back with LF.

#include "host/desktop/system_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

namespace host {

namespace {

// The errno that says what a Windows error says, for the messages <cerrno> has words for.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

int lastErrno() {
  return errnoOf(GetLastError());
}

bool writeWhole(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    DWORD put = 0;
    if (!WriteFile(file, text.data(), chunk, &put, nullptr)) return false;
    text.remove_prefix(put);
  }
  return true;
}

}  // namespace

std::variant<std::string, int> readWholeFile(const std::filesystem::path& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastErrno();
  std::string raw;
  char block[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
      const int error = lastErrno();
      CloseHandle(file);
      return error;
    }
    if (got == 0) break;
    raw.append(block, got);
  }
  CloseHandle(file);
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

int replaceWholeFile(const std::filesystem::path& path, std::string_view text) {
  std::string onDisk;
  onDisk.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') onDisk += '\r';
    onDisk += c;
  }
  // A name no other file has, beside the file, made by this process.
  constexpr int kTries = 100;
  std::filesystem::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int n = 0; n < kTries && file == INVALID_HANDLE_VALUE; ++n) {
    temporary =
        path.parent_path() / (L"." + path.filename().wstring() + L"." +
                              std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(n));
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return lastErrno();
  }
  if (file == INVALID_HANDLE_VALUE) return EEXIST;
  if (!writeWhole(file, onDisk) || !FlushFileBuffers(file)) {
    const int error = lastErrno();
    CloseHandle(file);
    DeleteFileW(temporary.c_str());
    return error;
  }
  CloseHandle(file);
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int error = lastErrno();
    DeleteFileW(temporary.c_str());
    return error;
  }
  return 0;
}

std::variant<std::FILE*, int> createFile(const std::filesystem::path& path, ExistingFile existing) {
  // Shared for deleting too, so that a second name can be given to the file while it is written
  // (the kept session's last-session.txt) and the player may move it meanwhile.
  const HANDLE handle = CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      existing == ExistingFile::Keep ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastErrno();
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return EMFILE;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    return error;
  }
  return file;
}

}  // namespace host
