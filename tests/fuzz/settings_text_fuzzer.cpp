// Reading a settings text whatever it holds: the reader takes what it can and names the lines it
// cannot, with no undefined behaviour in the TOML library on the way; what it took is written
// back into the text and read again as the same settings with no problem, a second writing
// changes nothing, and other settings written into the text read back as those.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/shell/settings_text.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/every_setting_changed.h"

namespace {

// Whether `text` reads as `settings` with no problem; says what it found when not.
bool readsBackAs(const std::string& text, const host::Settings& settings) {
  const host::SettingsTextRead again = host::readSettingsText(text);
  if (!again.problems.empty()) {
    std::fprintf(stderr, "written:\n%s\nproblem on line %d: %s\n", text.c_str(),
                 again.problems.front().line, again.problems.front().what.c_str());
    return false;
  }
  if (!(again.settings == settings)) {
    std::fprintf(stderr, "written:\n%s\nreads as other settings\n", text.c_str());
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::SettingsTextRead read = host::readSettingsText(text);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  int previousLine = 0;
  for (const host::SettingsTextProblem& problem : read.problems) {
    if (problem.what.empty()) fuzz::fail("a problem without a description");
    if (problem.line < 0 || problem.line > lines) {
      std::fprintf(stderr, "line %d of a text of %d lines\n", problem.line, lines);
      fuzz::fail("a problem on a line the text does not have");
    }
    if (problem.line < previousLine) fuzz::fail("problems out of the order of their lines");
    previousLine = problem.line;
  }

  const std::string written = host::settingsText(read.settings, text);
  if (!readsBackAs(written, read.settings)) fuzz::fail("the settings written do not read back");
  if (host::settingsText(read.settings, written) != written) {
    std::fprintf(stderr, "written:\n%s\n", written.c_str());
    fuzz::fail("writing the same settings again changes the text");
  }

  const host::Settings changed = testing_support::everySettingChanged();
  if (!readsBackAs(host::settingsText(changed, text), changed)) {
    fuzz::fail("other settings written into the text do not read back");
  }
  return 0;
}
