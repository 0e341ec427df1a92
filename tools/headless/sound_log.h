#pragma once
// The sound log of the `sound` command: every entry queued since the start, when it was queued
// and when the speaker started it. Attached only when a script asks for it, since it grows
// while games run.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/sound/sound.h"
#include "machine/sound/speaker.h"

namespace machine {
class Host;
}

namespace tools {

class SoundLog final : public machine::SoundObserver, public machine::SpeakerObserver {
 public:
  // `host` gives the virtual time at which entries are queued; `framesPerSecond` is the
  // speaker's, to turn start frames into seconds.
  SoundLog(machine::Host& host, int framesPerSecond);

  // Sound, on the game thread, as each entry is queued.
  void entryQueued(std::uint32_t sequence, int frequencyHz, int durationUnits) override;
  // Speaker, as each entry starts (on the game thread when headless).
  void entryStarted(std::uint32_t sequence, std::int64_t frame) override;

  // Appends the CSV: header "queued,started,frequency,units", one row an entry in queue order,
  // times in seconds since the start ("started" empty for an entry that never started).
  void appendCsv(std::string& out) const;

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint32_t sequence = 0;
    std::int64_t queuedNs = 0;
    int frequencyHz = 0;
    int durationUnits = 0;
    std::int64_t startFrame = -1;  // -1: not started
  };

  machine::Host& host_;
  int framesPerSecond_;
  std::vector<Entry> entries_;
};

}  // namespace tools
