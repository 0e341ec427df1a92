// Turtle strings: moves U D L R E F G H with optional counts, and X references to stored
// strings. A string is checked whole, references included, before anything is drawn, so a
// string that fails draws nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "machine/screen/screen.h"

namespace machine {

namespace {

constexpr int kMaxCount = 32767;
constexpr int kStoredLimit = 256;  // a reference is one byte

// The eight moves: up, down, left, right and the four diagonals, one pixel a unit.
struct Direction {
  char letter;
  int dx;
  int dy;
};
constexpr Direction kDirections[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                                     {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};

struct TurtleStep {
  enum class Kind : std::uint8_t { End, Move, Reference, Bad };
  Kind kind = Kind::End;
  int dx = 0;  // unit direction of a move
  int dy = 0;
  int count = 0;
  std::uint8_t reference = 0;
};

// Reads one string's commands from left to right.
class TurtleReader {
 public:
  constexpr TurtleReader() = default;
  constexpr explicit TurtleReader(std::string_view text) : text_(text) {}

  TurtleStep next() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == ';')) {
      ++position_;
    }
    if (position_ == text_.size()) return {};
    char letter = text_[position_++];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    TurtleStep step;
    if (letter == 'X') {
      if (position_ == text_.size()) return bad();
      step.kind = TurtleStep::Kind::Reference;
      step.reference = static_cast<std::uint8_t>(text_[position_++]);
      return step;
    }
    if (!direction(letter, step.dx, step.dy)) return bad();  // digits out of place included
    step.kind = TurtleStep::Kind::Move;
    // The count: the digits right after the letter, 1 when there are none.
    int count = 0;
    bool anyDigit = false;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      count = count * 10 + (text_[position_++] - '0');
      anyDigit = true;
      if (count > kMaxCount) return bad();
    }
    step.count = anyDigit ? count : 1;
    return step;
  }

 private:
  static constexpr TurtleStep bad() { return TurtleStep{TurtleStep::Kind::Bad}; }

  static constexpr bool direction(char letter, int& dx, int& dy) {
    for (const Direction& d : kDirections) {
      if (d.letter == letter) {
        dx = d.dx;
        dy = d.dy;
        return true;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// What following a string costs: the moves it makes and the characters read, its references
// followed. Held just above the limits, so that no count can overflow.
struct TurtleSize {
  std::uint64_t moves = 0;
  std::uint64_t length = 0;

  void add(TurtleSize other) {
    moves = std::min(moves + other.moves, Screen::kMaxTurtleMoves + 1);
    length = std::min(length + other.length, Screen::kMaxTurtleLength + 1);
  }
};

// A coordinate moved by a count, held within int: far-away points stay far away.
int moved(int coordinate, int unit, int count) {
  const std::int64_t next = static_cast<std::int64_t>(coordinate) + std::int64_t{unit} * count;
  return static_cast<int>(std::clamp<std::int64_t>(next, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

void Screen::drawTurtle(std::string_view commands, std::span<const std::string_view> stored) {
  constexpr ScreenOperation kOperation = ScreenOperation::DrawTurtle;
  requireGraphics(kOperation);

  // Check everything first. Each stored string is read once: its height (how deep the
  // references below it go) and its size (the moves it makes and the characters read, its
  // references followed) are kept, and a string still being read when it is referred to again
  // would never end. The command string's own moves and characters cost no more than reading
  // it; what its references bring in is limited.
  constexpr std::int8_t kUnread = -1;
  constexpr std::int8_t kBeingRead = -2;
  std::array<std::int8_t, kStoredLimit> heights;
  heights.fill(kUnread);
  std::array<TurtleSize, kStoredLimit> sizes{};
  struct Check {
    TurtleReader reader;
    int index = -1;  // -1: the command string itself
    int height = 0;
    TurtleSize size{};
  };
  std::array<Check, kMaxTurtleDepth + 1> checks{};
  int depth = 0;
  checks[0].reader = TurtleReader(commands);
  for (;;) {
    Check& check = checks[depth];
    const TurtleStep step = check.reader.next();
    if (step.kind == TurtleStep::Kind::Bad) fail(kOperation);
    if (step.kind == TurtleStep::Kind::Move) {
      if (depth > 0) check.size.add(TurtleSize{1, 0});
      continue;
    }
    if (step.kind == TurtleStep::Kind::Reference) {
      if (step.reference >= stored.size()) fail(kOperation);
      const std::int8_t height = heights[step.reference];
      if (height == kBeingRead) fail(kOperation);
      if (height >= 0) {
        check.height = std::max(check.height, height + 1);
        if (check.height > kMaxTurtleDepth) fail(kOperation);
        check.size.add(sizes[step.reference]);
        continue;
      }
      if (depth == kMaxTurtleDepth) fail(kOperation);
      heights[step.reference] = kBeingRead;
      checks[++depth] = Check{TurtleReader(stored[step.reference]), step.reference, 0,
                              TurtleSize{0, stored[step.reference].size()}};
      continue;
    }
    if (depth == 0) break;
    const int height = check.height;
    heights[check.index] = static_cast<std::int8_t>(height);
    sizes[check.index] = check.size;
    --depth;
    checks[depth].height = std::max(checks[depth].height, height + 1);
    if (checks[depth].height > kMaxTurtleDepth) fail(kOperation);
    checks[depth].size.add(check.size);
  }
  if (checks[0].size.moves > kMaxTurtleMoves || checks[0].size.length > kMaxTurtleLength) {
    fail(kOperation);
  }

  // Draw. Each move is a line from the last point to the new one, which becomes the last
  // point exactly as computed, even far off the screen.
  const auto index = static_cast<std::uint8_t>(drawingColour_);
  std::array<TurtleReader, kMaxTurtleDepth + 1> readers{};
  depth = 0;
  readers[0] = TurtleReader(commands);
  for (;;) {
    const TurtleStep step = readers[depth].next();
    if (step.kind == TurtleStep::Kind::Move) {
      const Point to{moved(lastPoint_.x, step.dx, step.count),
                     moved(lastPoint_.y, step.dy, step.count)};
      drawClippedLine(lastPoint_.x, lastPoint_.y, to.x, to.y, index);
      lastPoint_ = to;
    } else if (step.kind == TurtleStep::Kind::Reference) {
      readers[++depth] = TurtleReader(stored[step.reference]);
    } else if (depth == 0) {
      return;
    } else {
      --depth;
    }
  }
}

}  // namespace machine
