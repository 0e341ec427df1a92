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

#include "platform/desktop/settings_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = platform::readSettingsText(text);
  if (const auto* problem = std::get_if<platform::SettingsTextProblem>(&read)) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (problem->what.empty()) fuzz::fail("a problem without a description");
    if (problem->line < 0 || problem->line > lines) {
      std::fprintf(stderr, "line %d of a text of %d lines\n", problem->line, lines);
      fuzz::fail("a problem on a line the text does not have");
    }
    return 0;
  }
  const platform::Settings& settings = std::get<platform::Settings>(read);
  const std::string written = platform::settingsText(settings, text);
  const auto again = platform::readSettingsText(written);
  if (!std::holds_alternative<platform::Settings>(again)) {
    std::fprintf(stderr, "written:\n%s\nproblem: %s\n", written.c_str(),
                 std::get<platform::SettingsTextProblem>(again).what.c_str());
    fuzz::fail("the settings written cannot be read back");
  }
  if (!(std::get<platform::Settings>(again) == settings)) {
    fuzz::fail("the settings read back differ from those written");
  }
  return 0;
}
