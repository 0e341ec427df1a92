#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "host/output/picture.h"
#include "host/sdl/frame_log.h"
#include "host/sdl/gamepad.h"
#include "host/sdl/local_time.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/signal_watcher.h"
#include "host/sdl/stderr_hush.h"
#include "host/sdl/x11_error_filter.h"
#include "host/shell/comforts.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/screen/screen.h"
#include "machine/sound/clock_drain.h"
#include "machine/sound/speaker.h"
#include "machine/system/fatal_error.h"

namespace host {

namespace {

// Below this much time left a wait sleeps precisely instead of waiting for events, whose
// timeout counts whole milliseconds.
constexpr std::int64_t kPreciseSleepNs = 2 * machine::kNsPerMillisecond;
// How often a wait looks for events while a game controller is plugged in: half a frame.
constexpr int kPadLookMs = 8;
// The speaker's rate when no device plays it and the wall clock drains the queue.
constexpr int kClockFrameRate = 48000;
// The desktop entry's id: the window's class (X11) and app id (Wayland), so that docks and task
// switchers tie the window to its launcher and icon.
constexpr const char* kAppId = "org.korvalen.Korvalen";

void writeLine(std::string_view line) {
  std::fprintf(stderr, "korvalen: %.*s\n", static_cast<int>(line.size()), line.data());
}

// Whether the user named SDL's video driver; if not, SDL is left to find the display.
bool videoDriverAsked() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked != nullptr && *asked != '\0';
}

bool sdlHasVideoDriver(const char* name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (std::strcmp(SDL_GetVideoDriver(i), name) == 0) return true;
  }
  return false;
}

// Without a Wayland display named and without the runtime directory its socket lives in, no
// compositor can be reached: the Wayland driver is not tried, as its library would only print
// an error of its own on the way. (An SDL without it, as on Windows, is left to its own.)
void skipUnreachableWayland() {
  if (videoDriverAsked() || SDL_getenv("WAYLAND_DISPLAY") != nullptr ||
      SDL_getenv("XDG_RUNTIME_DIR") != nullptr || !sdlHasVideoDriver("wayland")) {
    return;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
}

// Whether SDL found no display, or fell back to a video driver that shows nothing, without the
// user asking for one by name.
bool noDisplay() {
  if (videoDriverAsked()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
         std::strcmp(driver, "dummy") == 0;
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
  // Blocks until the window system's next event (handled here) or `timeoutMs` (-1: none);
  // with a game controller plugged in, returns within kPadLookMs, events left to the next pump.
  void waitForEvent(int timeoutMs);
  // The audio device rests while nothing sounds and wakes when the speaker has a tone.
  void followSpeaker();
  // While the device still plays out the end of a sound, a wait wakes this long after the
  // speaker runs dry to let it rest (real time, ms); -1 when there is nothing to wait for.
  int restCheckMs() const;
  // Real time since the start, and the program's time: the same less every pause.
  std::int64_t realNow() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
  }
  std::int64_t now() const { return comforts.programNs(realNow()); }
  void keyDown(const SDL_KeyboardEvent& event);
  void keyUp(const SDL_KeyboardEvent& event);
  void windowEvent(const SDL_WindowEvent& event);
  // What an input of the comforts at real time `atNs` asks of the window, the sound, the keys
  // and the settings kept.
  void apply(const ComfortEffects& effects, std::int64_t atNs);
  // Real ms until the messages next change by time alone (-1: not by time), for the paused
  // waits.
  int messageChangeMs() const;
  // Print: the machine's picture as it shows now goes to the screenshot worker.
  void takeScreenshot();

  // What the player set and does: the run starts with the settings; the window, the sound and
  // the messages follow the comforts' effects.
  Comforts comforts;
  SettingsChanged settingsChanged;

  std::optional<SignalWatcher> signals;  // first: no SDL thread may take the signals
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::optional<SdlWindow> window;

  machine::KeyboardBuffer* keys = nullptr;
  machine::Speaker* speaker = nullptr;
  const machine::Screen* screen = nullptr;
  KeyTranslator keyTranslator{comforts.settings().keys, comforts.settings().repeat};
  Gamepads gamepads;

  bool audioSubsystem = false;
  std::string audioProblem;
  SdlAudio audio;
  machine::ClockDrain clockDrain;

  bool audioResting = false;

  FrameLog frameLog;

  // Print's screenshots, once the program has said where they go; the worker's thread tells the
  // game thread that one is done by an event of this type.
  std::optional<ScreenshotWorker> screenshots;
  std::uint32_t screenshotEvent = 0;
};

SdlHost::Impl::Impl(const Settings& settings, SettingsChanged settingsChanged)
    : comforts(settings), settingsChanged(std::move(settingsChanged)) {
  signals.emplace();
  installX11ErrorFilter();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "KORVALEN");
  // Read by SDL's video drivers as they start; a class the user set is kept.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  // Xlib's own input method reads the locale's whole compose table as SDL starts text input:
  // about half of the time to the first picture and half a megabyte, for dead keys and compose
  // sequences that make only characters the game has no use for (it reads digits, Y, N and
  // single keys). An empty table instead, unless the user named one; input method servers are
  // not affected.
  SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
  // The window surface goes straight to the window system (shared memory on X11): the rows
  // that change are all that is sent, where a texture would redraw the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The destructor does not run when the constructor throws: what SDL opened is closed here
  // (SDL_Quit is safe after a failed SDL_Init too), the window closes itself, and the signal
  // watcher ends as a member.
  skipUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string error = noDisplay() ? "no display" : SDL_GetError();
    SDL_Quit();
    throw SdlStartError("cannot open a window: " + error);
  }
  if (noDisplay()) {
    SDL_Quit();
    throw SdlStartError("cannot open a window: no display");
  }
  // Game controllers are a comfort: without them (no joystick support) the game plays on the
  // keyboard alone. Those already plugged in arrive as events, as later ones do.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (StderrHush hush; SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioSubsystem = true;
  } else {
    audioProblem = SDL_GetError();
  }
  try {
    window.emplace(settings);
  } catch (const SdlStartError&) {
    SDL_Quit();
    throw;
  }
  SDL_StartTextInput();
  frameLog.open(start);
}

