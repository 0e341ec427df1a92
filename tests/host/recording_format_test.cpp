/*
 * Checks the text form of a recording from both sides: the format functions build lines that
 * parseRecording must read back equal, and hand-written texts show what the reader accepts and
 * refuses. parseRecording gives either a Recording or a RecordingError with a line number and a
 * message, so its tests ask which of the two it holds before taking it out. Loading from disk
 * reports a failure as one string instead, which begins with the path.
 */
#include "host/recording/recording_format.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using host::parseRecording;
using host::Recording;
using host::RecordingError;

const std::string kHeader = "korvalen-recording 1\nprogram korvalen 1.0.0\n";

TEST(RecordingFormat, whatTheWriterWritesReadsBackTheSame) {
  Recording written;
  written.programVersion = "1.0.0";
  // The third number of a point is the line it stands on in the file. The entries count from 3 to
  // 8 in the order they are formatted below, so adding or moving one means renumbering those after
  // it.
  written.clocks.push_back({{0, 123456, 3}, {23, 59, 59, 99}});
  written.keys.push_back({{0, 123456, 4}, {13, 28}});
  written.keys.push_back({{415, 7'016'666'667, 5}, {0, 72}});
  written.clocks.push_back({{415, 7'016'666'667, 6}, {0, 0, 0, 0}});
  // The largest count 64 bits hold, and a time of 9000000000.999999999 seconds in nanoseconds:
  // both must come through decimal text without losing a digit.
  written.keys.push_back(
      {{18'446'744'073'709'551'615ULL, 9'000'000'000'999'999'999, 7}, {255, 255}});
  written.end = {18'446'744'073'709'551'615ULL, 9'000'000'000'999'999'999, 8};

  std::array<char, host::kLongestRecordingLine> line{};
  // The format calls share one buffer and return the length written, so each line is copied into a
  // string before the next call overwrites it.
  std::string text(line.data(), host::formatHeader("1.0.0", line));
  text += std::string(line.data(), host::formatClockLine(written.clocks[0], line));
  text += std::string(line.data(), host::formatKeyLine(written.keys[0], line));
  text += std::string(line.data(), host::formatKeyLine(written.keys[1], line));
  text += std::string(line.data(), host::formatClockLine(written.clocks[1], line));
  text += std::string(line.data(), host::formatKeyLine(written.keys[2], line));
  text += std::string(line.data(), host::formatEndLine(written.end, line));

  // Times are written in seconds with nine decimals, leading zeros included: 123456 ns becomes
  // 0.000123456.
  EXPECT_NE(text.find("\nclock 0 0.000123456 23:59:59.99\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nkey 415 7.016666667 0 72\n"), std::string::npos) << text;
  const auto read = parseRecording(text);
  ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
  EXPECT_EQ(std::get<Recording>(read), written);
}

TEST(RecordingFormat, commentsBlankLinesCarriageReturnsAndShortFractionsAreRead) {
  const auto read = parseRecording(kHeader +
                                   "# made by hand\n\nkey 2 1.5 32 57\r\nclock 2 1.5 "
                                   "01:02:03.04\nend 7 2\n");
  ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
  const Recording& recording = std::get<Recording>(read);
  ASSERT_EQ(recording.keys.size(), 1u);
  EXPECT_EQ(recording.keys[0].point, (host::SessionPoint{2, 1'500'000'000, 5}));
  EXPECT_EQ(recording.clocks[0].time, (machine::TimeOfDay{1, 2, 3, 4}));
  EXPECT_EQ(recording.end, (host::SessionPoint{7, 2'000'000'000, 7}));
}

struct BadFile {
  const char* what;
  std::string text;
  int line;
  const char* message;
};

TEST(RecordingFormat, aBadFileNamesItsFirstBadLineAndWhatIsWrong) {
  const BadFile cases[] = {
      {"empty", "", 1, "not a korvalen recording"},
      {"garbage",
       "\x7f"
       "ELF\x02\x01\n",
       1, "not a korvalen recording"},
      {"a megabyte line", std::string(1 << 20, 'k') + "\n", 1, "not a korvalen recording"},
      {"a megabyte line later", kHeader + std::string(1 << 20, '1') + "\nend 0 0\n", 3,
       "the line is too long"},
      {"a later version", "korvalen-recording 2\nprogram korvalen 9.0.0\nend 0 0\n", 1,
       "made in format version 2 by a later program; this one reads version 1"},
      {"no version", "korvalen-recording one\n", 1, "no version number"},
      {"only the format line", "korvalen-recording 1\n", 1, "ends after the format line"},
      {"another program", "korvalen-recording 1\nprogram other 1\nend 0 0\n", 2,
       "not \"program korvalen VERSION\""},
      {"a control character in the version",
       "korvalen-recording 1\nprogram korvalen 1.0\r\r\nend 0 0\n", 2, "not printable"},
      {"truncated", kHeader + "key 0 0.1 32 57\nkey 4 0.2 3", 4, "a key is CHARACTER SCANCODE"},
      {"cut before the end", kHeader + "key 0 0.1 32 57\n", 4, "ends without an end line"},
      {"keys after the end", kHeader + "end 5 1\nkey 6 2 32 57\n", 4, "a line after the end"},
      {"reads out of order", kHeader + "key 9 0.1 32 57\nclock 8 0.2 12:00:00.00\nend 9 1\n", 4,
       "out of order: fewer reads"},
      {"time out of order", kHeader + "key 9 0.2 32 57\nkey 9 0.1 32 57\nend 9 1\n", 4,
       "out of order: earlier"},
      {"a negative count", kHeader + "key -1 0 32 57\nend 0 0\n", 3, "count of reads"},
      {"too many decimals", kHeader + "key 1 0.1234567890 32 57\nend 1 1\n", 3, "the time"},
      {"a character past 255", kHeader + "key 1 1 256 57\nend 1 1\n", 3, "each 0..255"},
      {"an hour past 23", kHeader + "clock 1 1 24:00:00.00\nend 1 1\n", 3, "HH:MM:SS.CC"},
      {"something more", kHeader + "end 1 1 now\n", 3, "more on the line"},
      {"an unknown line", kHeader + "mouse 1 1 3 4\nend 1 1\n", 3, "no such line"},
  };
  for (const BadFile& bad : cases) {
    const auto read = parseRecording(bad.text);
    // Leaves the test when a bad file is accepted, as the std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<RecordingError>(read)) << bad.what;
    const RecordingError& error = std::get<RecordingError>(read);
    EXPECT_EQ(error.line, bad.line) << bad.what;
    EXPECT_NE(error.message.find(bad.message), std::string::npos)
        << bad.what << ": " << error.message;
  }
}

TEST(RecordingFormat, loadingNamesTheFileAndTheLine) {
  const std::string path = testing::TempDir() + "/recording_format_bad.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs((kHeader + "key 0 0 1 2\n").c_str(), file);
  std::fclose(file);
  const auto loaded = host::loadRecording(path);
  ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
  EXPECT_EQ(std::get<std::string>(loaded),
            path +
                ": line 4: the file ends without an end line (cut short: the program was "
                "killed or the file truncated)");
  // A file that cannot be opened has no line to name, so the system's error text follows the path
  // directly.
  const auto missing = host::loadRecording(path + ".none");
  EXPECT_EQ(std::get<std::string>(missing), path + ".none: No such file or directory");
}

}  // namespace
