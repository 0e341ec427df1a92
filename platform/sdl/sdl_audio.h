#pragma once
// The audio device: SDL's audio thread pulls the speaker through the synth, so the speaker's
// clock is the audio clock and foreground waits follow it.

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/output/speaker_synth.h"
#include "platform/sound/speaker.h"

namespace platform {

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
  // playing. False, with `reason`, when there is no device.
  bool open(Speaker& speaker, std::string& reason);
  // Game thread: stops the device; once it returns the audio thread no longer touches the
  // speaker. Harmless when not open.
  void close();

  // Game thread: the output's gain, 0..1 (the volume's share, 0 when muted).
  void setGain(float gain);
  // Game thread: paused, the speaker stands still where it is and nothing sounds; resumed, it
  // goes on from there.
  void setPaused(bool paused);

  bool isOpen() const { return device_ != 0; }
  // What the device gave: frames a second and frames a buffer.
  int frameRate() const { return frameRate_; }
  int bufferFrames() const { return bufferFrames_; }
  SDL_AudioDeviceID device() const { return device_; }

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  void fill(float* out, int frames);

  SDL_AudioDeviceID device_ = 0;
  std::atomic<float> gain_{1.0f};
  Speaker* speaker_ = nullptr;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> mono_;  // one buffer, when the device has more than one channel
  int channels_ = 1;
  int frameRate_ = 0;
  int bufferFrames_ = 0;
};

}  // namespace platform
