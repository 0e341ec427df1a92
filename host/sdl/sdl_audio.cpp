#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "host/sdl/stderr_hush.h"

namespace host {

namespace {

// The longest a close waits for the fade-out to be played; a device that stops calling back
// is closed anyway.
constexpr auto kLongestCloseFade = std::chrono::milliseconds(100);

}  // namespace

bool SdlAudio::open(machine::Speaker& speaker, std::string& reason) {
  close();
  SDL_AudioSpec want{};
  want.freq = kWantedFrameRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kWantedBufferFrames;
  want.callback = &SdlAudio::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = [&] {
    StderrHush hush;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                   SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  }();
  if (device == 0) {
    reason = SDL_GetError();
    return false;
  }
  speaker_ = &speaker;
  channels_ = std::max<int>(have.channels, 1);
  frameRate_ = have.freq;
  bufferFrames_ = have.samples;
  synth_ = std::make_unique<SpeakerSynth>(frameRate_);
  // Room for the largest callback the device may make; allocated here, never in the callback.
  mono_.assign(channels_ > 1 ? static_cast<std::size_t>(have.size / sizeof(float)) : 0, 0.0f);
  speaker.setFrameRate(frameRate_);
  closing_.store(false);
  quiet_.store(false);
  silenced_.store(false);
  device_ = device;
  resting_ = false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  if (device_ == 0) return;
  if (!resting_) {
    // The sound fades out before the device goes, so that a tone is not cut mid-cycle: wait
    // for a buffer begun after the request that ends silenced, and one more for the device's
    // own buffering.
    closing_.store(true);
    const std::uint64_t asked = buffers_.load();
    const auto giveUp = std::chrono::steady_clock::now() + kLongestCloseFade;
    const auto step = std::chrono::microseconds(
        std::max<std::int64_t>(250, 250'000LL * bufferFrames_ / std::max(frameRate_, 1)));
    std::uint64_t silencedAt = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
      const std::uint64_t buffers = buffers_.load();
      if (silencedAt == 0 && buffers >= asked + 2 && silenced_.load()) silencedAt = buffers;
      if (silencedAt != 0 && buffers > silencedAt) break;
      std::this_thread::sleep_for(step);
    }
  }
  SDL_CloseAudioDevice(device_);  // waits for the audio thread to leave the callback
  device_ = 0;
  speaker_ = nullptr;
  resting_ = false;
}

void SdlAudio::setGain(float gain) {
  gain_.store(std::clamp(gain, 0.0f, 1.0f));
}

void SdlAudio::setPaused(bool paused) {
  paused_.store(paused);
  followSpeaker();
}

void SdlAudio::setSpeed(int speed) {
  speed_.store(std::max(speed, 1));
  followSpeaker();
}

void SdlAudio::followSpeaker() {
  if (device_ == 0 || speaker_ == nullptr) return;
  if (resting_) {
    if (!paused_.load() && !speaker_->idle()) rest(false);
    return;
  }
  // The speaker is read before the synth's report: a buffer that takes a tone marks itself
  // not quiet before the speaker says the tone is done, so a tone shorter than a buffer is
  // never taken for silence (SpeakerSynth::quiet covers its fade and the shape's tail).
  const bool nothingToPlay = speaker_->idle() || paused_.load();
  if (nothingToPlay && quiet_.load()) rest(true);
}

void SdlAudio::rest(bool resting) {
  // SDL keeps its audio thread going through a pause, filling silence, so a woken device
  // takes the speaker at its next buffer, as a running one would.
  SDL_PauseAudioDevice(device_, resting ? 1 : 0);
  resting_ = resting;
}

void SDLCALL SdlAudio::fill(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int samples = bytes / static_cast<int>(sizeof(float));
  if (audio->channels_ == 1) {
    audio->fill(out, samples);
    return;
  }
  // Several channels: the one voice in each of them.
  const int frames = std::min(samples / audio->channels_, static_cast<int>(audio->mono_.size()));
  audio->fill(audio->mono_.data(), frames);
  for (int i = 0; i < frames; ++i) {
    std::fill_n(out + i * audio->channels_, audio->channels_, audio->mono_[i]);
  }
  std::fill(out + frames * audio->channels_, out + samples, 0.0f);
}

void SdlAudio::fill(float* out, int frames) {
  // Not quiet from before the speaker moves until the buffer is done (see followSpeaker).
  quiet_.store(false);
  synth_->setGain(closing_.load() ? 0.0f : gain_.load());
  const bool paused = paused_.load();
  const int speed = speed_.load();
  // Played fast, the sound is silent as in a pause, but the speaker goes on.
  synth_->setPaused(paused || speed > 1);
  const std::int64_t before = speaker_->positionFrames();
  synth_->render(*speaker_, std::span<float>(out, static_cast<std::size_t>(frames)));
  if (!paused && speed > 1 && synth_->silenced()) {
    // Faded out: the rest of this buffer's share of the program's time passes silently.
    const std::int64_t played = speaker_->positionFrames() - before;
    speaker_->drain(std::max<std::int64_t>(std::int64_t{frames} * speed - played, 0));
  }
  silenced_.store(synth_->silenced());
  quiet_.store(synth_->quiet());
  buffers_.fetch_add(1);
}

}  // namespace host
