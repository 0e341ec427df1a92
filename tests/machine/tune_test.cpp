/*
 * Pins down how music strings become speaker entries. The interpreter tests hand interpretTune a
 * string, a TuneState and a RecordingTuneSink that keeps the entries and play modes it is given.
 * Octave and note length live in the state, not in the sink, so a reused state carries them into
 * the next string while a fresh one starts from the defaults. The expected entries build on the
 * values that the noteFrequency and noteUnits tests check first.
 */
#include "machine/sound/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "machine/system/fatal_error.h"

namespace {

using machine::TuneState;

struct Entry {
  int frequencyHz;
  int units;
  friend bool operator==(const Entry&, const Entry&) = default;
};

class RecordingTuneSink final : public machine::TuneSink {
 public:
  void entry(int frequencyHz, int durationUnits) override {
    entries.push_back({frequencyHz, durationUnits});
  }
  void playMode(bool background) override { modes.push_back(background); }
  std::vector<Entry> entries;
  std::vector<bool> modes;
};

// A sounding part and a silent part for each note.
std::vector<Entry> notes(std::initializer_list<int> frequencies, int sounding, int silent) {
  std::vector<Entry> out;
  for (int f : frequencies) {
    out.push_back({f, sounding});
    out.push_back({0, silent});
  }
  return out;
}

TEST(Tune, noteFrequenciesHalveTheTopOctaveRoundingHalfUp) {
  // Octave 0 as the game's tunes use it, and the tuning A.
  EXPECT_EQ(machine::noteFrequency(0, 0), 65);
  EXPECT_EQ(machine::noteFrequency(2, 0), 73);
  EXPECT_EQ(machine::noteFrequency(4, 0), 82);
  EXPECT_EQ(machine::noteFrequency(5, 0), 87);
  EXPECT_EQ(machine::noteFrequency(9, 0), 110);
  EXPECT_EQ(machine::noteFrequency(11, 0), 123);
  EXPECT_EQ(machine::noteFrequency(9, 2), 440);
  // The notes of octave 6 from C up; each octave below halves them. C in octave 4 is a tie: 4186 /
  // 4 = 1046.5, which floor(x + 0.5) takes up to 1047.
  const int top[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int semitone = 0; semitone < 12; ++semitone) {
      const double exact = top[semitone] / std::pow(2.0, 6 - octave);
      EXPECT_EQ(machine::noteFrequency(semitone, octave), static_cast<int>(std::floor(exact + 0.5)))
          << "octave " << octave << " semitone " << semitone;
    }
  }
}

TEST(Tune, noteUnitsFollowTheLengthAtTheFixedTempo) {
  // A whole note is 1164 units and the division drops the remainder: 1164 / 16 = 72.75 gives 72.
  EXPECT_EQ(machine::noteUnits(16), 72);
  EXPECT_EQ(machine::noteUnits(4), 291);
  EXPECT_EQ(machine::noteUnits(1), 1164);
  EXPECT_EQ(machine::noteUnits(64), 18);
}

TEST(Tune, theKillTuneIsFourSixteenthsInOctaveZeroInTheBackground) {
  TuneState state;
  RecordingTuneSink sink;
  machine::interpretTune("MBL16O0DCAB", state, sink);
  // The 72 units of a sixteenth split into 7/8 sound and 1/8 silence, 63 and 9.
  EXPECT_EQ(sink.entries, notes({73, 65, 110, 123}, 63, 9));
  EXPECT_EQ(sink.modes, std::vector<bool>{true});
  EXPECT_TRUE(state.background);
  EXPECT_EQ(state.octave, 0);
  EXPECT_EQ(state.noteLength, 16);
}

TEST(Tune, octaveAndLengthCarryOverFromTheTuneBefore) {
  TuneState fresh;
  RecordingTuneSink atStart;
  machine::interpretTune("MBCDEFAB", fresh, atStart);
  // The defaults are octave 4 and quarter notes. The two parts of 291 units are rounded down
  // separately, 254.6 to 254 and 36.4 to 36, so a note can come out one unit short.
  EXPECT_EQ(atStart.entries, notes({1047, 1175, 1319, 1397, 1760, 1976}, 254, 36));

  TuneState state;
  RecordingTuneSink first;
  RecordingTuneSink second;
  machine::interpretTune("MBL16O0DCAB", state, first);
  machine::interpretTune("MBCDEFAB", state, second);
  EXPECT_EQ(second.entries, notes({65, 73, 82, 87, 110, 123}, 63, 9));
}

TEST(Tune, blanksAndSemicolonsAreSkippedAndLowerCaseCountsAsCapitals) {
  TuneState state;
  RecordingTuneSink sink;
  machine::interpretTune(" mb l16;o0 d c;a b ", state, sink);
  EXPECT_EQ(sink.entries, notes({73, 65, 110, 123}, 63, 9));
  // A leading zero in the length is accepted: L064 is 18 units, split into 15 and 2.
  machine::interpretTune("mF o6 L064 c", state, sink);
  EXPECT_FALSE(state.background);
  EXPECT_EQ(sink.modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(sink.entries.back(), (Entry{0, 2}));
  EXPECT_EQ(sink.entries[sink.entries.size() - 2], (Entry{4186, 15}));
}

TEST(Tune, anythingButTheCommandsIsAnIllegalFunctionCall) {
  // Blanks are skipped between commands but not inside one, hence M B, O 3 and L 4. O7 and L65 lie
  // just above the accepted ranges, and the longest number does not fit in a 32-bit int.
  const char* const bad[] = {
      "#", "C#", "C+", "C-", "C4",  "D8", "M",   "MX", "M B", "MN", "T120", "P4",  "N10",
      "<", ">",  "X",  "H",  "O",   "O7", "O 3", "OX", "L",   "L0", "L65",  "L 4", "L99999999999",
      ".", "!",  "\t", "Z",  "\x80"};
  for (const char* music : bad) {
    TuneState state;
    RecordingTuneSink sink;
    try {
      machine::interpretTune(music, state, sink);
      ADD_FAILURE() << "accepted \"" << music << "\"";
    } catch (const machine::FatalError& error) {
      EXPECT_EQ(std::string(error.message()), "Illegal function call") << music;
      EXPECT_EQ(error.place().segment, static_cast<std::uint16_t>(machine::ServiceGroup::Sound));
    }
  }
}

TEST(Tune, whatCameBeforeABadCommandHasBeenPlayedAndSet) {
  TuneState state;
  RecordingTuneSink sink;
  // O9 throws before B is reached and leaves the octave at 2.
  EXPECT_THROW(machine::interpretTune("O2L8AO9B", state, sink), machine::FatalError);
  EXPECT_EQ(sink.entries, notes({440}, 126, 18));  // an eighth: 145 units
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.noteLength, 8);
}

}  // namespace