SdlHost::Impl::~Impl() {
  // The window's size and place are kept once, as the program ends, rather than at every step
  // of a drag.
  try {
    const ComfortEffects placed = comforts.windowPlaced(window->place());
    if (placed.keepSettings && settingsChanged) settingsChanged(comforts.settings());
  } catch (...) {
    // Ending anyway: the place is only not kept.
  }
  audio.close();
  gamepads.closeAll();
  screenshots.reset();  // before SDL goes: the worker posts events
  window.reset();
  signals.reset();  // before SDL goes: the watcher posts events
  SDL_Quit();
}

void SdlHost::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw machine::ProgramExit{0};
    case SDL_WINDOWEVENT:
      windowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_KEYUP:
      keyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      if (comforts.paused()) {
        keyTranslator.textInputWhilePaused();
      } else if (keys != nullptr) {
        keyTranslator.textInput(event.text.text, *keys);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      gamepads.handle(event, now(), comforts.paused(), keyTranslator, keys);
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (audio.isOpen() && event.adevice.iscapture == 0 && event.adevice.which == audio.device()) {
        audio.close();
        writeLine("sound is off (the audio device was removed)");
        startDrainingByClock();
      }
      break;
    default:
      if (screenshotEvent != 0 && event.type == screenshotEvent && screenshots) {
        if (const std::optional<bool> saved = screenshots->takeOutcome()) {
          const std::int64_t at = realNow();
          apply(comforts.screenshotTaken(*saved, at), at);
        }
      }
      break;
  }
}

void SdlHost::Impl::windowEvent(const SDL_WindowEvent& event) {
  const std::int64_t at = realNow();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw machine::ProgramExit{0};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      keyTranslator.focusLost();
      apply(comforts.focusChanged(false, at), at);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      apply(comforts.focusChanged(true, at), at);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      apply(comforts.visibilityChanged(false, at), at);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      apply(comforts.visibilityChanged(true, at), at);
      window->needsWholePicture();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window->noteWindowedPlace();
      window->needsWholePicture();
      break;
    default:
      // Exposed, resized, ...: the window needs its picture again.
      window->needsWholePicture();
      break;
  }
}

void SdlHost::Impl::keyDown(const SDL_KeyboardEvent& event) {
  if (keys == nullptr) return;
  if (event.repeat == 0) {
    const std::int64_t at = realNow();
    apply(comforts.keyChanged(static_cast<KeyUsage>(event.keysym.scancode), true, at), at);
  }
  const HostAction action = comforts.paused() ? keyTranslator.keyDownWhilePaused(event)
                                              : keyTranslator.keyDown(event, now(), *keys);
  if (action == HostAction::None) return;
  const std::int64_t at = realNow();
  apply(comforts.act(action, at), at);
}

void SdlHost::Impl::keyUp(const SDL_KeyboardEvent& event) {
  keyTranslator.keyUp(event);
  const std::int64_t at = realNow();
  apply(comforts.keyChanged(static_cast<KeyUsage>(event.keysym.scancode), false, at), at);
}

