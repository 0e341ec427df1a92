// Turtle strings with stored strings to refer to, from any last point and colour: each call
// draws or raises the fatal error, and a call that fails changes nothing. A call that draws
// sets pixels only in the drawing colour and ends at the point its moves add up to.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "machine/system/fatal_error.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_snapshot.h"
#include "tests/support/headless_rig.h"

namespace {

// Where the moves of `commands` lead from `point`, following references; false when more than
// `budget` moves would have to be followed (then nothing is claimed).
bool endPoint(std::string_view commands, std::span<const std::string_view> stored,
              machine::Point& point, long& budget) {
  std::size_t i = 0;
  while (i < commands.size()) {
    char letter = commands[i++];
    if (letter == ' ' || letter == ';') continue;
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter == 'X') {
      const auto index = static_cast<std::uint8_t>(commands[i++]);
      if (!endPoint(stored[index], stored, point, budget)) return false;
      continue;
    }
    long count = 0;
    bool digits = false;
    while (i < commands.size() && commands[i] >= '0' && commands[i] <= '9') {
      count = count * 10 + (commands[i++] - '0');
      digits = true;
    }
    if (!digits) count = 1;
    const long dx = letter == 'R' || letter == 'E' || letter == 'F'   ? 1
                    : letter == 'L' || letter == 'G' || letter == 'H' ? -1
                                                                      : 0;
    const long dy = letter == 'D' || letter == 'F' || letter == 'G'   ? 1
                    : letter == 'U' || letter == 'E' || letter == 'H' ? -1
                                                                      : 0;
    point.x = static_cast<int>(std::clamp<long>(point.x + dx * count, INT_MIN, INT_MAX));
    point.y = static_cast<int>(std::clamp<long>(point.y + dy * count, INT_MIN, INT_MAX));
    if (--budget < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;
  screen.setScreenMode(1, 0);
  screen.setColours(0, 1);

  // Up to eight stored strings, then the last point and drawing colour, then the command
  // string: the rest of the input.
  std::vector<std::string_view> stored(input.byte() % 9);
  for (std::string_view& text : stored) text = input.text();
  const int x = input.integer();
  const int y = input.integer();
  screen.plot(x, y, input.byte() % 4);
  const std::string_view commands = input.bytes(input.remaining());

  const fuzz::ScreenSnapshot before(screen);
  try {
    screen.drawTurtle(commands, stored);
  } catch (const machine::FatalError&) {
    fuzz::require(fuzz::ScreenSnapshot(screen) == before,
                  "a failed turtle string changed the screen");
    return 0;
  }
  const std::span<const std::uint8_t> after = screen.pixels();
  const auto colour = static_cast<std::uint8_t>(screen.drawingColour());
  bool otherColour = false;
  for (std::size_t i = 0; i < before.pixels.size(); ++i) {
    otherColour = otherColour || (after[i] != before.pixels[i] && after[i] != colour);
  }
  fuzz::require(!otherColour, "a turtle string set a pixel in another colour");
  fuzz::require(fuzz::changedRowsMarked(before, screen),
                "a turtle string changed a row without marking it");
  machine::Point expected = before.lastPoint;
  long budget = 1 << 16;
  if (endPoint(commands, stored, expected, budget)) {
    fuzz::require(screen.lastPoint() == expected, "a turtle string ended at another point");
  }
  fuzz::require(fuzz::screenStateInRange(screen) && fuzz::pixelsInRange(screen),
                "the screen left its ranges");
  return 0;
}
