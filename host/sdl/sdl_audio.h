#pragma once
// The audio device: SDL's audio thread pulls the speaker through the synth, so the speaker's
// clock is the audio clock and foreground waits follow it.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/output/speaker_synth.h"
#include "machine/sound/speaker.h"

namespace host {

class SdlAudio {
 public:
  static constexpr int kWantedFrameRate = 48000;
  static constexpr int kWantedBufferFrames = 512;

  SdlAudio() = default;
  ~SdlAudio() { close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Game thread, at start-up: opens the default output for `speaker` (mono float at 48 kHz
  // where the device allows, else what it gives), sets the speaker's frame rate and starts
  // playing. False, with `reason`, when there is no device. The sound library's own messages
  // about a missing device are kept off standard error: `reason` says it once.
  bool open(machine::Speaker& speaker, std::string& reason);
  // Game thread: fades the sound out (a few milliseconds, if anything sounds) and stops the
  // device; once it returns the audio thread no longer touches the speaker. Harmless when not
  // open.
  void close();

  // Game thread, any time: the output's gain 0..1 (the volume's share, 0 when muted); the
  // sound ramps to it over a few milliseconds from the next device buffer on.
  void setGain(float gain);
  // Game thread, any time: paused, the sound fades out over a few milliseconds while the
  // speaker plays on, then the speaker stands still (its queue's time stops); resumed, the
  // sound fades in from where it stood.
  void setPaused(bool paused);
  // Game thread, any time: the program's clock runs `speed` times as fast as real time (a fast
  // playback). Above 1 the sound fades out as for a pause, and the speaker plays on silently at
  // that speed, so that waits on the sound take the same share of the program's time; back at
  // 1 the sound fades in from where the speaker stands.
  void setSpeed(int speed);
  // Game thread, from the host's waits and presents: rests the device while nothing sounds and
  // wakes it as soon as the speaker has something to play, so that the sound starts at the
  // device's next buffer as it would have without the rest.
  void followSpeaker();

  bool isOpen() const { return device_ != 0; }
  // The device rests (no buffers filled) while nothing sounds.
  bool resting() const { return resting_; }
  // What the device gave: frames a second and frames a buffer.
  int frameRate() const { return frameRate_; }
  int bufferFrames() const { return bufferFrames_; }
  SDL_AudioDeviceID device() const { return device_; }

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  void fill(float* out, int frames);
  void rest(bool resting);

  SDL_AudioDeviceID device_ = 0;
  machine::Speaker* speaker_ = nullptr;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> mono_;  // one buffer, when the device has more than one channel
  int channels_ = 1;
  int frameRate_ = 0;
  int bufferFrames_ = 0;
  bool resting_ = false;  // game thread

  // Set by the game thread, read by the audio thread at the start of each buffer.
  std::atomic<float> gain_{1.0f};
  std::atomic<bool> paused_{false};
  std::atomic<int> speed_{1};
  std::atomic<bool> closing_{false};
  // Published by the audio thread: the last buffer left the synth quiet (SpeakerSynth::quiet),
  // or silenced, and how many buffers it has filled.
  std::atomic<bool> quiet_{false};
  std::atomic<bool> silenced_{false};
  std::atomic<std::uint64_t> buffers_{0};
};

}  // namespace host
