// Reading a settings file whatever it holds: the reader either takes the text or names a line
// of it, with no undefined behaviour in the TOML library on the way, and what it takes is
// written back (with the keys it does not know) and read again as the same settings.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "host/desktop/settings_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = host::readSettingsText(text);
  if (const auto* problem = std::get_if<host::SettingsTextProblem>(&read)) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (problem->what.empty()) fuzz::fail("a problem without a description");
    if (problem->line < 0 || problem->line > lines) {
      std::fprintf(stderr, "line %d of a text of %d lines\n", problem->line, lines);
      fuzz::fail("a problem on a line the text does not have");
    }
    return 0;
  }
  const host::Settings& settings = std::get<host::Settings>(read);
  const std::string written = host::settingsText(settings, text);
  const auto again = host::readSettingsText(written);
  if (!std::holds_alternative<host::Settings>(again)) {
    std::fprintf(stderr, "written:\n%s\nproblem: %s\n", written.c_str(),
                 std::get<host::SettingsTextProblem>(again).what.c_str());
    fuzz::fail("the settings written cannot be read back");
  }
  if (!(std::get<host::Settings>(again) == settings)) {
    fuzz::fail("the settings read back differ from those written");
  }
  return 0;
}
