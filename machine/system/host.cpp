/*
 * Writes error lines to stderr by length, since a string_view needs no terminator.
 */
#include "machine/system/host.h"

#include <cstdio>

namespace machine {

void Host::writeErrorLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace machine
