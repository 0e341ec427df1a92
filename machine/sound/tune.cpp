#include "machine/sound/tune.h"

#include <array>

#include "machine/system/fatal_error.h"

namespace machine {

namespace {

// Operation codes of the sound group for the failing place of a fatal error.
constexpr std::uint16_t kUnknownCommand = 0x0101;
constexpr std::uint16_t kBadOctave = 0x0102;
constexpr std::uint16_t kBadLength = 0x0103;
constexpr std::uint16_t kBadMode = 0x0104;

// Octave 6, C to B; lower octaves halve these.
constexpr std::array<int, 12> kOctaveSix = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};

// Semitones of the note letters A..G.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

constexpr int kTempoQuartersPerMinute = 120;
constexpr int kNoteUnitsScale = 139776;  // a note lasts this / (tempo * length) units

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the decimal number at `pos` (advancing past it); -1 when no digit is there. Values
// too large for any command saturate, so that they fail the range check.
int readNumber(std::string_view music, std::size_t& pos) {
  if (pos >= music.size() || !isDigit(music[pos])) return -1;
  int value = 0;
  while (pos < music.size() && isDigit(music[pos])) {
    value = value * 10 + (music[pos] - '0');
    if (value > 1000) value = 1000;
    ++pos;
  }
  return value;
}

}  // namespace

int noteFrequency(int semitone, int octave) {
  const int shift = 6 - octave;
  const int top = kOctaveSix[static_cast<std::size_t>(semitone)];
  if (shift == 0) return top;
  return (top + (1 << (shift - 1))) >> shift;  // rounded half up
}

int noteUnits(int length) {
  return kNoteUnitsScale / (kTempoQuartersPerMinute * length);
}

void interpretTune(std::string_view music, TuneState& state, TuneSink& sink) {
  std::size_t pos = 0;
  while (pos < music.size()) {
    const char c = upper(music[pos++]);
    if (c == ' ' || c == ';') continue;
    if (c >= 'A' && c <= 'G') {
      const int units = noteUnits(state.noteLength);
      sink.entry(noteFrequency(kLetterSemitone[static_cast<std::size_t>(c - 'A')], state.octave),
                 units * 7 / 8);
      sink.entry(0, units / 8);
    } else if (c == 'O') {
      const int octave = readNumber(music, pos);
      if (octave < 0 || octave > 6) illegalFunctionCall(ServiceGroup::Sound, kBadOctave);
      state.octave = octave;
    } else if (c == 'L') {
      const int length = readNumber(music, pos);
      if (length < 1 || length > 64) illegalFunctionCall(ServiceGroup::Sound, kBadLength);
      state.noteLength = length;
    } else if (c == 'M') {
      const char mode = pos < music.size() ? upper(music[pos]) : '\0';
      if (mode != 'B' && mode != 'F') illegalFunctionCall(ServiceGroup::Sound, kBadMode);
      ++pos;
      state.background = mode == 'B';
      sink.playMode(state.background);
    } else {
      illegalFunctionCall(ServiceGroup::Sound, kUnknownCommand);
    }
  }
}

}  // namespace machine
