/*
 * Checks the two directions between settings and their TOML text. readSettingsText gives settings
 * together with a list of problems, each with its line, and falls back to defaults where a value
 * cannot be used. settingsText takes the settings and the previous text, and edits that text
 * rather than starting afresh, so that the player's own comments, spacing and unknown keys stay.
 * Many tests therefore go round: read a text, change the settings, write them over the old text,
 * compare it byte for byte and read it again without a problem.
 */
#include "host/shell/settings_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/every_setting_changed.h"

namespace {

using host::BattleKey;
using host::BorderMode;
using host::ScaleMode;
using host::Settings;
using host::SettingsTextProblem;

// Reduces the problems to their line numbers, in the order reported, for tests where the wording
// does not matter.
std::vector<int> linesOf(const std::vector<SettingsTextProblem>& problems) {
  std::vector<int> lines;
  for (const SettingsTextProblem& problem : problems) lines.push_back(problem.line);
  return lines;
}

// Settings that read `text` without a problem.
Settings readClean(const std::string& text) {
  const host::SettingsTextRead read = host::readSettingsText(text);
  // The message is built only when the check fails, which is what makes front() allowed here: on
  // an empty list it would be undefined.
  EXPECT_TRUE(read.problems.empty()) << text << "\n" << read.problems.front().what;
  return read.settings;
}

host::KeyBindings::Keys keys(std::initializer_list<host::KeyUsage> usages) {
  // Slots beyond the given usages stay value-initialised, so that whole lists can be compared. The
  // copy does not check its length: the list must have room for every usage passed in.
  host::KeyBindings::Keys list{};
  std::copy(usages.begin(), usages.end(), list.begin());
  return list;
}

TEST(SettingsText, aNewTextHoldsEverySettingAndReadsBackAsIt) {
  // An empty previous text gives the full layout. The top-level keys have to come before [window]
  // and [keys], because in TOML a key belongs to the last table header above it.
  EXPECT_EQ(host::settingsText(testing_support::everySettingChanged(), ""),
            "# KORVALEN's settings, written by the game whenever the player changes one.\n"
            "volume = 30\n"
            "muted = true\n"
            "fullscreen = true\n"
            "scale = \"integer\"\n"
            "border = \"black\"\n"
            "pause_on_focus_loss = false\n"
            "record_last_session = false\n"
            "\n"
            "[window]\n"
            "x = -40\n"
            "y = 25\n"
            "width = 1280\n"
            "height = 960\n"
            "\n"
            "[keys]\n"
            "up = [\"Up\", \"W\"]\n"
            "down = [\"Down\"]\n"
            "left = [\"Left\"]\n"
            "right = [\"Right\"]\n"
            "fire = [\"Escape\", \"Space\", \"Left Ctrl\", \"\\\\\", \"#\", \"'\", \"Keypad 4\", "
            "\"Keypad 0\"]\n"
            "repeat_delay_ms = 250\n"
            "repeats_per_second = 20.25\n");
  // The defaults go round too, since they hold no window place and so cover the text without a
  // [window] table.
  for (const Settings& s : {Settings{}, testing_support::everySettingChanged()}) {
    EXPECT_EQ(readClean(host::settingsText(s, "")), s);
  }
}

TEST(SettingsText, readsTheDocumentedKeysAndKeepsDefaultsForMissingOnes) {
  // Key names are read in either case, as "w", "escape" and "SPACE" show. The unknown future_key,
  // z and [later] must pass without a problem, or readClean fails.
  const Settings read = readClean(
      "# r\u00e9glages\nvolume = 70\nscale = \"smooth\"\nborder = \"black\"\nfuture_key = [1, 2]\n"
      "[window]\nx = 10\ny = 20\nwidth = 640\nheight = 480\nz = 3\n"
      "[keys]\nup = [\"Up\", \"w\"]\nfire = [\"escape\", \"SPACE\", \"Left Ctrl\"]\n"
      "repeat_delay_ms = 250\nrepeats_per_second = 20\n[later]\nthing = true\n");
  // Begins with the defaults, so down, left and right, which the text does not give, are checked
  // to have kept theirs.
  Settings expected;
  expected.volume = 70;
  expected.scale = ScaleMode::Smooth;
  expected.border = BorderMode::Black;
  expected.window = host::WindowPlace{10, 20, 640, 480};
  expected.keys.keys[static_cast<int>(BattleKey::Up)] = keys({82, 26});
  expected.keys.keys[static_cast<int>(BattleKey::Fire)] = keys({41, 44, 224});
  // The rate is held as repeats in 100 seconds: 20 a second is 2000.
  expected.repeat = host::KeyRepeatRate{250, 2000};
  EXPECT_EQ(read, expected);
}

TEST(SettingsText, theKeyRepeatRateIsReadToTheHundredthOfARepeatASecond) {
  // Whole numbers and exponents are taken as well as decimals. A third decimal is rounded, not cut
  // off: 12.345 a second is 1234.5 in 100 seconds and reads as 1235.
  for (const auto& [text, hundredths] :
       {std::pair{"1", 100}, std::pair{"50", 5000}, std::pair{"10.9", 1090},
        std::pair{"10.90", 1090}, std::pair{"12.345", 1235}, std::pair{"1e1", 1000}}) {
    EXPECT_EQ(
        readClean(std::string("[keys]\nrepeats_per_second = ") + text).repeat.repeatsPer100Seconds,
        hundredths)
        << text;
  }
}

// Each value a key cannot take costs that setting alone: one problem on its line, the default
// for that setting, every other value of the text still read.
TEST(SettingsText, aValueItsKeyCannotTakeCostsOnlyItsOwnSetting) {
  struct Case {
    const char* text;  // after a first line "pause_on_focus_loss = false"
    int line;
    const char* what;
  };
  // Most rows leave out the ending of their message; one of these two is added in the loop below.
  constexpr const char* kDefault = "; using the default";
  constexpr const char* kPlace = "; using the default place and size";
  const auto volume = "volume must be a whole number from 0 to 100";
  // A wrong value is reported on its own line, a missing part of the window on the line of the
  // table's header. One bad or missing part costs the whole window place. Numbers are tried just
  // outside their limits, such as 99 and 2001 for a delay of 100 to 2000, and 4294967296 is 2^32,
  // which would become 0 if cut to 32 bits. Keys are compared by what they name, so "Down" and
  // "down" are the same key twice. A control character in a name is not repeated in the message.
  for (const Case c : {
           Case{"volume = 101", 2, volume},
           Case{"volume = -1", 2, volume},
           Case{"volume = 50.0", 2, volume},
           Case{"volume = \"50\"", 2, volume},
           Case{"\n\nmuted = 1", 4, "muted must be true or false"},
           Case{"fullscreen = \"yes\"", 2, "fullscreen must be true or false"},
           Case{"record_last_session = []", 2, "record_last_session must be true or false"},
           Case{"scale = \"blurry\"", 2, "scale must be \"sharp\", \"integer\" or \"smooth\""},
           Case{"border = \"color\"", 2, "border must be \"colour\" or \"black\""},
           Case{"window = 3", 2, "window must be a table of x, y, width and height"},
           Case{"[window]\nx = 1\ny = 2\nwidth = 3\n", 2, "window.height is missing"},
           Case{"[window]\nx = 1\n", 2, "window.y, window.width and window.height are missing"},
           Case{"[window]\nx = 1\ny = 2\nwidth = 0\nheight = 4\n", 5,
                "window.width must be a whole number from 1 to 2147483647"},
           Case{"[window]\nx = 4294967296\ny = 2\nwidth = 3\nheight = 4\n", 3,
                "window.x must be a whole number from -2147483648 to 2147483647"},
           Case{"keys = 5", 2,
                "keys must be a table of up, down, left, right, fire, repeat_delay_ms and "
                "repeats_per_second; using the defaults"},
           Case{"[keys]\nfire = \"Space\"", 3,
                "keys.fire must be a list of key names, such as [\"Escape\", \"Space\"]"},
           Case{"[keys]\nfire = [1]", 3,
                "keys.fire must be a list of key names, such as [\"Escape\", \"Space\"]"},
           Case{"[keys]\nfire = []", 3, "keys.fire must name 1 to 8 keys"},
           Case{"[keys]\nup = [\"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\", \"I\"]", 3,
                "keys.up must name 1 to 8 keys"},
           Case{"[keys]\nleft = [\"Left\", \"Spcae\"]", 3,
                "keys.left names \"Spcae\", which is no key's name"},
           Case{"[keys]\nright = [\"\\u0007\"]", 3,
                "keys.right holds a name that is no key's name"},
           Case{"[keys]\ndown = [\"Down\", \"S\", \"down\"]", 3, "keys.down names \"Down\" twice"},
           Case{"[keys]\nrepeat_delay_ms = 99", 3,
                "keys.repeat_delay_ms must be a whole number from 100 to 2000"},
           Case{"[keys]\nrepeat_delay_ms = 2001", 3,
                "keys.repeat_delay_ms must be a whole number from 100 to 2000"},
           Case{"[keys]\nrepeats_per_second = 0.99", 3,
                "keys.repeats_per_second must be a number from 1 to 50, such as 10.9"},
           Case{"[keys]\nrepeats_per_second = 50.01", 3,
                "keys.repeats_per_second must be a number from 1 to 50, such as 10.9"},
           Case{"[keys]\nrepeats_per_second = nan", 3,
                "keys.repeats_per_second must be a number from 1 to 50, such as 10.9"},
           Case{"[keys]\nrepeats_per_second = \"10\"", 3,
                "keys.repeats_per_second must be a number from 1 to 50, such as 10.9"},
       }) {
    const std::string text = std::string("pause_on_focus_loss = false\n") + c.text;
    const host::SettingsTextRead read = host::readSettingsText(text);
    ASSERT_EQ(read.problems.size(), 1u) << text;
    EXPECT_EQ(read.problems[0].line, c.line) << text;
    std::string what = c.what;
    // The row for keys = 5 brings its own ending, as it loses several settings at once, and is
    // left as it is. Of the others, those that start with "window" lose the place and size, the
    // rest a single default.
    if (what.find("; using") == std::string::npos) {
      what += what.starts_with("window") ? kPlace : kDefault;
    }
    EXPECT_EQ(read.problems[0].what, what) << text;
    // The first line sets pause_on_focus_loss to false where the default is true, so equality
    // shows both that the bad setting fell back and that the good line was still read.
    Settings expected;
    expected.pauseOnFocusLoss = false;
    EXPECT_EQ(read.settings, expected) << text;
  }
}

TEST(SettingsText, aWindowTableWithNoneOfItsPartsIsNoPlaceAndNoProblem) {
  // With none of x, y, width and height there the place counts as not given. A single one of them
  // would make the others missing, which is a problem.
  EXPECT_FALSE(readClean("[window]\nmonitor = 2\n").window);
}

// The window program's own case: a bad volume beside a good window keeps the window.
TEST(SettingsText, aBadVolumeBesideTheWindowKeepsTheWindow) {
  const host::SettingsTextRead read = host::readSettingsText(
      "# mine\nvolume = 150\nfuture = 1\n[window]\nx = 1\ny = 2\nwidth = 800\nheight = 600\n");
  EXPECT_EQ(linesOf(read.problems), std::vector<int>{2});
  EXPECT_EQ(read.settings.window, (host::WindowPlace{1, 2, 800, 600}));
  EXPECT_EQ(read.settings.volume, Settings{}.volume);
}

// A line that is not TOML is left out, and what the rest of the text says is read.
TEST(SettingsText, aLineThatIsNotTomlCostsOnlyItself) {
  struct Case {
    const char* text;
    // The lines expected in the problems, counted in the text as given, before anything is left
    // out.
    std::vector<int> leftOut;
    int volume;  // what the rest of the text says
  };
  // Of two lines for the same key the second is at fault, so volume stays 10; but where the first
  // volume line is itself broken it goes, and the second then counts, giving 30. A carriage return
  // without a line feed does not end a line, so "b = 2\rc = 3" is one bad line. An expected volume
  // of 100 is the default, left when the volume line itself was lost.
  for (const Case& c : {
           Case{"volume = 10\nscale = \"sharp\nmuted = true\n", {2}, 10},
           Case{"volume = 10\nvolume = 20\n", {2}, 10},
           Case{"volume = 10\n[window\nx = 1\n", {2}, 10},
           Case{"volume = 10 20\nvolume = 30\n", {1}, 30},
           Case{"volume = 10\r\nb = 2\rc = 3\r\nmuted = true\r\n", {2}, 10},
           Case{"volume = [10,\n", {1}, 100},
           // An unclosed string runs to the end: the lines up to where it starts are left out.
           Case{"volume = 10\ns = \"\"\"\nmuted = true\n", {2, 3}, 10},
           // Characters the TOML library cannot be trusted with are left out before it reads
           // them: outside comment lines, and anywhere in a text with multi-line strings.
           Case{"volume = 10\n\u00e9 = 1\nmuted = true\n", {2}, 10},
           Case{"volume = 10 # caf\u00e9\n", {1}, 100},
           Case{"s = '''x'''\n# caf\u00e9\nvolume = 20\n", {2}, 20},
       }) {
    const host::SettingsTextRead read = host::readSettingsText(c.text);
    EXPECT_EQ(linesOf(read.problems), c.leftOut) << c.text;
    for (const SettingsTextProblem& problem : read.problems) {
      // The endings tell the two kinds of problem apart: a line that is not TOML is left out,
      // while a readable line with a bad value falls back to a default.
      EXPECT_TRUE(problem.what.ends_with("; the line is left out")) << problem.what;
    }
    EXPECT_EQ(read.settings.volume, c.volume) << c.text;
  }
}

TEST(SettingsText, aTextMostlyOfBrokenLinesIsNotReadAtAll) {
  std::string text = "volume = 10\n";
  // With 101 broken lines after a single good one the reader gives up on the whole text.
  for (int i = 0; i < 101; ++i) text += "= =\n";
  const host::SettingsTextRead read = host::readSettingsText(text);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0].line, 2);
  EXPECT_TRUE(read.problems[0].what.ends_with("; using the defaults")) << read.problems[0].what;
  EXPECT_EQ(read.settings, Settings{});
}

