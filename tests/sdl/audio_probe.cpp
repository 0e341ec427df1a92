// korvalen-audio-probe: the SDL audio device and the speaker without the game, driven by a
// script on the command line, so that the window tests can record the device's own output (SDL's
// disk driver) for exact moments: a tone, a change of gain, a pause, a close during a tone. The
// speaker is followed as the host follows it (SdlAudio::followSpeaker every millisecond of a
// wait). A test tool only; never installed.
//
// Usage: korvalen-audio-probe [--no-rest] COMMAND...
//   tone HZ UNITS   queue a tone (units of 1/582.6 s); HZ 0 is a silence
//   tune MUSIC      queue a music string's entries
//   sleep MS        wait, following the speaker
//   drain MS        wait, following the speaker, until everything queued has sounded (by the
//                   device's clock), at most MS; fails the probe after that
//   gain G          set the output's gain (0..1)
//   pause, resume   pause and resume the sound
//   rest            wait (up to a second) until the device rests; says whether it did
//   close           close the device (with its fade) and end
//   latency N       N times: wait until the device rests (or 50 ms with --no-rest), queue a
//                   short tone and time until the speaker takes it; prints the figures

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/sdl/sdl_audio.h"
#include "machine/sound/sound_queue.h"
#include "machine/sound/speaker.h"
#include "machine/sound/tune.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
  machine::SoundQueue queue;
  machine::Speaker speaker{queue};
  host::SdlAudio audio;
  bool rests = true;

  void follow() {
    if (rests) audio.followSpeaker();
  }
  void sleepMs(double ms) {
    const auto until = Clock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000));
    while (Clock::now() < until) {
      follow();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool waitForRest(double ms) {
    const auto until = Clock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000));
    while (Clock::now() < until && !audio.resting()) {
      follow();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return audio.resting();
  }
  // Until everything queued has sounded and the device has played two buffers more (or come
  // to rest), by the device's own clock, which a busy machine can leave behind the wall's; at
  // most `ms` of the wall's. Whether it got there.
  bool drain(double ms) {
    const auto until = Clock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000));
    std::int64_t end = -1;
    while (Clock::now() < until) {
      if (end < 0 && speaker.idle()) end = speaker.positionFrames() + 2 * audio.bufferFrames();
      if (end >= 0 && (speaker.positionFrames() >= end || audio.resting())) return true;
      follow();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::uint32_t push(int hz, int units) {
    const std::uint32_t sequence =
        queue.push(static_cast<std::uint16_t>(hz), static_cast<std::uint16_t>(units));
    follow();
    return sequence;
  }
};

class QueueingSink final : public machine::TuneSink {
 public:
  explicit QueueingSink(Probe& probe) : probe_(probe) {}
  void entry(int frequencyHz, int durationUnits) override {
    probe_.push(frequencyHz, durationUnits);
  }
  void playMode(bool) override {}

 private:
  Probe& probe_;
};

// How long the speaker takes to start a tone queued while the device rests (or runs idle): the
// time from the push to the next buffer, whose start is what a player hears as the delay.
void measureLatency(Probe& probe, int count) {
  std::vector<double> ms;
  std::minstd_rand random(12345);
  const int bufferUs = 1'000'000 * probe.audio.bufferFrames() / probe.audio.frameRate();
  std::uniform_int_distribution<int> jitter(0, 2 * bufferUs);
  for (int i = 0; i < count; ++i) {
    if (probe.rests) {
      probe.waitForRest(1000);
    } else {
      probe.sleepMs(50);
    }
    // At a moment that falls anywhere within the device's buffer period.
    std::this_thread::sleep_for(std::chrono::microseconds(jitter(random)));
    const bool rested = probe.audio.resting();
    const auto asked = Clock::now();
    const std::uint32_t sequence = probe.push(1000, 6);
    while (!probe.speaker.hasStarted(sequence))
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
    if (probe.rests && !rested)
      std::printf("latency: the device had not rested before try %d\n", i);
    probe.sleepMs(30);
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf(
      "latency (%s): %d tones, mean %.2f ms, median %.2f ms, worst %.2f ms; buffer %d frames "
      "at %d Hz = %.2f ms\n",
      probe.rests ? "device resting" : "device running", count, sum / count, ms[ms.size() / 2],
      ms.back(), probe.audio.bufferFrames(), probe.audio.frameRate(),
      1000.0 * probe.audio.bufferFrames() / probe.audio.frameRate());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  Probe probe;
  if (!args.empty() && args.front() == "--no-rest") {
    probe.rests = false;
    args.erase(args.begin());
  }
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio probe: %s\n", SDL_GetError());
    return 2;
  }
  std::string reason;
  if (!probe.audio.open(probe.speaker, reason)) {
    std::fprintf(stderr, "audio probe: no device: %s\n", reason.c_str());
    SDL_Quit();
    return 2;
  }
  auto number = [&](std::size_t i) { return std::atof(std::string(args.at(i)).c_str()); };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view command = args[i];
    if (command == "tone") {
      probe.push(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)));
      i += 2;
    } else if (command == "tune") {
      QueueingSink sink(probe);
      machine::TuneState state;
      machine::interpretTune(args.at(++i), state, sink);
    } else if (command == "sleep") {
      probe.sleepMs(number(++i));
    } else if (command == "drain") {
      if (!probe.drain(number(++i))) {
        std::fprintf(stderr, "audio probe: still sounding after %s ms\n",
                     std::string(args[i]).c_str());
        return 2;
      }
    } else if (command == "gain") {
      probe.audio.setGain(static_cast<float>(number(++i)));
    } else if (command == "pause" || command == "resume") {
      probe.audio.setPaused(command == "pause");
    } else if (command == "rest") {
      std::printf("rest: %s\n", probe.waitForRest(1000) ? "resting" : "still running");
    } else if (command == "close") {
      break;
    } else if (command == "latency") {
      measureLatency(probe, static_cast<int>(number(++i)));
    } else {
      std::fprintf(stderr, "audio probe: unknown command %.*s\n", static_cast<int>(command.size()),
                   command.data());
      return 2;
    }
  }
  probe.audio.close();
  SDL_Quit();
  std::fflush(stdout);
  return 0;
}
