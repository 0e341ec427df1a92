/*
 * Copies a screen's state into a value and offers the checks that fuzzers make around a service
 * call. The caller takes a snapshot before the call; if the call throws, it takes a second one and
 * compares the two, and if the call returns, it passes the first to changedRowsMarked together
 * with the live screen. The range checks need no earlier copy and read the live screen directly.
 * Change tracking rests on revision numbers: the snapshot's revision is the mark against which the
 * rows' later revisions are measured.
 */
#pragma once
// Everything of the screen model that can be observed from outside, copied, so that a failed
// call can be shown to have changed nothing.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "machine/screen/screen.h"

namespace fuzz {

// A new piece of observable state has to be added in three places: the member, the constructor and
// operator==. Leaving it out of the comparison still compiles, and a failed call that changed it
// would then go unnoticed.
struct ScreenSnapshot {
  explicit ScreenSnapshot(const machine::Screen& screen)
      : mode(screen.mode()),
        width(screen.width()),
        colourSwitch(screen.colourSwitch()),
        cursorRow(screen.cursorRow()),
        cursorColumn(screen.cursorColumn()),
        cursorShape(screen.cursorShape()),
        textForeground(screen.textForeground()),
        textBackground(screen.textBackground()),
        background(screen.background()),
        palette(screen.palette()),
        drawingColour(screen.drawingColour()),
        lastPoint(screen.lastPoint()),
        keyLabelsHidden(screen.keyLabelsHidden()),
        revision(screen.revision()) {
    std::memcpy(pixels.data(), screen.pixels().data(), pixels.size());
    for (int y = 0; y < machine::Screen::kPixelHeight; ++y) rowRevisions[y] = screen.rowRevision(y);
    for (int row = 1; row <= machine::Screen::kRows; ++row) {
      for (int column = 1; column <= machine::Screen::kMaxColumns; ++column) {
        // Rows and columns count from 1 in the model and from 0 in the array, so row 2, column 1
        // goes to index kMaxColumns. The columns up to kMaxColumns are copied even when the text
        // width is 40.
        cells[(row - 1) * machine::Screen::kMaxColumns + (column - 1)] = screen.cell(row, column);
      }
    }
  }

  friend bool operator==(const ScreenSnapshot& a, const ScreenSnapshot& b) {
    // The grids by memcmp: element by element they would cost more than the calls checked.
    static_assert(sizeof(machine::TextCell) == 3);
    // memcmp also compares padding, which could differ between equal cells; the size of 3 asserted
    // above guards against a cell layout that grows some. The cells need sizeof for their length
    // in bytes, while for the one-byte pixels size() is the same number.
    return a.mode == b.mode && a.width == b.width && a.colourSwitch == b.colourSwitch &&
           a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
           a.cursorShape == b.cursorShape && a.textForeground == b.textForeground &&
           a.textBackground == b.textBackground && a.background == b.background &&
           a.palette == b.palette && a.drawingColour == b.drawingColour &&
           a.lastPoint == b.lastPoint && a.keyLabelsHidden == b.keyLabelsHidden &&
           a.revision == b.revision && a.rowRevisions == b.rowRevisions &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size()) == 0 &&
           std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
  }

  machine::ScreenMode mode;
  int width;
  int colourSwitch;
  int cursorRow;
  int cursorColumn;
  machine::CursorShape cursorShape;
  int textForeground;
  int textBackground;
  int background;
  int palette;
  int drawingColour;
  machine::Point lastPoint;
  bool keyLabelsHidden;
  std::uint64_t revision;
  std::array<std::uint64_t, machine::Screen::kPixelHeight> rowRevisions{};
  std::array<std::uint8_t, machine::Screen::kPixelWidth * machine::Screen::kPixelHeight> pixels{};
  std::array<machine::TextCell, machine::Screen::kRows * machine::Screen::kMaxColumns> cells{};
};

// What must hold after every call that returned: the state stays inside its ranges.
inline bool screenStateInRange(const machine::Screen& screen) {
  const bool graphics = screen.mode() == machine::ScreenMode::Graphics;
  if (screen.width() != 40 && screen.width() != 80) return false;
  if (graphics && screen.width() != 40) return false;
  if (screen.cursorRow() < 1 || screen.cursorRow() > machine::Screen::kRows) return false;
  // The limit is the current width, so a change from 80 columns to 40 must not leave the cursor at
  // column 60.
  if (screen.cursorColumn() < 1 || screen.cursorColumn() > screen.width()) return false;
  if (screen.textForeground() < 0 || screen.textForeground() > 31) return false;
  if (screen.textBackground() < 0 || screen.textBackground() > 15) return false;
  if (screen.background() < 0 || screen.background() > 15) return false;
  if (screen.palette() != 0 && screen.palette() != 1) return false;
  if (screen.drawingColour() < 0 || screen.drawingColour() > 3) return false;
  const machine::CursorShape shape = screen.cursorShape();
  if (shape.firstLine < 0 || shape.firstLine > 31 || shape.lastLine < 0 || shape.lastLine > 31) {
    return false;
  }
  return true;
}

// Every picture row whose pixels or cells differ from `before` is marked as changed since: a
// present that converts only the marked rows shows all that changed.
inline bool changedRowsMarked(const ScreenSnapshot& before, const machine::Screen& screen) {
  constexpr int kWidth = machine::Screen::kPixelWidth;
  constexpr int kColumns = machine::Screen::kMaxColumns;
  for (int y = 0; y < machine::Screen::kPixelHeight; ++y) {
    // A row marked after the snapshot is accepted unseen, so marking too many rows passes. With
    // before.revision at 10, a row at 11 is skipped and a row at 10 must be unchanged in pixels
    // and cells.
    if (screen.rowRevision(y) > before.revision) continue;
    if (std::memcmp(&before.pixels[y * kWidth], &screen.pixels()[y * kWidth], kWidth) != 0) {
      return false;
    }
    // Eight pixel rows share a text row: y 0..7 give row 1 and y 8 gives row 2. A changed cell
    // therefore needs all eight of its pixel rows marked, not just one.
    const int row = y / 8 + 1;
    if (std::memcmp(&before.cells[(row - 1) * kColumns], &screen.cell(row, 1),
                    kColumns * sizeof(machine::TextCell)) != 0) {
      return false;
    }
  }
  return true;
}

// Every pixel is an index 0..3; read eight at a time.
inline bool pixelsInRange(const machine::Screen& screen) {
  const std::span<const std::uint8_t> pixels = screen.pixels();
  static_assert(machine::Screen::kPixelWidth * machine::Screen::kPixelHeight % 8 == 0);
  std::uint64_t high = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels.data() + i, sizeof word);
    // Collects every bit set in any pixel, so one test at the end is enough. The mask clears the
    // low two bits of each byte: a pixel of 3 leaves 0, a pixel of 4 leaves 0x04 and fails. Since
    // the mask is the same for each byte, byte order does not matter.
    high |= word;
  }
  return (high & 0xFCFCFCFCFCFCFCFCULL) == 0;
}

}  // namespace fuzz
