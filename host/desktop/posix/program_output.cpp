#include "host/desktop/program_output.h"

#include <cstdio>

namespace host {

namespace {

bool write(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

}  // namespace

// Standard output and error are the terminal's, a pipe, a file or the desktop's log: the
// program's lines always go somewhere.
ProgramOutput::ProgramOutput() = default;

bool ProgramOutput::out(std::string_view text) const {
  return write(stdout, text);
}

void ProgramOutput::err(std::string_view text) const {
  write(stderr, text);
}

void ProgramOutput::fail(std::string_view text) const {
  err(text);
}

}  // namespace host
