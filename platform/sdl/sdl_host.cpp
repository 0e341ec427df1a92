#include "platform/sdl/sdl_host.h"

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
#include <vector>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/output/picture.h"
#include "platform/output/sharp_scaler.h"
#include "platform/output/viewport.h"
#include "platform/screen/screen.h"
#include "platform/sdl/local_time.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/signal_watcher.h"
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

// A window destroyed by another client ends the program as the close button does.
void askToQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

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

  void draw(const Picture& picture, bool whole);
  // Host::present without draining the queue by the clock, which the caller has just done.
  void present();
  void handle(const SDL_Event& event);
  void pumpEvents();
  void toggleFullScreen();
  void startDrainingByClock();
  void drainByClock();
  std::int64_t now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
  }
  std::int64_t nextBlinkChange(std::int64_t now) const;
  void logLine(const char* kind, std::int64_t a, std::int64_t b = -1);
  void logKeys(std::int64_t at);
  long long onSystemClock(std::int64_t at) const;

  std::optional<SignalWatcher> signals;  // first: no SDL thread may take the signals
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Window* window = nullptr;
  // The picture goes to the window's own surface (shared memory on X11), scaled here, and
  // only the rows that changed are sent: no graphics driver is needed and a blinking cursor
  // costs a few rows, not a whole frame.
  SharpScaler scaler;
  std::vector<std::uint32_t> scaled;  // the scaler's output for the 4:3 rectangle
  std::vector<SDL_Rect> changedRects;
  Size surfaceSize{};
  Rectangle target{};
  bool fullScreen = false;
  Size windowedSize{};

  // Double buffer of pictures: the one drawn last and the one being made, to skip presents
  // that would show the same picture again.
  std::unique_ptr<Picture> shown = std::make_unique<Picture>();
  std::unique_ptr<Picture> next = std::make_unique<Picture>();
  bool anythingShown = false;
  bool windowDirty = true;  // exposed or resized: draw the whole window even if unchanged
  std::uint64_t lastRevision = ~0ULL;
  BlinkPhase lastPhase{};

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

  std::FILE* frameLog = nullptr;
};

SdlHost::Impl::Impl() {
  signals.emplace();
  installX11ErrorFilter();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface goes straight to the window system (shared memory on X11): the rows
  // that change are all that is sent, where a texture would redraw the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The destructor does not run when the constructor throws: what SDL opened is closed here
  // (SDL_Quit is safe after a failed SDL_Init too), and the signal watcher ends as a member.
  const auto cannotOpen = [this] {
    const std::string error = SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return SdlStartError("cannot open a window: " + error);
  };
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw cannotOpen();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioSubsystem = true;
  } else {
    audioProblem = SDL_GetError();
  }

  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 960};
  Size size = defaultWindowSize(Size{usable.w, usable.h}, Size{0, 0});
  window = SDL_CreateWindow("KORVALEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                            size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) throw cannotOpen();
  // With the window up the window manager has told its frame: shrink by a step if the frame
  // pushes the window off the usable area.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
    const Size framed =
        defaultWindowSize(Size{usable.w, usable.h}, Size{left + right, top + bottom});
    if (framed != size) {
      size = framed;
      SDL_SetWindowSize(window, size.width, size.height);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  windowedSize = size;
  SDL_SetWindowMinimumSize(window, 320, 240);
  watchForDestroyedWindow(window, &askToQuit);

  if (SDL_Surface* surface = SDL_GetWindowSurface(window); surface != nullptr) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
  } else {
    throw cannotOpen();
  }
  changedRects.reserve(Picture::kHeight);
  SDL_StartTextInput();

  // Developer diagnostic: one line per main-loop iteration ("i"), timed wait ("w" deadline
  // and return), present ("p"), the keyboard buffer's fill at the end of every wait ("k" time
  // and keys: only waits put keys into it, so this is its peak), and the audio device ("audio"
  // rate and buffer), for measuring the pacing from outside. The game itself reads no
  // environment.
  if (const char* path = std::getenv("KORVALEN_FRAME_LOG"); path != nullptr && *path != '\0') {
    frameLog = std::fopen(path, "w");
    if (frameLog != nullptr) std::setvbuf(frameLog, nullptr, _IOFBF, 1 << 20);
  }
}

SdlHost::Impl::~Impl() {
  audio.close();
  if (frameLog != nullptr) std::fclose(frameLog);
  if (window != nullptr) SDL_DestroyWindow(window);
  signals.reset();  // before SDL goes: the watcher posts events
  SDL_Quit();
}