void SdlHost::Impl::apply(const ComfortEffects& effects, std::int64_t atNs) {
  if (effects.quit) throw machine::ProgramExit{0};
  if (effects.switchFullScreen) {
    window->toggleFullScreen();
    apply(comforts.fullScreenChanged(window->fullScreen()), atNs);
  }
  if (effects.pauseChanged) {
    const bool paused = comforts.paused();
    window->setPaused(paused);
    audio.setPaused(paused);
    // Keys held into the pause neither repeat through it nor after it.
    keyTranslator.focusLost();
    frameLog.pause(paused, comforts.programNs(atNs));
  }
  if (effects.gainChanged) audio.setGain(comforts.gain());
  if (effects.speedChanged) {
    audio.setSpeed(comforts.speed());
    // Without an audio device the clock drains the speaker, at the program's speed already.
    frameLog.speed(comforts.speed(), comforts.programNs(atNs), atNs);
  }
  if (effects.takeScreenshot) takeScreenshot();
  if (effects.keepSettings && settingsChanged) settingsChanged(comforts.settings());
  // New messages show at the present that follows every event pump.
}

void SdlHost::Impl::takeScreenshot() {
  if (!screenshots || screen == nullptr) return;
  // One already being saved tells its own outcome; this press is dropped.
  screenshots->take(*screen, blinkPhaseAt(now()), std::time(nullptr));
}

int SdlHost::Impl::messageChangeMs() const {
  const std::int64_t at = comforts.nextMessageChangeNs(realNow());
  if (at == INT64_MAX) return -1;
  const std::int64_t left = at - realNow();
  // Rounded up: a wake a little after the change, never a spin just before it.
  return static_cast<int>(std::clamp<std::int64_t>(
      (left + machine::kNsPerMillisecond - 1) / machine::kNsPerMillisecond, 0, INT32_MAX));
}

void SdlHost::Impl::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  if (signals->interrupted()) throw machine::ProgramExit{0};
}

void SdlHost::Impl::startDrainingByClock() {
  clockDrain.start(now());
}

void SdlHost::Impl::drainByClock() {
  if (speaker != nullptr) clockDrain.drainTo(*speaker, now());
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

void SdlHost::Impl::followSpeaker() {
  audio.followSpeaker();
  if (audio.resting() == audioResting) return;
  audioResting = audio.resting();
  frameLog.audioRest(audioResting, now());
}

int SdlHost::Impl::restCheckMs() const {
  if (!audio.isOpen() || audio.resting() || speaker == nullptr) return -1;
  // The fade of a pause, or the speaker's shape settling after the last tone, takes this long.
  constexpr int kSettleMs = 30;
  if (comforts.paused() || speaker->idle()) return kSettleMs;
  const std::int64_t framesLeft = std::max<std::int64_t>(speaker->framesUntilIdle(), 0);
  // Played fast, the speaker runs dry that much sooner.
  const std::int64_t framesPerSecond =
      std::int64_t{std::max(speaker->frameRate(), 1)} * comforts.speed();
  return static_cast<int>(
      std::min<std::int64_t>(framesLeft * 1000 / framesPerSecond + kSettleMs, INT32_MAX));
}

void SdlHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                      const machine::Screen& screen) {
  Impl& s = *impl_;
  s.keys = &keys;
  s.speaker = &speaker;
  s.screen = &screen;
  std::string problem = s.audioProblem;
  if (s.audioSubsystem && s.audio.open(speaker, problem)) {
    s.audio.setGain(s.comforts.gain());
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
  s.clockDrain.stop();
  s.keys = nullptr;
  s.speaker = nullptr;
  s.screen = nullptr;
}

std::int64_t SdlHost::nowNs() {
  return impl_->now();
}

machine::TimeOfDay SdlHost::timeOfDay() {
  using namespace std::chrono;
  const auto t = system_clock::now();
  const auto seconds = floor<std::chrono::seconds>(t);
  const std::time_t whole = system_clock::to_time_t(seconds);
  const std::tm local = localTime(whole);
  const auto hundredths = duration_cast<milliseconds>(t - seconds).count() / 10;
  return machine::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                            static_cast<int>(hundredths)};
}

void SdlHost::Impl::present() {
  if (screen == nullptr) return;
  const std::int64_t at = now();
  if (window->present(*screen, at, comforts.messagesAt(realNow()))) frameLog.present(at);
}

void SdlHost::present() {
  impl_->drainByClock();
  impl_->followSpeaker();
  impl_->present();
}

