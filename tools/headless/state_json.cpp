#include "tools/headless/state_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "machine/screen/code_page_437.h"
#include "machine/services/services.h"
#include "tools/headless/number_text.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;  // members in the order written

// The value a reader gets back for text that the number writers make: the nearest double,
// whose shortest text is that text again.
double parsedDouble(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A single as the file has always written it: whole values as integers ("100"), others to
// nine significant digits ("0.349999994"), which read back as the same single. Held as what a
// reader gets, so that the text written is that text again.
Json single(float value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no infinity or NaN; the game makes none
  if (value == 0 && std::signbit(value)) return -0.0;  // written "-0", as it always was
  if (value == std::trunc(value) && std::fabs(value) < 9.0e18f) {
    return static_cast<std::int64_t>(value);
  }
  std::string text;
  appendSingle(text, value);
  return parsedDouble(text);
}

// Nanoseconds as seconds: a whole number, or the double nearest the exact decimal.
Json seconds(std::int64_t nanoseconds) {
  if (nanoseconds % 1000000000 == 0) return nanoseconds / 1000000000;
  std::string text;
  appendSeconds(text, nanoseconds);
  return parsedDouble(text);
}

Json missile(const core::Missile& m) {
  return {{"state", single(m.state)},  {"targetCity", single(m.targetCity)},
          {"x", single(m.x)},          {"y", single(m.y)},
          {"dx", single(m.dx)},        {"startX", single(m.startX)},
          {"startY", single(m.startY)}};
}

Json screenOf(const machine::Screen& screen) {
  Json text = Json::array();
  Json attributes = Json::array();
  char utf8[4];
  for (int row = 1; row <= machine::Screen::kRows; ++row) {
    std::string line;
    Json cells = Json::array();
    for (int column = 1; column <= screen.width(); ++column) {
      const machine::TextCell& cell = screen.cell(row, column);
      const int length = machine::encodeUtf8(machine::unicodeForCode(cell.character), utf8);
      line.append(utf8, static_cast<std::size_t>(length));
      cells.push_back({cell.foreground, cell.background});
    }
    text.push_back(std::move(line));
    attributes.push_back(std::move(cells));
  }
  const machine::CursorShape shape = screen.cursorShape();
  const machine::Point point = screen.lastPoint();
  return {{"mode", static_cast<int>(screen.mode())},
          {"width", screen.width()},
          {"colourSwitch", screen.colourSwitch()},
          {"cursorRow", screen.cursorRow()},
          {"cursorColumn", screen.cursorColumn()},
          {"cursorShape",
           {{"shown", shape.shown}, {"firstLine", shape.firstLine}, {"lastLine", shape.lastLine}}},
          {"text", std::move(text)},
          {"attributes", std::move(attributes)},
          {"background", screen.background()},
          {"palette", screen.palette()},
          {"drawingColour", screen.drawingColour()},
          {"lastPoint", {{"x", point.x}, {"y", point.y}}}};
}

// A value that holds no other: fractions as the shortest text that reads back as the same
// double (nlohmann's own is not always the shortest, and the file keeps the text it has always
// had), the rest as nlohmann writes it (strings in UTF-8, anything that is not UTF-8 replaced
// rather than thrown over).
void appendScalar(const Json& value, std::string& out) {
  char text[32];
  if (value.is_number_float()) {
    const auto result = std::to_chars(text, text + sizeof text, value.get<double>());
    out.append(text, result.ptr);
  } else if (value.is_number_unsigned()) {
    const auto result = std::to_chars(text, text + sizeof text, value.get<std::uint64_t>());
    out.append(text, result.ptr);
  } else if (value.is_number_integer()) {
    appendInteger(out, value.get<std::int64_t>());  // the same text as nlohmann's, made in place
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// The file's layout: a container stands on one line ({"a": 1, "b": 2}) when it holds no
// string and no container, or when it lies three levels deep (an attribute row); otherwise one
// member a line, two spaces deeper a level.
void layOut(const Json& value, int depth, std::string& out) {
  if (!value.is_structured()) {
    appendScalar(value, out);
    return;
  }
  const bool oneLine = depth >= 3 || std::none_of(value.begin(), value.end(), [](const Json& v) {
                         return v.is_structured() || v.is_string();
                       });
  out += value.is_object() ? '{' : '[';
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it != value.begin()) out += ',';
    if (!oneLine) {
      out += '\n';
      out.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
    } else if (it != value.begin()) {
      out += ' ';
    }
    if (value.is_object()) {
      appendScalar(Json(it.key()), out);
      out += ": ";
    }
    layOut(*it, depth + 1, out);
  }
  if (!oneLine && !value.empty()) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }
  out += value.is_object() ? '}' : ']';
}

}  // namespace

void appendStateJson(const core::GameState& game, const machine::Services& io,
                     const RunPosition& position, std::string& out) {
  Json cities = Json::array();
  for (const core::City& city : game.cities) {
    cities.push_back({{"alive", city.alive}, {"x", city.x}});
  }
  Json missiles = Json::array();
  for (const core::Missile& m : game.missiles) missiles.push_back(missile(m));
  const machine::TuneState& tune = io.sound.tuneState();

  const Json document = {
      {"blastActive", game.blastActive},
      {"enemyPower", game.enemyPower},
      {"cities", std::move(cities)},
      {"missiles", std::move(missiles)},
      {"cursorImage", game.cursorImage},
      {"cursorY", single(game.cursorY)},
      {"cursorX", single(game.cursorX)},
      {"nextCursorY", single(game.nextCursorY)},
      {"nextCursorX", single(game.nextCursorX)},
      {"fireRequested", game.fireRequested},
      {"blastX", single(game.blastX)},
      {"blastY", single(game.blastY)},
      {"blastRadius", single(game.blastRadius)},
      {"antiMissilePower", game.antiMissilePower},
      {"score", single(game.score)},
      {"moveDelayCounter", game.moveDelayCounter},
      {"splitState", game.splitState},
      {"splitParent", game.splitParent},
      {"enemiesPending", single(game.enemiesPending)},
      {"highScore", single(game.highScore)},
      {"skylinePieceA", game.skylinePieceA},
      {"skylinePieceB", game.skylinePieceB},
      {"skylinePieceC", game.skylinePieceC},
      {"screen", screenOf(io.screen)},
      {"sound",
       {{"background", io.sound.backgroundPlay()},
        {"octave", tune.octave},
        {"length", tune.noteLength}}},
      {"random", io.system.randomState()},
      {"iteration", position.iteration},
      {"waiting", position.waiting},
      {"time", seconds(position.timeNs)},
  };
  layOut(document, 0, out);
  out += '\n';
}

}  // namespace tools