void SdlHost::Impl::draw(const Picture& picture, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // renewed by SDL after a resize
  if (surface == nullptr) return;
  const Size size{surface->w, surface->h};
  if (size != surfaceSize || picture.width != scaler.pictureWidth()) {
    surfaceSize = size;
    target = aspectRectangle(size);
    target.width = std::min(target.width, size.width);
    target.height = std::min(target.height, size.height);
    scaler.configure(picture.width, Size{target.width, target.height});
    scaled.assign(static_cast<std::size_t>(target.width) * target.height, 0);
    whole = true;
  }

  // Output rows to renew: all of them, or those showing a picture row that changed.
  changedRects.clear();
  if (whole) {
    changedRects.push_back(SDL_Rect{0, 0, target.width, target.height});
  } else {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int row = 0; row < Picture::kHeight; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
      if (std::memcmp(&picture.rgb[at], &shown->rgb[at], rowBytes) == 0) continue;
      const int first = scaler.firstOutputRowShowing(row);
      const int end = scaler.endOutputRowShowing(row);
      if (!changedRects.empty() && changedRects.back().y + changedRects.back().h >= first) {
        SDL_Rect& last = changedRects.back();
        last.h = std::max(last.y + last.h, end) - last.y;
      } else {
        changedRects.push_back(SDL_Rect{0, first, target.width, end - first});
      }
    }
  }
  if (changedRects.empty()) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (SDL_Rect& rect : changedRects) {
    std::uint32_t* rows = &scaled[static_cast<std::size_t>(rect.y) * target.width];
    scaler.scaleRows(picture, rect.y, rect.y + rect.h, rows, target.width);
    std::uint8_t* destination = pixels +
                                static_cast<std::ptrdiff_t>(target.y + rect.y) * surface->pitch +
                                target.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, rows, target.width * 4,
                      surface->format->format, destination, surface->pitch);
    rect.x += target.x;
    rect.y += target.y;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, changedRects.data(),
                                 static_cast<int>(changedRects.size()));
  }
}

void SdlHost::Impl::toggleFullScreen() {
  if (!fullScreen) {
    SDL_GetWindowSize(window, &windowedSize.width, &windowedSize.height);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullScreen = true;
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, windowedSize.width, windowedSize.height);
    fullScreen = false;
  }
  windowDirty = true;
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
          windowDirty = true;
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (keys != nullptr) {
        const HostKey hostKey = keyTranslator.keyDown(event.key, now(), *keys);
        if (hostKey == HostKey::ToggleFullScreen) toggleFullScreen();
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

// Log times are on the system's monotonic clock, so that the log can be set beside outside
// events.
long long SdlHost::Impl::onSystemClock(std::int64_t at) const {
  return static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count() + at);
}

void SdlHost::Impl::logLine(const char* kind, std::int64_t a, std::int64_t b) {
  if (frameLog == nullptr) return;
  if (b < 0) {
    std::fprintf(frameLog, "%s %lld\n", kind, onSystemClock(a));
  } else {
    std::fprintf(frameLog, "%s %lld %lld\n", kind, onSystemClock(a), onSystemClock(b));
  }
}

void SdlHost::Impl::logKeys(std::int64_t at) {
  if (frameLog == nullptr || keys == nullptr) return;
  std::fprintf(frameLog, "k %lld %d\n", onSystemClock(at), keys->size());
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
    if (s.frameLog != nullptr) {
      std::fprintf(s.frameLog, "audio %d %d\n", s.audio.frameRate(), s.audio.bufferFrames());
    }
    return;
  }
  writeLine("sound is off (" + problem + ")");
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
  const std::tm local = localTime(whole);
  const auto hundredths = duration_cast<milliseconds>(t - seconds).count() / 10;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths)};
}

void SdlHost::Impl::present() {
  if (screen == nullptr) return;
  const std::int64_t at = now();
  const BlinkPhase phase = blinkPhaseAt(at);
  const std::uint64_t revision = screen->revision();
  if (!windowDirty && revision == lastRevision && phase == lastPhase) return;
  lastRevision = revision;
  lastPhase = phase;
  renderPicture(*screen, phase, *next);
  const bool whole = windowDirty || !anythingShown || next->width != shown->width;
  if (!whole && std::memcmp(next->rgb.data(), shown->rgb.data(),
                            static_cast<std::size_t>(next->width) * Picture::kHeight * 3) == 0) {
    return;  // a blink phase that shows nothing different
  }
  draw(*next, whole);
  std::swap(next, shown);
  anythingShown = true;
  windowDirty = false;
  logLine("p", at);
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
  if (deadlineNs != kNoDeadline) s.logLine("w", deadlineNs, now);
  s.logKeys(now);
}

void SdlHost::atMainLoopHead() {
  impl_->logLine("i", impl_->now());
}

void SdlHost::writeErrorLine(std::string_view line) {
  writeLine(line);
}

}  // namespace platform
