// korvalen-headless SCRIPT: runs the whole program without a window, on a virtual clock,
// under a script of keys, waits and outputs ("-" reads the script from standard input).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "screens/program.h"
#include "tools/headless/script_runner.h"

namespace {

// Reads all of `file`; false with errno set when it cannot be read (a directory, say).
bool readAll(std::FILE* file, std::string& text) {
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  return std::ferror(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvalen-headless SCRIPT   (SCRIPT - reads standard input)\n";
    return tools::kRunnerFailure;
  }
  const std::string name = argv[1];
  std::string text;
  bool read = false;
  if (name == "-") {
    read = readAll(stdin, text);
  } else if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
    read = readAll(file, text);
    const int readErrno = errno;
    std::fclose(file);
    errno = readErrno;
  }
  if (!read) {
    std::cerr << "korvalen-headless: cannot read \"" << name << "\": " << std::strerror(errno)
              << '\n';
    return tools::kRunnerFailure;
  }
  return tools::runScriptText(text, screens::runProgram, std::cout, std::cerr);
}
