/*
 * Plays the speaker through an SDL output device. Opening prepares everything the callback reads
 * before playback starts; from then on SDL's audio thread asks for blocks, and each block advances
 * the speaker into the synth. The gain crosses between the threads as an atomic, while the other
 * members change only with the device closed or still paused.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <span>

namespace platform {

bool SdlAudio::open(Speaker& speaker, std::string& reason) {
  // Ends any earlier callback before the members it uses are replaced.
  close();
  SDL_AudioSpec want{};
  want.freq = kWantedFrameRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kWantedBufferFrames;
  want.callback = &SdlAudio::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                              SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    reason = SDL_GetError();
    return false;
  }
  // SDL opens a device paused, so no callback runs until the unpausing below.
  speaker_ = &speaker;
  channels_ = std::max<int>(have.channels, 1);
  frameRate_ = have.freq;
  bufferFrames_ = have.samples;
  synth_ = std::make_unique<SpeakerSynth>(frameRate_);
  // Room for the largest callback the device may make; allocated here, never in the callback.
  mono_.assign(channels_ > 1 ? static_cast<std::size_t>(have.size / sizeof(float)) : 0, 0.0f);
  speaker.setFrameRate(frameRate_);
  device_ = device;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the audio thread to leave the callback
  device_ = 0;
  speaker_ = nullptr;
}

void SdlAudio::setGain(float gain) {
  gain_.store(gain, std::memory_order_relaxed);
}

void SdlAudio::setPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SDLCALL SdlAudio::fill(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  // With two channels, 4096 bytes are 1024 samples, or 512 frames.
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
  // Silences what the whole frames did not cover, so that no stale samples sound.
  std::fill(out + frames * audio->channels_, out + samples, 0.0f);
}

void SdlAudio::fill(float* out, int frames) {
  synth_->beginBlock(std::span<float>(out, static_cast<std::size_t>(frames)));
  speaker_->advance(frames, *synth_);
  synth_->finishBlock();
  // Relaxed order is enough: no other data depends on the gain. One load per block keeps it
  // constant within the block.
  const float gain = gain_.load(std::memory_order_relaxed);
  if (gain != 1.0f) {
    for (int i = 0; i < frames; ++i) out[i] *= gain;
  }
}

}  // namespace platform
