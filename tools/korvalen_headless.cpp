// korvalen-headless SCRIPT: runs the whole program without a window, on a virtual clock,
// under a script of keys, waits and outputs ("-" reads the script from standard input).

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "screens/program.h"
#include "tools/headless/script_runner.h"

namespace {

bool readAll(std::istream& in, std::string& text) {
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvalen-headless SCRIPT   (SCRIPT - reads standard input)\n";
    return tools::kRunnerFailure;
  }
  const std::string name = argv[1];
  std::string text;
  if (name == "-") {
    if (!readAll(std::cin, text)) {
      std::cerr << "korvalen-headless: cannot read standard input\n";
      return tools::kRunnerFailure;
    }
  } else {
    std::ifstream file(name, std::ios::binary);
    if (!file || !readAll(file, text)) {
      std::cerr << "korvalen-headless: cannot read \"" << name << "\": " << std::strerror(errno)
                << '\n';
      return tools::kRunnerFailure;
    }
  }
  return tools::runScriptText(text, screens::runProgram, std::cout, std::cerr);
}
