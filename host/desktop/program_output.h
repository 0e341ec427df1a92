#pragma once
// Where the program's own lines for the player go (the help, the version, warnings, errors),
// the system's own way: posix/program_output.cpp (standard output and error as they are),
// windows/program_output.cpp (a window program has no console of its own: it writes to the
// pipe or file it was given, else to the console of the program that started it, and shows
// an error in a message box when it has neither); the build picks one. Made on the main thread
// before anything is written; then any thread may write (the screenshots' worker warns), each
// text going out in one piece.

#include <string_view>

namespace host {

class ProgramOutput {
 public:
  // Main, first: finds where the lines can go. On Windows, standard output and error that
  // reach nothing are given the console of the program that started this one, if it has one,
  // and that console's Ctrl+C then reaches this program too.
  ProgramOutput();

  // Writes UTF-8 `text` to standard output (out) or standard error (err), so that a console
  // shows its characters and a pipe or a file gets its bytes. out: false, with errno set when
  // the system says why, when the text could not be written whole.
  bool out(std::string_view text) const;
  void err(std::string_view text) const;

  // An error that ends the program before its window opens: written to standard error, or,
  // when that reaches nothing (a window program started from Explorer on Windows), shown in a
  // message box.
  void fail(std::string_view text) const;

 private:
  // Standard error goes to a console, a pipe or a file: always on POSIX systems, where only
  // the Windows program asks.
  [[maybe_unused]] bool errReaches_ = true;
};

}  // namespace host
