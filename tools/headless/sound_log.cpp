#include "tools/headless/sound_log.h"

#include <algorithm>

#include "machine/system/host.h"
#include "tools/headless/number_text.h"

namespace tools {

SoundLog::SoundLog(machine::Host& host, int framesPerSecond)
    : host_(host), framesPerSecond_(framesPerSecond) {
  // Room for long runs up front, so the log seldom grows while a game runs.
  entries_.reserve(1 << 16);
}

void SoundLog::entryQueued(std::uint32_t sequence, int frequencyHz, int durationUnits) {
  entries_.push_back(Entry{sequence, host_.nowNs(), frequencyHz, durationUnits, -1});
}

void SoundLog::entryStarted(std::uint32_t sequence, std::int64_t frame) {
  // Sequence numbers grow in queue order, so the log is sorted by them.
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), sequence,
      [](const Entry& entry, std::uint32_t wanted) { return entry.sequence < wanted; });
  if (it != entries_.end() && it->sequence == sequence) it->startFrame = frame;
}

void SoundLog::appendCsv(std::string& out) const {
  out += "queued,started,frequency,units\n";
  for (const Entry& entry : entries_) {
    appendSeconds(out, entry.queuedNs);
    out += ',';
    if (entry.startFrame >= 0) {
      // The start frame in nanoseconds, rounded to the nearest.
      const std::int64_t rate = framesPerSecond_;
      appendSeconds(out, (entry.startFrame * 1000000000 * 2 + rate) / (2 * rate));
    }
    out += ',';
    appendInteger(out, entry.frequencyHz);
    out += ',';
    appendInteger(out, entry.durationUnits);
    out += '\n';
  }
}

}  // namespace tools
