#include "screens/title_sequence.h"

#include <array>
#include <span>
#include <string_view>

#include "machine/services/services.h"
#include "screens/print_at.h"

namespace screens {

namespace {

struct PathPoint {
  int x;
  int y;
};

// The emblem as 17 open paths; each point is joined to the one before it. Some points lie on
// y = 200, just below the screen: the line service moves them onto row 199, which is what
// closes the foot of the slanted bar.
constexpr std::array<PathPoint, 8> kPath1{
    {{20, 40}, {160, 40}, {166, 50}, {40, 50}, {87, 120}, {112, 120}, {120, 130}, {80, 130}}};
constexpr std::array<PathPoint, 2> kPath2{{{20, 40}, {80, 130}}};
constexpr std::array<PathPoint, 4> kPath3{{{20, 40}, {0, 70}, {60, 160}, {100, 160}}};
constexpr std::array<PathPoint, 2> kPath4{{{60, 160}, {80, 130}}};
constexpr std::array<PathPoint, 2> kPath5{{{100, 160}, {120, 130}}};
constexpr std::array<PathPoint, 3> kPath6{{{166, 50}, {146, 80}, {60, 80}}};
constexpr std::array<PathPoint, 2> kPath7{{{66, 170}, {71, 160}}};
constexpr std::array<PathPoint, 5> kPath8{{{66, 170}, {86, 200}, {200, 30}, {180, 0}, {152, 40}}};
constexpr std::array<PathPoint, 2> kPath9{{{125, 80}, {98, 120}}};
constexpr std::array<PathPoint, 4> kPath10{{{180, 0}, {190, 0}, {210, 30}, {200, 30}}};
constexpr std::array<PathPoint, 2> kPath11{{{210, 30}, {97, 200}}};
constexpr std::array<PathPoint, 4> kPath12{{{204, 40}, {230, 40}, {290, 130}, {142, 130}}};
constexpr std::array<PathPoint, 4> kPath13{{{198, 50}, {222, 50}, {270, 120}, {150, 120}}};
constexpr std::array<PathPoint, 3> kPath14{{{178, 80}, {203, 80}, {222, 50}}};
constexpr std::array<PathPoint, 2> kPath15{{{203, 80}, {230, 120}}};
constexpr std::array<PathPoint, 3> kPath16{{{290, 130}, {270, 160}, {122, 160}}};
constexpr std::array<PathPoint, 2> kPath17{{{85, 200}, {98, 200}}};

constexpr std::array<std::span<const PathPoint>, 17> kPaths{
    kPath1,  kPath2,  kPath3,  kPath4,  kPath5,  kPath6,  kPath7,  kPath8, kPath9,
    kPath10, kPath11, kPath12, kPath13, kPath14, kPath15, kPath16, kPath17};

constexpr int kLineColour = 3;

struct Fill {
  int x;
  int y;
  int colour;
};

// The faces, filled in this order up to the line colour.
constexpr std::array<Fill, 11> kFills{{
    {140, 100, 3},
    {160, 100, 1},
    {100, 70, 1},
    {150, 150, 1},
    {200, 70, 1},
    {100, 150, 1},
    {40, 100, 3},
    {240, 100, 3},
    {65, 100, 2},
    {260, 100, 2},
    {195, 20, 2},
}};

constexpr std::string_view kTitle = "KORVALEN  ";
constexpr std::string_view kTitleWipe = "           ";  // one wider than the title
constexpr std::string_view kFacesWipe = "           ";
constexpr std::string_view kFaces = "\x01         \x01";  // two faces ten columns apart
static_assert(kTitle.size() == 10 && kTitleWipe.size() == 11);
static_assert(kFacesWipe.size() == 11 && kFaces.size() == 11);

constexpr int kCycles = 3;
constexpr int kSwitchesPerPhase = 300;
// Each phase of the flashing is held this long, so that all six are seen and equally long.
constexpr int kPhaseMilliseconds = 500;

void drawPath(machine::Screen& screen, std::span<const PathPoint> path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    screen.drawLine(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, kLineColour);
  }
}

void switchPalette(machine::Services& io, int palette) {
  for (int i = 0; i < kSwitchesPerPhase; ++i) io.screen.setColours(0, palette);
  io.system.pause(kPhaseMilliseconds);
}

}  // namespace

void titleSequence(machine::Services& io) {
  machine::Screen& screen = io.screen;
  screen.clearScreen();
  screen.setScreenMode(1, 0);
  screen.setColours(0, 1);
  screen.hideKeyLabels();

  for (std::span<const PathPoint> path : kPaths) drawPath(screen, path);

  for (const Fill& fill : kFills) screen.paint(fill.x, fill.y, fill.colour, kLineColour);

  // No key is read here: whatever is typed stays buffered for the main menu's number input.
  for (int flashCount = 1; flashCount <= kCycles; ++flashCount) {
    switchPalette(io, 0);
    printAt(screen, 2, 8, kTitle);
    printAt(screen, 23, 25, kFacesWipe);
    switchPalette(io, 1);
    printAt(screen, 2, 8, kTitleWipe);
    printAt(screen, 23, 25, kFaces);
  }
}

}  // namespace screens
