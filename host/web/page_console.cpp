/*
 * The three functions pass their line with a level number to one script call, which picks the
 * console method by it.
 */
#include "host/web/page_console.h"

#include <emscripten.h>

namespace host {

namespace {

// clang-format off
EM_JS(void, pageConsole, (int level, const char* text, int length), {
  const line = "korvalen: " + UTF8ToString(text, length);
  if (level === 2) console.error(line); else if (level === 1) console.warn(line); else console.info(line);
});
// clang-format on

void say(int level, std::string_view line) {
  // The length goes along because a string_view need not end in a zero byte.
  pageConsole(level, line.data(), static_cast<int>(line.size()));
}

}  // namespace

void consoleInfo(std::string_view line) {
  say(0, line);
}

void consoleWarn(std::string_view line) {
  say(1, line);
}

void consoleError(std::string_view line) {
  say(2, line);
}

}  // namespace host
