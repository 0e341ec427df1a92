#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/output/picture.h"
#include "platform/screen/screen.h"
#include "platform/sdl/frame_log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/signal_watcher.h"
#include "platform/sdl/stderr_hush.h"
#include "platform/sdl/x11_error_filter.h"
#include "platform/sound/speaker.h"
#include "platform/system/fatal_error.h"

namespace platform {

namespace {

// Below this much time left a wait sleeps precisely instead of waiting for events, whose
// timeout counts whole milliseconds.
constexpr std::int64_t kPreciseSleepNs = 2 * kNsPerMillisecond;
// The speaker's rate when no device plays it and the wall clock drains the queue.
constexpr int kClockFrameRate = 48000;

void writeLine(std::string_view line) {
  std::fprintf(stderr, "korvalen: %.*s\n", static_cast<int>(line.size()), line.data());
}

// Time of the first frame boundary (at 60 frames a second) after `ns`.
std::int64_t nextFrameStart(std::int64_t ns) {
  return frameStartNs(framesElapsed(ns) + 1);
}

}  // namespace

struct SdlHost::Impl {
  Impl();
  ~Impl();

  // Host::present without draining the queue by the clock, which the caller has just done.
  void present();
  void handle(const SDL_Event& event);
  void pumpEvents();
  void startDrainingByClock();
  void drainByClock();
  std::int64_t now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
  }
  std::int64_t nextBlinkChange(std::int64_t now) const;

  std::optional<SignalWatcher> signals;  // first: no SDL thread may take the signals
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::optional<SdlWindow> window;

  KeyboardBuffer* keys = nullptr;
  Speaker* speaker = nullptr;
  const Screen* screen = nullptr;
  KeyTranslator keyTranslator;

  bool audioSubsystem = false;
  std::string audioProblem;
  SdlAudio audio;
  bool drainingByClock = false;
  std::int64_t drainBaseNs = 0;
  std::int64_t drainedFrames = 0;
  bool idleAtLastDrain = true;

  FrameLog frameLog;
};

SdlHost::Impl::Impl() {
  signals.emplace();
  installX11ErrorFilter();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface goes straight to the window system (shared memory on X11): the rows
  // that change are all that is sent, where a texture would redraw the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The destructor does not run when the constructor throws: what SDL opened is closed here
  // (SDL_Quit is safe after a failed SDL_Init too), the window closes itself, and the signal
  // watcher ends as a member.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    throw SdlStartError("cannot open a window: " + error);
  }
  if (StderrHush hush; SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioSubsystem = true;
  } else {
    audioProblem = SDL_GetError();
  }
  try {
    window.emplace();
  } catch (const SdlStartError&) {
    SDL_Quit();
    throw;
  }
  SDL_StartTextInput();
  frameLog.open(start);
}

SdlHost::Impl::~Impl() {
  audio.close();
  window.reset();
  signals.reset();  // before SDL goes: the watcher posts events
  SDL_Quit();
}

void SdlHost::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{0};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyTranslator.focusLost();
          break;
        default:
          // Exposed, resized, shown, restored, ...: the window needs its picture again.
          window->needsWholePicture();
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (keys != nullptr) {
        const HostKey hostKey = keyTranslator.keyDown(event.key, now(), *keys);
        if (hostKey == HostKey::ToggleFullScreen) window->toggleFullScreen();
      }
      break;
    case SDL_KEYUP:
      keyTranslator.keyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      if (keys != nullptr) keyTranslator.textInput(event.text.text, *keys);
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (audio.isOpen() && event.adevice.iscapture == 0 && event.adevice.which == audio.device()) {
        audio.close();
        writeLine("sound is off (the audio device was removed)");
        startDrainingByClock();
      }
      break;
    default:
      break;
  }
}

void SdlHost::Impl::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  if (signals->interrupted()) throw ProgramExit{0};
}

void SdlHost::Impl::startDrainingByClock() {
  drainingByClock = true;
  drainBaseNs = now();
  drainedFrames = 0;
  idleAtLastDrain = true;
}

void SdlHost::Impl::drainByClock() {
  if (!drainingByClock || speaker == nullptr) return;
  const std::int64_t elapsed = now() - drainBaseNs;
  const std::int64_t rate = speaker->frameRate();
  const std::int64_t target = framesElapsed(elapsed, rate);
  // Nothing sounded since the last drain: what was queued meanwhile starts now, as it would at
  // the next buffer of a device, not back at the last drain.
  speaker->drain(idleAtLastDrain ? 0 : std::max<std::int64_t>(target - drainedFrames, 0));
  drainedFrames = target;
  idleAtLastDrain = speaker->idle();
}

