#pragma once
// Sound services: single tones and music strings on the one-voice speaker. Game thread only.

#include <cstdint>
#include <string_view>

#include "machine/screen/screen.h"
#include "machine/sound/tune.h"

namespace machine {

class Host;
class SoundQueue;
class Speaker;

// Told of every entry queued (the headless host's sound log). Game thread.
class SoundObserver {
 public:
  virtual void entryQueued(std::uint32_t sequence, int frequencyHz, int durationUnits) = 0;

 protected:
  ~SoundObserver() = default;
};

class Sound final : public BellSink {
 public:
  Sound(Host& host, SoundQueue& queue, Speaker& speaker);

  // frequencyHz 37 or more; durationTicks 0 <= d < 65536 in clock ticks of 1/18.2 s, sounding
  // round(32 * d) units (at most 65535). Foreground play: waits until every earlier entry has
  // finished, then starts the tone and returns while it sounds. Background play: queues it,
  // waiting only while the queue is full. Duration 0 silences and drops everything pending.
  void tone(int frequencyHz, float durationTicks);
  // Interprets a music string: in foreground play returns when its last entry has started,
  // in background play once all its entries are queued.
  void playTune(std::string_view music);
  // endProgram and the fatal report: silences the speaker and drops pending entries.
  void silence();

  bool backgroundPlay() const { return tune_.background; }
  const TuneState& tuneState() const { return tune_; }
  void setObserver(SoundObserver* observer) { observer_ = observer; }

  // Printing code 7: 800 Hz for 4 ticks through tone().
  void ringBell() override;

 private:
  class TunePlayer;

  // Queues the entry once the queue has room and tells the observer; in foreground play then
  // waits until it has started, every earlier entry having finished.
  void queueEntry(int frequencyHz, int durationUnits);
  template <typename Busy, typename Estimate>
  void waitWhile(Busy busy, Estimate estimateFrames);

  Host& host_;
  SoundQueue& queue_;
  Speaker& speaker_;
  TuneState tune_{};
  SoundObserver* observer_ = nullptr;
};

}  // namespace machine
