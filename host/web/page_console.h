#pragma once
// The page's console, where the web host says what the window program writes on standard error:
// each line after "korvalen: ", at the level the browser shows it by. Page thread.

#include <string_view>

namespace host {

// What a player may want to know (the sound is off: no Web Audio).
void consoleInfo(std::string_view line);
// Something the player set that could not be used or kept.
void consoleWarn(std::string_view line);
// The program's fatal error report.
void consoleError(std::string_view line);

}  // namespace host
