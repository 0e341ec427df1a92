/*
 * Checks the exact text of the JSON written for a game state, its emulated machine and a run
 * position. Each test changes a fresh rig, turns it into one string through stateOf, then picks
 * single lines out of that string by a piece of their text. The helpers therefore depend on the
 * layout as well as the content: one top-level field or table row to a line, with two spaces
 * before a top-level name. Only the last test parses the JSON, to check the numbers rather than
 * their spelling.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/headless_rig.h"
#include "tools/headless/state_json.h"

namespace {

std::string stateOf(const testing_support::HeadlessRig& rig, tools::RunPosition position = {}) {
  std::string out;
  tools::appendStateJson(rig.game, *rig.io, position, out);
  return out;
}

// The names of the top-level fields, in the order written (each on its own line).
std::vector<std::string> topLevelNames(const std::string& json) {
  std::vector<std::string> names;
  std::size_t at = 0;
  // The quote must follow exactly two spaces, so names nested deeper, which are indented further,
  // do not match.
  while ((at = json.find("\n  \"", at)) != std::string::npos) {
    // Skips the newline, the two spaces and the opening quote.
    const std::size_t start = at + 4;
    const std::size_t end = json.find('"', start);
    names.push_back(json.substr(start, end - start));
    at = end;
  }
  return names;
}

// The line of `json` that holds `needle`, without its indentation.
std::string lineWith(const std::string& json, const std::string& needle) {
  // The first match wins, so a needle must not occur earlier in the text than the line wanted.
  const std::size_t at = json.find(needle);
  // A failed comparison then shows what was looked for, and rfind below never starts from npos.
  if (at == std::string::npos) return "(missing " + needle + ")";
  // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the text.
  std::size_t start = json.rfind('\n', at) + 1;
  while (json[start] == ' ') ++start;
  // The trailing comma stays in the result, so expectations also tell whether an entry is the last
  // of its list or object.
  return json.substr(start, json.find('\n', at) - start);
}

TEST(StateJson, writesEveryGameStateFieldInTheRecordsOrderThenTheRun) {
  testing_support::HeadlessRig rig;
  // The order matters as much as the names, since the vectors are compared element by element. A
  // field added to the output must be added here at the same place.
  const std::vector<std::string> expected = {
      "blastActive",   "enemyPower",       "cities",         "missiles",
      "cursorImage",   "cursorY",          "cursorX",        "nextCursorY",
      "nextCursorX",   "fireRequested",    "blastX",         "blastY",
      "blastRadius",   "antiMissilePower", "score",          "moveDelayCounter",
      "splitState",    "splitParent",      "enemiesPending", "highScore",
      "skylinePieceA", "skylinePieceB",    "skylinePieceC",  "screen",
      "sound",         "random",           "iteration",      "waiting",
      "time",
  };
  const std::string json = stateOf(rig);
  EXPECT_EQ(topLevelNames(json), expected);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.substr(json.size() - 2), "}\n");
}

TEST(StateJson, writesTheTablesAsRowsWithTheirFieldNames) {
  testing_support::HeadlessRig rig;
  core::GameState& game = rig.game;
  game.cities[0] = {1, 48};
  game.cities[5] = {0, 288};
  // The tests find this row by state 1 and row 15 by state 2, so the two need different states to
  // be told apart.
  game.missiles[3] = {core::Flying, 4, 123.349998f, 71, -0.35f, 200, 0};
  game.missiles[15] = {core::Waiting, 5, 20, 0, 1.0f / 3.0f, 20, 0};
  game.cursorImage[0] = 42;
  game.cursorImage[133] = 255;
  game.score = 14;
  game.highScore = 2.5f;
  game.splitState = core::SplitUsed;
  game.skylinePieceA = "U2R4";
  const std::string json = stateOf(rig);

  EXPECT_EQ(lineWith(json, "{\"alive\": 1"), "{\"alive\": 1, \"x\": 48},");
  // No comma at the end: city 5 is the last row of its table, as missile 15 is of its own below.
  EXPECT_EQ(lineWith(json, "\"x\": 288"), "{\"alive\": 0, \"x\": 288}");
  // Singles are written with up to nine significant digits, so -0.35f shows its stored value,
  // -0.349999994, while whole numbers such as 71 have no decimal point.
  EXPECT_EQ(lineWith(json, "\"state\": 1"),
            "{\"state\": 1, \"targetCity\": 4, \"x\": 123.349998, \"y\": 71, \"dx\": "
            "-0.349999994, \"startX\": 200, \"startY\": 0},");
  EXPECT_EQ(lineWith(json, "\"state\": 2"),
            "{\"state\": 2, \"targetCity\": 5, \"x\": 20, \"y\": 0, \"dx\": 0.333333343, "
            "\"startX\": 20, \"startY\": 0}");
  const std::string image = lineWith(json, "\"cursorImage\"");
  EXPECT_EQ(image.substr(0, 22), "\"cursorImage\": [42, 0,");
  EXPECT_EQ(image.substr(image.size() - 9), " 0, 255],");
  EXPECT_EQ(std::count(image.begin(), image.end(), ','), 134);  // 133 between, one after
  EXPECT_EQ(lineWith(json, "\"score\""), "\"score\": 14,");
  EXPECT_EQ(lineWith(json, "\"highScore\""), "\"highScore\": 2.5,");
  // States are written as their numbers, not their names; SplitUsed is -1.
  EXPECT_EQ(lineWith(json, "\"splitState\""), "\"splitState\": -1,");
  EXPECT_EQ(lineWith(json, "\"skylinePieceA\""), "\"skylinePieceA\": \"U2R4\",");
  EXPECT_EQ(lineWith(json, "\"skylinePieceB\""), "\"skylinePieceB\": \"\",");
}

TEST(StateJson, writesTheTextGridInUnicodeWithItsAttributes) {
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;
  screen.setTextWidth(40);
  screen.setColours(20, 1);
  screen.locate(1, 1);
  // Seven characters, counting the space and taking each escape as one.
  screen.printText("\x01\x18\x1a \xdb\"\\", machine::LineEnd::Keep);
  const std::string json = stateOf(rig);

  EXPECT_EQ(lineWith(json, "\"width\""), "\"width\": 40,");
  EXPECT_EQ(lineWith(json, "\"mode\""), "\"mode\": 0,");
  // Printing seven characters from column 1 leaves the cursor on column 8.
  EXPECT_EQ(lineWith(json, "\"cursorColumn\""), "\"cursorColumn\": 8,");
  EXPECT_EQ(lineWith(json, "\"cursorShape\""),
            "\"cursorShape\": {\"shown\": true, \"firstLine\": 6, \"lastLine\": 7},");
  // Row 1: the glyphs of codes 1, 24, 26, a blank, a full block, then the escaped quote and
  // backslash, then the blanks of the cells never printed: 40 characters in all.
  const std::string row1 = "\"☺↑→ █\\\"\\\\" + std::string(33, ' ') + "\",";
  EXPECT_EQ(lineWith(json, "\"☺"), row1);
  // Attributes are a pair for each cell: seven printed ones with the colours set above, then 33
  // untouched ones with 7 on 0. One of those is in the literal and 32 come from the loop, making
  // 40.
  EXPECT_EQ(
      lineWith(json, "[[20, 1]"),
      "[[20, 1], [20, 1], [20, 1], [20, 1], [20, 1], [20, 1], [20, 1], [7, 0]" +
          [] {
            std::string rest;
            for (int i = 0; i < 32; ++i) rest += ", [7, 0]";
            return rest;
          }() +
          "],");
  // The middle of a 320 x 200 picture, present even though this test draws no graphics.
  EXPECT_EQ(lineWith(json, "\"lastPoint\""), "\"lastPoint\": {\"x\": 160, \"y\": 100}");
}

TEST(StateJson, writesTheDeviceModelAndTheRunPosition) {
  testing_support::HeadlessRig rig;
  // A fixed seed makes the number after one draw predictable, so it can be compared exactly.
  rig.io->system.seedRandom(0);
  rig.io->system.random();  // s = 2814644
  const std::string json = stateOf(rig, tools::RunPosition{7, true, 1500000000});
  EXPECT_EQ(lineWith(json, "\"sound\""),
            "\"sound\": {\"background\": false, \"octave\": 4, \"length\": 4},");
  EXPECT_EQ(lineWith(json, "\"random\""), "\"random\": 2814644,");
  EXPECT_EQ(lineWith(json, "\"iteration\""), "\"iteration\": 7,");
  EXPECT_EQ(lineWith(json, "\"waiting\""), "\"waiting\": true,");
  // The position holds nanoseconds and the JSON seconds: 1500000000 becomes 1.5.
  EXPECT_EQ(lineWith(json, "\"time\""), "\"time\": 1.5");
  // The same state gives the same bytes.
  EXPECT_EQ(stateOf(rig, tools::RunPosition{7, true, 1500000000}), json);
}

TEST(StateJson, singlesReadBackAsTheSameSingle) {
  testing_support::HeadlessRig rig;
  // Covers the awkward ranges: 7e-39f is below the smallest normal single, 3.4e38f is close to the
  // largest, and 16777215 is 2^24 - 1.
  const float values[] = {0.0f,     -0.0f,        1.0f / 3.0f, -0.35f,  123.349998f, 1e-5f,
                          -2.5e-7f, 16777215.0f,  1e9f,        319.75f, -48.0f,      7e-39f,
                          3.4e38f,  0.000123456f, -1e15f,      100.0f};
  // Each value takes the dx of its own missile row, so the list may not outgrow the table.
  static_assert(std::size(values) <= core::kMissileRows);
  for (std::size_t i = 0; i < std::size(values); ++i) rig.game.missiles[i].dx = values[i];
  const nlohmann::json parsed = nlohmann::json::parse(stateOf(rig));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The parser holds a fraction as a double and get narrows it to a single, so the digits
    // written must be enough to pick out the same single again.
    const float read = parsed["missiles"][i]["dx"].get<float>();
    EXPECT_EQ(read, values[i]) << i;
  }
}

}  // namespace
