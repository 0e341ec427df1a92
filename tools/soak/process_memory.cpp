/*
 * Reads the kernel's status text once and searches that one copy for both figures; if the open
 * fails, both stay at -1.
 */
#include "tools/soak/process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tools {

namespace {

// The number after `field` ("VmHWM:   1234 kB") in `status`, or -1.
std::int64_t fieldKiB(std::string_view status, std::string_view field) {
  const std::size_t at = status.find(field);
  if (at == std::string_view::npos) return -1;
  std::size_t i = at + field.size();
  while (i < status.size() && (status[i] == ' ' || status[i] == '\t')) ++i;
  std::int64_t value = 0;
  bool digits = false;
  for (; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i) {
    value = value * 10 + (status[i] - '0');
    digits = true;
  }
  // The flag tells a real zero from a missing number: "VmRSS: 0 kB" gives 0, "VmRSS: kB" gives -1.
  return digits ? value : -1;
}

}  // namespace

ProcessMemory readProcessMemory() {
  char buffer[8192];
  const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  std::size_t length = 0;
  // One read may return only part of the text, so reading goes on until end of file, an error or a
  // full buffer.
  for (;;) {
    const ssize_t n = ::read(file, buffer + length, sizeof buffer - length);
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
    if (length == sizeof buffer) break;
  }
  ::close(file);
  const std::string_view status(buffer, length);
  return ProcessMemory{fieldKiB(status, "VmHWM:"), fieldKiB(status, "VmRSS:")};
}

}  // namespace tools
