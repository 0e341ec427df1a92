#pragma once
// The program's command line as words of UTF-8, the system's own way:
// posix/program_arguments.cpp (main's argv as it is), windows/program_arguments.cpp (the
// command line Windows keeps in UTF-16, split by the shell's rules and turned into UTF-8, since
// main's argv holds only what the ANSI code page can say); the build picks one.

#include <string>
#include <vector>

namespace host {

// The words of the command line, the program's name first. Called once by main before anything
// else, with main's own argc and argv.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace host
