/*
 * Feeds script texts to the parser and checks what comes back: either a script or an error with a
 * line number and a message. A script holds its commands in order, together with facts about the
 * whole run, such as the file to play or record. Good scripts go through one helper that turns an
 * unexpected error into a test failure, while the table of bad scripts looks at the error itself.
 * Keys are compared by character and scan code.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "machine/keyboard/scan_codes.h"
#include "tools/headless/script.h"

namespace {

using machine::Key;
using tools::CommandKind;
using tools::ImageFormat;

// An error is recorded as a failure, but the test goes on with an empty script. Callers therefore
// assert the number of commands before they index into them.
tools::Script parsed(std::string_view text) {
  auto result = tools::parseScript(text);
  if (const auto* error = std::get_if<tools::ScriptError>(&result)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->message;
    return {};
  }
  return std::get<tools::Script>(result);
}

TEST(ScriptParser, parsesEveryCommandWithItsLineNumber) {
  const tools::Script script = parsed(
      "clock 23:59:58.75\n"
      "key Y\n"
      "type 3\n"
      "input\n"
      "iterations 25\n"
      "seconds 1.5\n"
      "screen out/picture.png\n"
      "screen p.pgm\n"
      "screen p.PPM\n"
      "state run state.json\n"
      "sound tones.csv\n");
  ASSERT_EQ(script.commands.size(), 11u);
  const auto& c = script.commands;
  // Lines count from 1 and commands from 0; this script has no blank or comment line that would
  // shift them further apart.
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].line, static_cast<int>(i) + 1);

  EXPECT_EQ(c[0].kind, CommandKind::Clock);
  // The last part is the two digits after the point, so .75 gives 75.
  EXPECT_EQ(c[0].time, (machine::TimeOfDay{23, 59, 58, 75}));
  EXPECT_EQ(c[1].kind, CommandKind::Keys);
  EXPECT_EQ(c[1].keys, (std::vector<Key>{{'Y', machine::scan::forCharacter('Y')}}));
  EXPECT_EQ(c[2].kind, CommandKind::Keys);
  EXPECT_EQ(c[2].keys, (std::vector<Key>{{'3', machine::scan::forCharacter('3')}}));
  EXPECT_EQ(c[3].kind, CommandKind::Input);
  EXPECT_EQ(c[4].kind, CommandKind::Iterations);
  EXPECT_EQ(c[4].count, 25u);
  EXPECT_EQ(c[5].kind, CommandKind::Seconds);
  EXPECT_EQ(c[5].durationNs, 1500000000);
  EXPECT_EQ(c[6].kind, CommandKind::Screen);
  EXPECT_EQ(c[6].format, ImageFormat::Png);
  EXPECT_EQ(c[6].file, "out/picture.png");
  EXPECT_EQ(c[7].format, ImageFormat::Pgm);
  // The script says .PPM: the ending is matched without regard to case.
  EXPECT_EQ(c[8].format, ImageFormat::Ppm);
  EXPECT_EQ(c[9].kind, CommandKind::State);
  EXPECT_EQ(c[9].file, "run state.json");  // a file name may hold blanks
  EXPECT_EQ(c[10].kind, CommandKind::Sound);
  EXPECT_EQ(c[10].file, "tones.csv");
  EXPECT_TRUE(script.hasSoundCommand);

  // Immediate commands can be carried out while the program stands still; the other three have to
  // let it run until some condition holds.
  EXPECT_TRUE(tools::isImmediate(CommandKind::Clock));
  EXPECT_TRUE(tools::isImmediate(CommandKind::Keys));
  EXPECT_TRUE(tools::isImmediate(CommandKind::Screen));
  EXPECT_FALSE(tools::isImmediate(CommandKind::Input));
  EXPECT_FALSE(tools::isImmediate(CommandKind::Iterations));
  EXPECT_FALSE(tools::isImmediate(CommandKind::Seconds));
}

TEST(ScriptParser, playAndRecordNameTheirFilesForTheWholeRun) {
  const tools::Script played = parsed("clock 12:00:00.00\nstate s.json\nplay my game.txt\nkey Y\n");
  EXPECT_EQ(played.playFile, "my game.txt");
  ASSERT_EQ(played.commands.size(), 4u);
  // `play` sets playFile and also stays in the list, so it keeps its place among the commands.
  // `clock` and `state` may stand before it; keys may not.
  EXPECT_EQ(played.commands[2].kind, tools::CommandKind::Play);
  EXPECT_FALSE(tools::isImmediate(tools::CommandKind::Play));
  // Where `record` stands is no matter: the whole run is recorded.
  const tools::Script recorded = parsed("input\nkey 3\nrecord out.txt\n");
  EXPECT_EQ(recorded.recordFile, "out.txt");
  EXPECT_TRUE(recorded.playFile.empty());
}

TEST(ScriptParser, skipsCommentsBlankLinesAndCarriageReturns) {
  const tools::Script script = parsed("# the menu\n\n   \n  key Enter  \r\n\t# indented\r\ninput");
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].line, 4);
  EXPECT_EQ(script.commands[0].keys, (std::vector<Key>{{13, machine::scan::kEnter}}));
  EXPECT_EQ(script.commands[1].line, 6);
  EXPECT_FALSE(script.hasSoundCommand);
}

TEST(ScriptParser, typeTakesEverythingAfterTheOneBlankThatFollowsIt) {
  const tools::Script script = parsed("type  7x #1 \n");
  ASSERT_EQ(script.commands.size(), 1u);
  std::string typed;
  for (const Key& key : script.commands[0].keys) {
    typed += static_cast<char>(key.character);
    EXPECT_EQ(key.scanCode, machine::scan::forCharacter(key.character));
  }
  // Of the two blanks after `type`, the first separates and the second is typed. The blank at the
  // end is kept as well, and # starts no comment inside the text.
  EXPECT_EQ(typed, " 7x #1 ");
}

TEST(ScriptParser, typeAndKeyMapCharactersToCodePage437) {
  const tools::Script script = parsed("type é½\nkey ü\n");
  ASSERT_EQ(script.commands.size(), 2u);
  // Each of these characters takes two bytes in UTF-8, so two keys instead of four show that the
  // text is decoded before it is mapped.
  ASSERT_EQ(script.commands[0].keys.size(), 2u);
  EXPECT_EQ(script.commands[0].keys[0].character, 130);
  EXPECT_EQ(script.commands[0].keys[1].character, 171);
  EXPECT_EQ(script.commands[1].keys[0].character, 129);
}

TEST(ScriptParser, keyNamesGiveTheCharacterAndScanCodeOfTheirKey) {
  struct Case {
    const char* name;
    Key key;
  };
  // Keys that have no character carry 0 there and differ only in their scan code. The last three
  // entries repeat names in another case and must give the same key.
  const Case cases[] = {
      {"Up", {0, 72}},     {"Down", {0, 80}},   {"Left", {0, 75}},      {"Right", {0, 77}},
      {"Esc", {27, 1}},    {"Enter", {13, 28}}, {"Backspace", {8, 14}}, {"Tab", {9, 15}},
      {"Space", {32, 57}}, {"F1", {0, 59}},     {"F5", {0, 63}},        {"F10", {0, 68}},
      {"enter", {13, 28}}, {"ESC", {27, 1}},    {"f10", {0, 68}},
  };
  for (const Case& c : cases) {
    Key key;
    EXPECT_TRUE(tools::keyForName(c.name, key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  // A single character is its own name. Here case does matter: y and N must keep theirs.
  for (const char* character : {"y", "N", "3", "#", "+"}) {
    Key key;
    EXPECT_TRUE(tools::keyForName(character, key)) << character;
    EXPECT_EQ(key.character, static_cast<std::uint8_t>(character[0]));
    EXPECT_EQ(key.scanCode, machine::scan::forCharacter(key.character));
  }
}

TEST(ScriptParser, secondsBecomeExactNanoseconds) {
  // 12.345678912 is 12 * 1000000000 + 345678912, and a shorter fraction counts as if filled up
  // with zeros, .25 as 250000000. Digits may be missing on one side of the point but not on both:
  // a lone point is among the bad lines below.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"0", 0},          {"2", 2000000000},  {"0.25", 250000000},           {"1.", 1000000000},
      {".5", 500000000}, {"0.000000001", 1}, {"12.345678912", 12345678912},
  };
  for (const auto& [text, ns] : cases) {
    const tools::Script script = parsed(std::string("seconds ") + text);
    ASSERT_EQ(script.commands.size(), 1u) << text;
    EXPECT_EQ(script.commands[0].durationNs, ns) << text;
  }
}

TEST(ScriptParser, reportsTheFirstBadLineWithItsNumberAndWhatIsWrong) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"jump", 1, "unknown command \"jump\""},
      {"Key Y", 1, "unknown command \"Key\""},
      {"input\n\n# fine\nkey", 4, "key needs a key"},
      {"key Home", 1, "key: \"Home\" is no key"},
      {"key ab", 1, "key: \"ab\" is no key"},
      {"key \x01", 1, "is no key"},
      {"type", 1, "type needs a text"},
      {"type ", 1, "type needs a text"},
      {"type \xff", 1, "not valid UTF-8"},
      {"type \xc3", 1, "not valid UTF-8"},
      {"type \xc0\xaf", 1, "not valid UTF-8"},
      {"type snow\xe2\x98\x83", 1, "has no key"},
      {"type a\tb", 1, "has no key"},
      {"clock", 1, "clock needs a time of day"},
      {"clock 24:00:00.00", 1, "is not a time of day"},
      {"clock 12:60:00.00", 1, "is not a time of day"},
      {"clock 12:00:60.00", 1, "is not a time of day"},
      {"clock 12:00:00.0", 1, "is not a time of day"},
      {"clock 9:00:00.00", 1, "is not a time of day"},
      {"clock 12:00:00", 1, "is not a time of day"},
      {"input 3", 1, "input takes nothing"},
      {"iterations", 1, "iterations needs a count"},
      {"iterations -1", 1, "is not a whole number"},
      {"iterations +1", 1, "is not a whole number"},
      {"iterations 1.5", 1, "is not a whole number"},
      {"iterations 2 3", 1, "is not a whole number"},
      {"iterations 99999999999999999999999", 1, "is not a whole number"},
      {"seconds", 1, "seconds needs a duration"},
      {"seconds -1", 1, "is not a duration"},
      {"seconds .", 1, "is not a duration"},
      {"seconds 1.2.3", 1, "is not a duration"},
      {"seconds 1e3", 1, "is not a duration"},
      {"seconds 0.0000000001", 1, "is not a duration"},
      {"seconds 99999999999999999999", 1, "is not a duration"},
      {"screen", 1, "screen needs a file name"},
      {"screen picture.gif", 1, "does not end in .pgm, .png or .ppm"},
      {"screen png", 1, "does not end in .pgm, .png or .ppm"},
      {"state", 1, "state needs a file name"},
      {"sound   ", 1, "sound needs a file name"},
      {"key Y\nfly away\njump", 2, "unknown command \"fly\""},
      {"play", 1, "play needs a file name"},
      {"record ", 1, "record needs a file name"},
      {"play a.txt\nplay b.txt", 2, "plays one recording"},
      {"record a.txt\nrecord b.txt", 2, "records into one file"},
      {"record a.txt\nplay b.txt", 2, "records or plays, not both"},
      {"play a.txt\nrecord b.txt", 2, "records or plays, not both"},
      {"key Y\nplay a.txt", 2, "play must come before"},
      {"input\nplay a.txt", 2, "play must come before"},
      {"seconds 1\nplay a.txt", 2, "play must come before"},
  };
  for (const Case& c : cases) {
    auto result = tools::parseScript(c.script);
    const auto* error = std::get_if<tools::ScriptError>(&result);
    // get_if gives null when the script was accepted, so the test must stop here before it reads
    // the error.
    ASSERT_NE(error, nullptr) << c.script;
    EXPECT_EQ(error->line, c.line) << c.script;
    EXPECT_NE(error->message.find(c.message), std::string::npos)
        << c.script << " gave: " << error->message;
  }
}

}  // namespace
