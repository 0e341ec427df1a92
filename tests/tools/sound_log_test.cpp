/*
 * Feeds a sound log by hand and compares the CSV it writes with exact text. Queue times come from
 * the host's clock, which a test sets directly; start times come from a frame count divided by the
 * 48000 given to the log. The two are independent, so a test must move both to make them agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/system/host.h"
#include "tools/headless/sound_log.h"

namespace {

// Only the clock matters to the log.
class ClockHost final : public machine::Host {
 public:
  // In nanoseconds; set it before queuing, since that is when the log reads it.
  std::int64_t now = 0;
  void connect(machine::KeyboardBuffer&, machine::Speaker&, const machine::Screen&) override {}
  void disconnect() override {}
  std::int64_t nowNs() override { return now; }
  machine::TimeOfDay timeOfDay() override { return {}; }
  void present() override {}
  void waitUntil(std::int64_t, machine::Wake) override {}
};

TEST(SoundLog, recordsWhenEachEntryWasQueuedAndStarted) {
  ClockHost host;
  tools::SoundLog log(host, 48000);
  log.entryQueued(1, 65, 63);
  log.entryStarted(1, 0);
  host.now = 123583333;
  log.entryQueued(2, 0, 9);
  log.entryStarted(2, 5932);  // 5932 / 48000 s = 0.1235833...
  host.now = 1500000000;
  log.entryQueued(3, 440, 32);  // dropped by a flush before it started
  log.entryQueued(4, 50, 64);
  log.entryStarted(4, 72000);
  log.entryStarted(99, 80000);  // not queued while the log listened: ignored
  // Entry 3 never started but keeps its row, with an empty start field; 99 adds none.
  EXPECT_EQ(log.size(), 4u);

  std::string csv;
  log.appendCsv(csv);
  EXPECT_EQ(csv,
            "queued,started,frequency,units\n"
            "0,0,65,63\n"
            "0.123583333,0.123583333,0,9\n"
            "1.5,,440,32\n"
            "1.5,1.5,50,64\n");
}

TEST(SoundLog, roundsStartFramesToTheNearestNanosecond) {
  ClockHost host;
  tools::SoundLog log(host, 48000);
  log.entryQueued(1, 800, 128);
  log.entryStarted(1, 1);  // 20833.33 ns
  log.entryQueued(2, 800, 128);
  // Rounds up, where truncation would give 0.000104166; the frame above rounds down and cannot
  // tell the two apart.
  log.entryStarted(2, 5);  // 104166.67 ns
  std::string csv;
  log.appendCsv(csv);
  EXPECT_EQ(csv,
            "queued,started,frequency,units\n"
            "0,0.000020833,800,128\n"
            "0,0.000104167,800,128\n");
}

TEST(SoundLog, anEmptyLogIsTheHeaderAlone) {
  ClockHost host;
  tools::SoundLog log(host, 48000);
  std::string csv;
  log.appendCsv(csv);
  EXPECT_EQ(csv, "queued,started,frequency,units\n");
}

}  // namespace
