#include "host/desktop/program_output.h"

#include <cstdio>

namespace host {

namespace {

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

// Standard output and error are the terminal's, a pipe, a file or the desktop's log: the
// program's lines always go somewhere.
ProgramOutput::ProgramOutput() = default;

void ProgramOutput::out(std::string_view text) const {
  write(stdout, text);
}

void ProgramOutput::err(std::string_view text) const {
  write(stderr, text);
}

void ProgramOutput::fail(std::string_view text) const {
  err(text);
}

}  // namespace host