void SdlHost::Impl::waitForEvent(int timeoutMs) {
  if (gamepads.count() == 0) {
    SDL_Event event;
    if ((timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0) {
      handle(event);
    }
    return;
  }
  // With a controller plugged in SDL would look for events every millisecond; the pad's state
  // and the window's events are taken at the next pump instead, a few milliseconds on.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(timeoutMs < 0 ? kPadLookMs : std::min(timeoutMs, kPadLookMs)));
}

void SdlHost::waitUntil(std::int64_t deadlineNs, machine::Wake wake) {
  Impl& s = *impl_;
  std::int64_t now = 0;
  for (;;) {
    s.pumpEvents();
    s.followSpeaker();
    if (s.comforts.paused()) {
      // The program stands still here: its clock has stopped, so no deadline comes; only
      // the window's events (a host key, the window back, the close button) or a signal,
      // which the watcher posts as one, wake it, and once the sound's fade for the audio device
      // to rest, and when a message is to go.
      s.present();
      const int restCheck = s.restCheckMs();
      const int messageChange = s.messageChangeMs();
      s.waitForEvent(restCheck < 0       ? messageChange
                     : messageChange < 0 ? restCheck
                                         : std::min(restCheck, messageChange));
      continue;
    }
    now = s.now();
    if (s.keys != nullptr) s.keyTranslator.repeatDue(now, *s.keys);
    s.drainByClock();
    if (wake == machine::Wake::Key && s.keys != nullptr && !s.keys->empty()) break;
    s.present();
    now = s.now();
    if (now >= deadlineNs) break;
    // What wakes the wait, on the program's clock; the rest check and the messages go by real
    // time.
    const std::int64_t realNow = s.realNow();
    const int restCheck = s.restCheckMs();
    const std::int64_t restCheckAt =
        restCheck < 0
            ? machine::kNoDeadline
            : s.comforts.programNs(realNow + std::int64_t{restCheck} * machine::kNsPerMillisecond);
    const std::int64_t messageChange = s.comforts.nextMessageChangeNs(realNow);
    const std::int64_t messageChangeAt =
        messageChange == INT64_MAX ? INT64_MAX : s.comforts.programNs(messageChange);
    const std::int64_t wakeAt =
        std::min({deadlineNs, s.screen != nullptr ? nextBlinkChangeNs(*s.screen, now) : INT64_MAX,
                  s.keyTranslator.nextRepeatNs(), restCheckAt, messageChangeAt});
    // How long that is in real time: the program's clock may run faster (a fast playback).
    const std::int64_t wakeAtReal = s.comforts.realNsAt(wakeAt);
    const std::int64_t left = wakeAtReal == INT64_MAX ? INT64_MAX : wakeAtReal - realNow;
    if (left > kPreciseSleepNs) {
      // Blocks in the window system until an event or the timeout, whole milliseconds short
      // of the wake time; the rest is slept precisely on the next turn.
      const std::int64_t ms = std::min<std::int64_t>(
          (left - machine::kNsPerMillisecond) / machine::kNsPerMillisecond, INT32_MAX);
      s.waitForEvent(static_cast<int>(ms));
    } else if (left > 0) {
      std::this_thread::sleep_until(s.start + std::chrono::nanoseconds(wakeAtReal));
    }
  }
  if (deadlineNs != machine::kNoDeadline) s.frameLog.wait(deadlineNs, now);
  if (s.keys != nullptr) s.frameLog.keys(now, s.keys->size());
}

void SdlHost::atMainLoopHead() {
  impl_->frameLog.iteration(impl_->now());
}

void SdlHost::setWindowIcon(std::span<const std::uint8_t> rgba, int size) {
  impl_->window->setIcon(rgba, size);
}

void SdlHost::setPlayback(bool playing) {
  const std::int64_t at = impl_->realNow();
  impl_->apply(impl_->comforts.playbackChanged(playing, at), at);
}

void SdlHost::setScreenshotSaver(ScreenshotSaver save) {
  Impl& s = *impl_;
  s.screenshots.reset();
  if (!save) return;
  if (s.screenshotEvent == 0) {
    const std::uint32_t type = SDL_RegisterEvents(1);
    if (type == static_cast<std::uint32_t>(-1)) return;  // no event to tell by: no screenshots
    s.screenshotEvent = type;
  }
  s.screenshots.emplace(std::move(save), [type = s.screenshotEvent] {
    SDL_Event told{};
    told.type = type;
    SDL_PushEvent(&told);
  });
}

void SdlHost::writeErrorLine(std::string_view line) {
  writeLine(line);
}

}  // namespace host
