/*
 * Copies the argument words unchanged, the program's name included.
 */
#include "host/desktop/program_arguments.h"

namespace host {

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace host
