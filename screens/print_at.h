#pragma once
// Printing a text at a row and column of the screen, in one call.
#include <string_view>

#include "machine/screen/screen.h"

namespace screens {

// The screens' usual line: locate, then print (ending the line unless told to keep it).
inline void printAt(machine::Screen& screen, int row, int column, std::string_view text,
                    machine::LineEnd end = machine::LineEnd::End) {
  screen.locate(row, column);
  screen.printText(text, end);
}

}  // namespace screens
