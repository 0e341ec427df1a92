#pragma once
// Printing a text at a row and column of the screen, in one call.
#include <string_view>

#include "platform/screen/screen.h"

namespace screens {

// The screens' usual line: locate, then print (ending the line unless told to keep it).
inline void printAt(platform::Screen& screen, int row, int column, std::string_view text,
                    platform::LineEnd end = platform::LineEnd::End) {
  screen.locate(row, column);
  screen.printText(text, end);
}

}  // namespace screens
