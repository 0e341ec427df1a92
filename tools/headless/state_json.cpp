#include "tools/headless/state_json.h"

#include "platform/screen/code_page_437.h"
#include "platform/system/services.h"
#include "tools/headless/number_text.h"

namespace tools {
namespace {

// Writes "name": value pairs: one per line at the object's level, or, for a small object
// inside a line, all on that line.
class ObjectWriter {
 public:
  ObjectWriter(std::string& out, int indent) : out_(out), indent_(indent) { out_ += "{\n"; }
  // An object on one line: {"a": 1, "b": 2}.
  explicit ObjectWriter(std::string& out) : out_(out), indent_(kOneLine) { out_ += '{'; }

  std::string& key(std::string_view name) {
    if (!first_) out_ += indent_ == kOneLine ? ", " : ",\n";
    first_ = false;
    if (indent_ != kOneLine) out_.append(static_cast<std::size_t>(indent_ + 2), ' ');
    appendJsonString(out_, name);
    out_ += ": ";
    return out_;
  }
  void integer(std::string_view name, std::int64_t value) { appendInteger(key(name), value); }
  void single(std::string_view name, float value) { appendSingle(key(name), value); }
  void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }
  void close() {
    if (indent_ != kOneLine) {
      out_ += '\n';
      out_.append(static_cast<std::size_t>(indent_), ' ');
    }
    out_ += '}';
  }

 private:
  static constexpr int kOneLine = -1;

  std::string& out_;
  int indent_;
  bool first_ = true;
};

// Opens a list whose items stand one per line, indented under `indent`.
template <typename Item>
void appendList(std::string& out, int indent, int count, Item item) {
  out += "[\n";
  for (int i = 0; i < count; ++i) {
    out.append(static_cast<std::size_t>(indent + 2), ' ');
    item(i);
    if (i + 1 < count) out += ',';
    out += '\n';
  }
  out.append(static_cast<std::size_t>(indent), ' ');
  out += ']';
}

void appendMissile(std::string& out, const core::Missile& m) {
  ObjectWriter o(out);
  o.single("state", m.state);
  o.single("targetCity", m.targetCity);
  o.single("x", m.x);
  o.single("y", m.y);
  o.single("dx", m.dx);
  o.single("startX", m.startX);
  o.single("startY", m.startY);
  o.close();
}

void appendTextRow(std::string& out, const platform::Screen& screen, int row) {
  std::string text;
  char utf8[4];
  for (int column = 1; column <= screen.width(); ++column) {
    const int length =
        platform::encodeUtf8(platform::unicodeForCode(screen.cell(row, column).character), utf8);
    text.append(utf8, static_cast<std::size_t>(length));
  }
  appendJsonString(out, text);
}

void appendAttributeRow(std::string& out, const platform::Screen& screen, int row) {
  out += '[';
  for (int column = 1; column <= screen.width(); ++column) {
    const platform::TextCell& cell = screen.cell(row, column);
    if (column > 1) out += ", ";
    out += '[';
    appendInteger(out, cell.foreground);
    out += ", ";
    appendInteger(out, cell.background);
    out += ']';
  }
  out += ']';
}

void appendScreen(std::string& out, const platform::Screen& screen, int indent) {
  ObjectWriter s(out, indent);
  s.integer("mode", static_cast<int>(screen.mode()));
  s.integer("width", screen.width());
  s.integer("colourSwitch", screen.colourSwitch());
  s.integer("cursorRow", screen.cursorRow());
  s.integer("cursorColumn", screen.cursorColumn());
  {
    const platform::CursorShape shape = screen.cursorShape();
    ObjectWriter o(s.key("cursorShape"));
    o.boolean("shown", shape.shown);
    o.integer("firstLine", shape.firstLine);
    o.integer("lastLine", shape.lastLine);
    o.close();
  }
  appendList(s.key("text"), indent + 2, platform::Screen::kRows,
             [&](int i) { appendTextRow(out, screen, i + 1); });
  appendList(s.key("attributes"), indent + 2, platform::Screen::kRows,
             [&](int i) { appendAttributeRow(out, screen, i + 1); });
  s.integer("background", screen.background());
  s.integer("palette", screen.palette());
  s.integer("drawingColour", screen.drawingColour());
  {
    const platform::Point point = screen.lastPoint();
    ObjectWriter o(s.key("lastPoint"));
    o.integer("x", point.x);
    o.integer("y", point.y);
    o.close();
  }
  s.close();
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendStateJson(const core::GameState& game, const platform::Services& io,
                     const RunPosition& position, std::string& out) {
  ObjectWriter w(out, 0);
  w.integer("blastActive", game.blastActive);
  w.integer("enemyPower", game.enemyPower);
  appendList(w.key("cities"), 2, core::kCityRows, [&](int i) {
    ObjectWriter o(out);
    o.integer("alive", game.cities[i].alive);
    o.integer("x", game.cities[i].x);
    o.close();
  });
  appendList(w.key("missiles"), 2, core::kMissileRows,
             [&](int i) { appendMissile(out, game.missiles[i]); });
  {
    std::string& o = w.key("cursorImage");
    o += '[';
    for (std::size_t i = 0; i < game.cursorImage.size(); ++i) {
      if (i > 0) o += ", ";
      appendInteger(o, game.cursorImage[i]);
    }
    o += ']';
  }
  w.single("cursorY", game.cursorY);
  w.single("cursorX", game.cursorX);
  w.single("nextCursorY", game.nextCursorY);
  w.single("nextCursorX", game.nextCursorX);
  w.integer("fireRequested", game.fireRequested);
  w.single("blastX", game.blastX);
  w.single("blastY", game.blastY);
  w.single("blastRadius", game.blastRadius);
  w.integer("antiMissilePower", game.antiMissilePower);
  w.single("score", game.score);
  w.integer("moveDelayCounter", game.moveDelayCounter);
  w.integer("splitState", game.splitState);
  w.integer("splitParent", game.splitParent);
  w.single("enemiesPending", game.enemiesPending);
  w.single("highScore", game.highScore);
  appendJsonString(w.key("skylinePieceA"), game.skylinePieceA);
  appendJsonString(w.key("skylinePieceB"), game.skylinePieceB);
  appendJsonString(w.key("skylinePieceC"), game.skylinePieceC);

  appendScreen(w.key("screen"), io.screen, 2);
  {
    const platform::TuneState& tune = io.sound.tuneState();
    ObjectWriter o(w.key("sound"));
    o.boolean("background", io.sound.backgroundPlay());
    o.integer("octave", tune.octave);
    o.integer("length", tune.noteLength);
    o.close();
  }
  w.integer("random", io.system.randomState());
  w.integer("iteration", static_cast<std::int64_t>(position.iteration));
  w.boolean("waiting", position.waiting);
  appendSeconds(w.key("time"), position.timeNs);
  w.close();
  out += '\n';
}

}  // namespace tools
