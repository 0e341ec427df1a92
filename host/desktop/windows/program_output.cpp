// Windows: a window program (subsystem 2) starts with the standard handles it was given: a
// pipe or a file when its output is redirected, nothing when Explorer starts it. A stream that
// reaches nothing is reopened on the console of the program that started it (a command
// prompt's) when there is one. Text goes to a console through WriteConsoleW, as UTF-16, since
// the console's code page is seldom UTF-8; to a pipe or a file as its UTF-8 bytes.

#include "host/desktop/program_output.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace host {

namespace {

bool reaches(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring utf16Of(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool write(std::FILE* stream, std::string_view text) {
  std::fflush(stream);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = utf16Of(text);
    DWORD written = 0;
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
        written == wide.size()) {
      return true;
    }
    errno = EIO;
    return false;
  }
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

}  // namespace

ProgramOutput::ProgramOutput() {
  const bool outReaches = reaches(stdout);
  errReaches_ = reaches(stderr);
  if (outReaches && errReaches_) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // The C runtime's streams too, so that the window's own lines (the SDL host's) reach it.
  if (!outReaches) std::freopen("CONOUT$", "w", stdout);
  if (!errReaches_ && std::freopen("CONOUT$", "w", stderr) != nullptr) {
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    errReaches_ = true;
  }
}

bool ProgramOutput::out(std::string_view text) const {
  return write(stdout, text);
}

void ProgramOutput::err(std::string_view text) const {
  write(stderr, text);
}

void ProgramOutput::fail(std::string_view text) const {
  if (errReaches_) {
    err(text);
    return;
  }
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  MessageBoxW(nullptr, utf16Of(text).c_str(), L"KORVALEN", MB_OK | MB_ICONERROR);
}

}  // namespace host
