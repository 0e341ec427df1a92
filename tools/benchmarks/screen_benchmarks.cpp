// How fast the screen model draws, prints and renders.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/output/picture.h"
#include "host/output/presented_picture.h"
#include "machine/screen/screen.h"

namespace {

using machine::Screen;

// A new Screen starts in text mode, so the drawing benchmarks take theirs from here, already in
// mode 1.
std::unique_ptr<Screen> graphicsScreen() {
  auto screen = std::make_unique<Screen>();
  screen->setScreenMode(1, 0);
  return screen;
}

void drawLineAcrossTheScreen(benchmark::State& state) {
  auto screen = graphicsScreen();
  int colour = 0;
  for (auto _ : state) {
    screen->drawLine(0, 0, 319, 199, colour);
    // Alternates 0 and 3, so each pass changes the line's pixels instead of storing the colour
    // they already have.
    colour ^= 3;
  }
  // Makes the pixels count as used, so the drawing cannot be optimised away.
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(drawLineAcrossTheScreen);

void drawCircleOfRadius36(benchmark::State& state) {
  auto screen = graphicsScreen();
  int colour = 0;
  for (auto _ : state) {
    screen->drawCircle(160, 100, 36, colour);
    colour ^= 2;
  }
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(drawCircleOfRadius36);

void paintTheWholeScreen(benchmark::State& state) {
  auto screen = graphicsScreen();
  int colour = 1;
  for (auto _ : state) {
    screen->paint(160, 100, colour, colour);
    // Cycles 1, 2, 3, 1. The colour is both fill and border, so repeating the last one would start
    // the fill on a pixel that already has it.
    colour = colour % 3 + 1;
  }
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(paintTheWholeScreen)->Unit(benchmark::kMicrosecond);

void paintTheBattlefieldGround(benchmark::State& state) {
  // The game's own fill: the ground strip and the buildings standing on it.
  auto screen = graphicsScreen();
  const std::string_view pieces[] = {"U2R4U18R7D8R3D3R3U9R3D7R5D4R3D5R5D2",
                                     "U5R1U3R1D3R2U3R1D3R2U3R1D3R2U3R1D3R2D3R1U1R1U10R1U1R3D1R1D6R3"
                                     "U10R4D14R5D3",
                                     "U20R6D18R1U5R2U8E2F2D5R1D9R2U9R1U9R4D13R3U9R6D5R2D10"};
  // The zero byte is appended as a char because a string made from a literal ends at its first
  // zero. The bytes after X run from 0 to 2, the indexes of the three pieces.
  const std::string first = std::string("R32;X\x01R16;X") + '\0';
  const std::string second =
      std::string("R16;X\x02R5U10R6D10R5;X") + '\0' + "R16;X\x01R16;X" + '\0' + "R16;";
  for (auto _ : state) {
    // Each pass needs an unpainted ground, so clearing and outlining are repeated but kept out of
    // the time.
    state.PauseTiming();
    screen->clearScreen();
    // Sets the point the first outline starts from; the second goes on from where the first ends,
    // so the three calls must stay in this order.
    screen->plot(0, 180);
    screen->drawTurtle(first, pieces);
    screen->drawTurtle(second, pieces);
    state.ResumeTiming();
    screen->paint(120, 190, 3, 3);
  }
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(paintTheBattlefieldGround)->Unit(benchmark::kMicrosecond);

void putImageXorOf21By21(benchmark::State& state) {
  auto screen = graphicsScreen();
  screen->drawCircle(110, 110, 5);
  // The arms run from x 100 to 105 and from 115 to 120, meeting the circle of radius 5 about 110
  // and reaching both edges of the captured square, whose corners are inclusive: 21 pixels a side.
  screen->drawLine(100, 110, 105, 110);
  screen->drawLine(115, 110, 120, 110);
  std::array<std::uint8_t, 134> cursor{};
  screen->captureImage(100, 100, 120, 120, cursor);
  // XOR at one fixed place draws on one pass and erases on the next, so the screen only ever
  // alternates between two pictures.
  for (auto _ : state) screen->putImageXor(cursor, 120, 100);
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(putImageXorOf21By21);

void printTextOfAFortyCharacterRow(benchmark::State& state) {
  auto screen = std::make_unique<Screen>();
  screen->setTextWidth(40);
  const std::string row(40, 'M');
  for (auto _ : state) {
    // Goes back to the same row each pass, so the text overwrites itself and the cursor never
    // works its way down the screen.
    screen->locate(5, 1);
    screen->printText(row, machine::LineEnd::Keep);
  }
  // In text mode the result is in the cells, not the pixels.
  benchmark::DoNotOptimize(&screen->cell(5, 1));
}
BENCHMARK(printTextOfAFortyCharacterRow);

void printTextOfAFortyCharacterRowInGraphics(benchmark::State& state) {
  auto screen = graphicsScreen();
  const std::string row(40, 'M');
  for (auto _ : state) {
    screen->locate(5, 1);
    screen->printText(row, machine::LineEnd::Keep);
  }
  benchmark::DoNotOptimize(screen->pixels().data());
}
BENCHMARK(printTextOfAFortyCharacterRowInGraphics);

// Any mode but 1 means text; width is used only there, so the 40 passed for graphics has no
// effect.
void renderPictureOf(benchmark::State& state, int mode, int width) {
  auto screen = std::make_unique<Screen>();
  if (mode == 1) {
    screen->setScreenMode(1, 0);
    screen->drawCircle(160, 100, 80);
  } else {
    screen->setTextWidth(width);
    // Each string is exactly one row wide, so 24 of them fill 24 rows with glyphs.
    for (int row = 1; row <= 24; ++row)
      screen->printText(std::string(width, 'W'), machine::LineEnd::Keep);
  }
  auto picture = std::make_unique<host::Picture>();
  for (auto _ : state) {
    host::renderPicture(*screen, host::BlinkPhase{}, *picture);
    benchmark::DoNotOptimize(picture->rgb.data());
  }
}
BENCHMARK_CAPTURE(renderPictureOf, graphics, 1, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderPictureOf, text40, 0, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderPictureOf, text80, 0, 80)->Unit(benchmark::kMicrosecond);

// A present in a battle: a 21 x 21 image moves one pixel down the screen, and the presented
// picture is brought up to date and taken as drawn.
void presentAMovingImage(benchmark::State& state) {
  auto screen = graphicsScreen();
  screen->drawCircle(160, 100, 80);
  screen->fillBox(0, 0, 20, 20, 3);
  std::array<std::uint8_t, 130> image{};
  screen->captureImage(0, 0, 20, 20, image);
  // Shown once before timing, so that the first XOR in the loop erases it.
  screen->putImageXor(image, 150, 0);
  auto presented = std::make_unique<host::PresentedPicture>();
  // Brings the picture up to date and marks it drawn before timing, so the first timed update has
  // only the image's move to deal with.
  presented->update(*screen, 0, host::Rgb{});
  presented->drawn();
  int y = 0;
  std::int64_t atNs = 0;
  for (auto _ : state) {
    // Erases at the old y; this must come before y changes, or the old image would stay behind.
    screen->putImageXor(image, 150, y);
    y = (y + 1) % 179;
    screen->putImageXor(image, 150, y);
    // About a sixtieth of a second, so each update sees a later time.
    atNs += 16'666'667;
    benchmark::DoNotOptimize(presented->update(*screen, atNs, host::Rgb{}));
    presented->drawn();
  }
}
BENCHMARK(presentAMovingImage)->Unit(benchmark::kMicrosecond);

}  // namespace