TEST(SettingsText, aByteOrderMarkIsReadOverAndKept) {
  // The three bytes are the UTF-8 byte order mark. They must not be taken as part of the first
  // key's name, and the rewrite has to leave them at the very start.
  const std::string text = "\xEF\xBB\xBFvolume = 70\n";
  Settings s = readClean(text);
  EXPECT_EQ(s.volume, 70);
  s.volume = 60;
  const std::string written = host::settingsText(s, text);
  EXPECT_TRUE(written.starts_with("\xEF\xBB\xBFvolume = 60\n")) << written;
  EXPECT_EQ(readClean(written), s);
}

// A rewrite keeps every line whose value it does not change byte for byte: comments, blank
// lines, spacing, keys it does not know; a value that changes is written in its place, a key
// that is missing goes after the last line of its table, written as the lines there are.
TEST(SettingsText, aRewriteKeepsEveryLineItDoesNotChange) {
  // The top-level settings other than volume, all at their defaults. The single quotes around
  // sharp differ from what the writer puts for a new line, so a line rewritten without need would
  // show in the comparison.
  const std::string rest =
      "muted = false\nfullscreen = false\nscale = 'sharp'\nborder = \"colour\"\n"
      "pause_on_focus_loss = true\nrecord_last_session = true\n";
  // A whole [keys] table at its defaults, again spelled unlike the writer's own "Escape" and 10.9,
  // to show that values which mean the same are left alone.
  const std::string keysTable =
      "[keys]\nup = [\"Up\"]\ndown = [\"Down\"]\nleft = [\"Left\"]\nright = [\"Right\"]\n"
      "fire = [\"escape\"]  # as I like it\nrepeat_delay_ms = 500\nrepeats_per_second = 10.90\n";
  struct Case {
    const char* what;
    std::string previous;
    // Applied to the settings read from the previous text. The lambdas capture nothing, so they
    // convert to this plain function pointer.
    void (*change)(Settings&);
    std::string expected;
  };
  const auto noChange = [](Settings&) {};
  // A new top-level key goes after the last top-level line and before the first table header: with
  // volume missing, volume = 100 lands between the other settings and [keys]. In an inline table
  // there is no line to edit, so the table is written again with its keys in alphabetical order,
  // unknown monitor included. Removing the window place takes out its four lines but leaves the
  // header, as monitor still stands under it. Line ends and indentation follow those already
  // there.
  for (const Case& c : {
           Case{"values changed in place, with their comments",
                "# mine\n\nvolume   = 70   # loud enough\n" + rest +
                    "future_key = \"kept\"\n\n[window]  # where it was\nx = 10\ny = 20\n"
                    "width = 640\nheight = 480\nmonitor = 2\n\n" +
                    keysTable + "[later]\nz = 1\n",
                [](Settings& s) {
                  s.volume = 80;
                  // Against the place in the text only x and height differ, so the lines of y and
                  // width must come out untouched.
                  s.window = host::WindowPlace{5, 20, 640, 500};
                  // Adds a second key to Left, which rewrites that one list and leaves the comment
                  // after fire in place.
                  s.keys.keys[static_cast<int>(BattleKey::Left)] = keys({80, 4});
                },
                "# mine\n\nvolume   = 80   # loud enough\n" + rest +
                    "future_key = \"kept\"\n\n[window]  # where it was\nx = 5\ny = 20\n"
                    "width = 640\nheight = 500\nmonitor = 2\n\n[keys]\nup = [\"Up\"]\n"
                    "down = [\"Down\"]\nleft = [\"Left\", \"A\"]\nright = [\"Right\"]\n"
                    "fire = [\"escape\"]  # as I like it\nrepeat_delay_ms = 500\n"
                    "repeats_per_second = 10.90\n[later]\nz = 1\n"},
           Case{"missing keys added to their tables, indented as their neighbours",
                "volume = 70\n# the window\n[window]\n  x = 1\n  y = 2\n  width = 3\n"
                "\n# more\n[keys]\n",
                [](Settings& s) {
                  // The text lacks a height, so no place was loaded at all. Setting 1, 2, 3, 4
                  // agrees with the three lines there and adds only the fourth.
                  s.window = host::WindowPlace{1, 2, 3, 4};
                },
                "volume = 70\nmuted = false\nfullscreen = false\nscale = \"sharp\"\n"
                "border = \"colour\"\npause_on_focus_loss = true\nrecord_last_session = true\n"
                "# the window\n[window]\n  x = 1\n  y = 2\n  width = 3\n  height = 4\n"
                "\n# more\n[keys]\nup = [\"Up\"]\ndown = [\"Down\"]\nleft = [\"Left\"]\n"
                "right = [\"Right\"]\nfire = [\"Escape\"]\nrepeat_delay_ms = 500\n"
                "repeats_per_second = 10.9\n"},
           Case{"bad values written anew and a line that is not TOML kept as a comment",
                "volume = 150 # too loud\nvolume = = 3\n" + rest + keysTable, noChange,
                "volume = 100 # too loud\n# volume = = 3\n" + rest + keysTable},
           Case{"a window table made of dotted keys",
                "window.x = 1\nwindow.y = 2\nwindow.width = 3\n" + rest + keysTable,
                [](Settings& s) {
                  // The added part follows its neighbours' style and becomes window.height rather
                  // than a line under a new [window] header.
                  s.window = host::WindowPlace{1, 2, 3, 4};
                },
                "window.x = 1\nwindow.y = 2\nwindow.width = 3\nwindow.height = 4\n" + rest +
                    "volume = 100\n" + keysTable},
           Case{"no line feed at the end", "volume = 70", noChange,
                "volume = 70\n" + rest.substr(0, rest.find("scale")) + "scale = \"sharp\"\n" +
                    rest.substr(rest.find("border")) +
                    "\n[keys]\nup = [\"Up\"]\ndown = [\"Down\"]\nleft = [\"Left\"]\n"
                    "right = [\"Right\"]\nfire = [\"Escape\"]\nrepeat_delay_ms = 500\n"
                    "repeats_per_second = 10.9\n"},
           Case{"lines ended with CR LF", "volume = 70\r\n[keys]\r\nup = [\"W\"]\r\n",
                [](Settings& s) { s.volume = 60; },
                "volume = 60\r\nmuted = false\r\nfullscreen = false\r\nscale = \"sharp\"\r\n"
                "border = \"colour\"\r\npause_on_focus_loss = true\r\n"
                "record_last_session = true\r\n[keys]\r\nup = [\"W\"]\r\n"
                "down = [\"Down\"]\r\nleft = [\"Left\"]\r\nright = [\"Right\"]\r\n"
                "fire = [\"Escape\"]\r\nrepeat_delay_ms = 500\r\nrepeats_per_second = 10.9\r\n"},
           Case{
               "an inline window table written anew inline",
               "window = { x = 1, y = 2, width = 3, height = 4, monitor = 2 }\n" + rest + keysTable,
               [](Settings& s) { s.window->width = 30; },
               "window = { height = 4, monitor = 2, width = 30, x = 1, y = 2 }\n" + rest +
                   "volume = 100\n" + keysTable},
           Case{"a window place no longer known removed with its lines",
                "volume = 70\n" + rest +
                    "[window]\nx = 1\ny = 2\nwidth = 3\nheight = 4\n"
                    "monitor = 2\n" +
                    keysTable,
                [](Settings& s) { s.window.reset(); },
                "volume = 70\n" + rest + "[window]\nmonitor = 2\n" + keysTable},
       }) {
    const host::SettingsTextRead read = host::readSettingsText(c.previous);
    // The problems of this read are not checked, as several of the previous texts hold bad lines
    // on purpose.
    Settings s = read.settings;
    c.change(s);
    const std::string written = host::settingsText(s, c.previous);
    EXPECT_EQ(written, c.expected) << c.what;
    // After the rewrite no problem may be left: bad values have been replaced and lines that are
    // not TOML turned into comments.
    EXPECT_EQ(readClean(written), s) << c.what;
  }
}

