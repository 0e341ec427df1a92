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
#include <utility>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/output/picture.h"
#include "platform/screen/screen.h"
#include "platform/sdl/frame_log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/signal_watcher.h"
#include "platform/sdl/x11_error_filter.h"
#include "platform/sound/clock_drain.h"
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

}  // namespace

struct SdlHost::Impl {
  Impl(const Settings& settings, SettingsChanged settingsChanged);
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
  // The player has changed the settings to `now` (a host key, the window moved): they hold
  // from here on and are handed on to be kept.
  void playerChanged(const Settings& now);

  // What the player set: the run starts with it, the window and the sound follow it.
  Settings settings;
  SettingsChanged settingsChanged;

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
  ClockDrain clockDrain;

  FrameLog frameLog;
};

SdlHost::Impl::Impl(const Settings& settings, SettingsChanged settingsChanged)
    : settings(settings), settingsChanged(std::move(settingsChanged)) {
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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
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
  if (settings.fullscreen) window->toggleFullScreen();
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
        if (hostKey == HostKey::ToggleFullScreen) {
          window->toggleFullScreen();
          Settings changed = settings;
          changed.fullscreen = window->fullScreen();
          playerChanged(changed);
        }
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
  clockDrain.start(now());
}

void SdlHost::Impl::drainByClock() {
  if (speaker != nullptr) clockDrain.drainTo(*speaker, now());
}

void SdlHost::Impl::playerChanged(const Settings& now) {
  if (now == settings) return;
  settings = now;
  if (settingsChanged) settingsChanged(settings);
}

SdlHost::SdlHost(const Settings& settings, SettingsChanged settingsChanged)
    : impl_(std::make_unique<Impl>(settings, std::move(settingsChanged))) {}

SdlHost::~SdlHost() = default;

std::unique_ptr<SdlHost> openSdlHost(const char* programName, const Settings& settings,
                                     SettingsChanged settingsChanged) {
  try {
    return std::make_unique<SdlHost>(settings, std::move(settingsChanged));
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
  speaker.setFrameRate(kClockFrameRate);
  s.startDrainingByClock();
}

void SdlHost::disconnect() {
  Impl& s = *impl_;
  s.audio.close();
  s.clockDrain.stop();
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
        std::min({deadlineNs, s.screen != nullptr ? nextBlinkChangeNs(*s.screen, now) : INT64_MAX,
                  s.keyTranslator.nextRepeatNs()});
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