std::int64_t SdlHost::Impl::nextBlinkChange(std::int64_t at) const {
  // Only the text mode blinks (the cursor, and colours 16..31).
  if (screen == nullptr || screen->mode() != ScreenMode::Text) return INT64_MAX;
  const BlinkPhase phase = blinkPhaseAt(at);
  std::int64_t t = at;
  for (int frame = 0; frame < 32; ++frame) {
    t = nextFrameStart(t);
    if (blinkPhaseAt(t) != phase) break;
  }
  return t;
}

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}

SdlHost::~SdlHost() = default;

std::unique_ptr<SdlHost> openSdlHost(const char* programName) {
  try {
    return std::make_unique<SdlHost>();
  } catch (const SdlStartError& error) {
    std::fprintf(stderr, "%s: %s\n", programName, error.what());
    return nullptr;
  }
}

void SdlHost::connect(KeyboardBuffer& keys, Speaker& speaker, const Screen& screen) {
  Impl& s = *impl_;
  s.keys = &keys;
  s.speaker = &speaker;
  s.screen = &screen;
  std::string problem = s.audioProblem;
  if (s.audioSubsystem && s.audio.open(speaker, problem)) {
    s.frameLog.audio(s.audio.frameRate(), s.audio.bufferFrames());
    return;
  }
  writeLine("sound is off (" + problem + ")");
  // Nothing more is asked of SDL's audio: its device watch (ALSA's wakes ten times a second)
  // stops.
  if (s.audioSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioSubsystem = false;
  }
  speaker.setFrameRate(kClockFrameRate);
  s.startDrainingByClock();
}

void SdlHost::disconnect() {
  Impl& s = *impl_;
  s.audio.close();
  s.drainingByClock = false;
  s.keys = nullptr;
  s.speaker = nullptr;
  s.screen = nullptr;
}

std::int64_t SdlHost::nowNs() {
  return impl_->now();
}

TimeOfDay SdlHost::timeOfDay() {
  using namespace std::chrono;
  const auto t = system_clock::now();
  const auto seconds = floor<std::chrono::seconds>(t);
  const std::time_t whole = system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&whole, &local);
  const auto hundredths = duration_cast<milliseconds>(t - seconds).count() / 10;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths)};
}

void SdlHost::Impl::present() {
  if (screen == nullptr) return;
  const std::int64_t at = now();
  if (window->present(*screen, at)) frameLog.present(at);
}

void SdlHost::present() {
  impl_->drainByClock();
  impl_->present();
}

void SdlHost::waitUntil(std::int64_t deadlineNs, Wake wake) {
  Impl& s = *impl_;
  std::int64_t now = 0;
  for (;;) {
    s.pumpEvents();
    now = s.now();
    if (s.keys != nullptr) s.keyTranslator.repeatDue(now, *s.keys);
    s.drainByClock();
    if (wake == Wake::Key && s.keys != nullptr && !s.keys->empty()) break;
    s.present();
    now = s.now();
    if (now >= deadlineNs) break;
    const std::int64_t wakeAt =
        std::min({deadlineNs, s.nextBlinkChange(now), s.keyTranslator.nextRepeatNs()});
    const std::int64_t left = wakeAt - now;
    if (left > kPreciseSleepNs) {
      // Blocks in the window system until an event or the timeout, whole milliseconds short
      // of the wake time; the rest is slept precisely on the next turn.
      const std::int64_t ms =
          std::min<std::int64_t>((left - kNsPerMillisecond) / kNsPerMillisecond, INT32_MAX);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0) s.handle(event);
    } else if (left > 0) {
      std::this_thread::sleep_until(s.start + std::chrono::nanoseconds(wakeAt));
    }
  }
  if (deadlineNs != kNoDeadline) s.frameLog.wait(deadlineNs, now);
  if (s.keys != nullptr) s.frameLog.keys(now, s.keys->size());
}

void SdlHost::atMainLoopHead() {
  impl_->frameLog.iteration(impl_->now());
}

void SdlHost::writeErrorLine(std::string_view line) {
  writeLine(line);
}

}  // namespace platform