// A layout the editor does not follow (here a key of [window] as a table of its own) is written
// whole by the TOML library: its comments go, and nothing else.
TEST(SettingsText, aLayoutTheEditorCannotFollowLosesOnlyItsComments) {
  const std::string previous =
      "# gone\nvolume = 70\nfuture = 'kept'\n[window]\nmonitor = 2\n[window.x]\nz = 1\n";
  Settings s = host::readSettingsText(previous).settings;
  // Writing the place needs a number at window.x, where the text has a table.
  s.window = host::WindowPlace{1, 2, 3, 4};
  const std::string written = host::settingsText(s, previous);
  EXPECT_EQ(written.find("# gone"), std::string::npos) << written;
  // The unknown key is looked for with its single quotes, so its spelling has to survive as well
  // as its value.
  EXPECT_NE(written.find("future = 'kept'"), std::string::npos) << written;
  EXPECT_NE(written.find("monitor = 2"), std::string::npos) << written;
  EXPECT_EQ(readClean(written), s);
}

// Numbers of any size, infinities and NaN in keys this version does not know stay as the player
// wrote them: edited around, or kept in an inline table written anew.
TEST(SettingsText, numbersOfKeysThisVersionDoesNotKnowStayAsWritten) {
  const std::string unknownLine =
      "future = { a = 1, b = [0.1, \"x\"], c = -0.05, d = inf, e = nan }\n";
  Settings louder = host::readSettingsText("volume = 70\n" + unknownLine).settings;
  louder.volume = 80;
  const std::string edited = host::settingsText(louder, "volume = 70\n" + unknownLine);
  // The volume is edited in its own line, which is still the first.
  EXPECT_EQ(edited.substr(0, edited.find('\n') + 1), "volume = 80\n");
  // Compared as text, since nan is not equal even to itself and comparing values could not show
  // that it was kept.
  EXPECT_NE(edited.find(unknownLine), std::string::npos) << edited;
  EXPECT_EQ(readClean(edited), louder);

  // Here the unknown number sits inside the table that changes, so it cannot be left untouched
  // like a line of its own: it is written again and must still come out as 0.05.
  const std::string inlineWindow =
      "window = { x = 1, y = 2, width = 3, height = 4, zoom = 0.05 }\n";
  Settings wider = host::readSettingsText(inlineWindow).settings;
  wider.window->width = 30;
  const std::string widened = host::settingsText(wider, inlineWindow);
  EXPECT_EQ(widened.substr(0, widened.find('\n') + 1),
            "window = { height = 4, width = 30, x = 1, y = 2, zoom = 0.05 }\n");
  EXPECT_EQ(readClean(widened), wider);
}

TEST(SettingsText, aTextThatCannotBeReadAtAllIsWrittenAnew) {
  std::string previous = "future = 1\n";
  // The same number of broken lines as in the reading test above, which makes the reader give up.
  for (int i = 0; i < 101; ++i) previous += "= =\n";
  const std::string written = host::settingsText(Settings{}, previous);
  // The result is the text written from nothing: with the previous text unread, its future = 1 is
  // not carried over.
  EXPECT_EQ(written, host::settingsText(Settings{}, ""));
}

}  // namespace
