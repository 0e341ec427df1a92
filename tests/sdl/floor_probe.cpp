// korvalen-floor-probe: the least a window of the game can cost, to measure korvalen against. It
// presents a 320 x 200 picture 60 times a second the way the game's window does (scaled sharply
// into the window's own surface, the same hints, a 1280 x 960 window), with the audio device
// open at the game's rate and buffer size playing silence, and does nothing else. A benchmark
// program for tests/sdl/measure_figures.py; it checks nothing. Never installed.
//
// Usage: korvalen-floor-probe [--rows N]
//   --rows N   the picture rows each present converts and sends (0..200). 0, the default: the
//              picture is scaled into the surface once and the whole surface sent at every
//              present, the least a present can be. 1..199: a band of N rows that moves down the
//              picture, as the game's window converts and sends the rows that changed. 200: the
//              whole picture converted and sent at every present, letterbox and all.
// Ends when its window is closed.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "host/output/picture.h"
#include "host/output/sharp_scaler.h"
#include "host/output/viewport.h"
#include "host/sdl/sdl_audio.h"
#include "machine/system/frame_time.h"

namespace {

using Clock = std::chrono::steady_clock;

// As the game's host: below this much time left before a frame it sleeps instead of waiting for
// the window system, whose timeout counts whole milliseconds.
constexpr auto kPreciseSleep = std::chrono::milliseconds(2);

int fail(const char* what) {
  std::fprintf(stderr, "korvalen-floor-probe: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}

void SDLCALL silence(void*, Uint8* stream, int bytes) {
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

// Sixteen bars of the standard colours, one in every 20 columns.
void paintBars(host::Picture& picture) {
  picture.width = 320;
  for (int y = 0; y < host::Picture::kHeight; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const host::Rgb colour = host::standardColours()[static_cast<std::size_t>(x / 20)];
      std::uint8_t* p = &picture.rgb[static_cast<std::size_t>(y * picture.width + x) * 3];
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

class Floor {
 public:
  Floor(SDL_Window* window, int rows) : window_(window), rows_(rows) { paintBars(*picture_); }

  // Frame `frame`'s present: the surface as it is, the whole picture, or the band of rows_ rows
  // it has come to.
  bool present(std::int64_t frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    if (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
        surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_SetError("the window's surface is not 32-bit RGB");
      return false;
    }
    const host::Size size{surface->w, surface->h};
    bool whole = rows_ == 0 || rows_ >= host::Picture::kHeight;
    bool convert = rows_ > 0;
    if (size != surfaceSize_) {
      surfaceSize_ = size;
      target_ = host::pictureRectangle(size, host::ScaleMode::Sharp);
      target_.width = std::min(target_.width, size.width);
      target_.height = std::min(target_.height, size.height);
      scaler_.configure(picture_->width, host::Size{target_.width, target_.height});
      whole = true;
      convert = true;
    }
    if (!convert) return SDL_UpdateWindowSurface(window_) == 0;
    int first = 0;
    int end = target_.height;
    if (!whole) {
      const int top = static_cast<int>(frame % (host::Picture::kHeight - rows_ + 1));
      first = scaler_.firstOutputRowShowing(top);
      end = scaler_.endOutputRowShowing(top + rows_ - 1);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    auto* destination = reinterpret_cast<std::uint32_t*>(
        pixels + static_cast<std::ptrdiff_t>(target_.y + first) * surface->pitch +
        static_cast<std::ptrdiff_t>(target_.x) * 4);
    scaler_.scaleRows(*picture_, first, end, destination, surface->pitch / 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    const SDL_Rect band{target_.x, target_.y + first, target_.width, end - first};
    return SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
  }

 private:
  SDL_Window* window_;
  int rows_;
  std::unique_ptr<host::Picture> picture_ = std::make_unique<host::Picture>();
  host::SharpScaler scaler_;
  host::Size surfaceSize_{};
  host::Rectangle target_{};
};

// Whether the probe goes on after `event`: not once its window was closed.
bool keepsOpen(const SDL_Event& event) {
  return event.type != SDL_QUIT &&
         !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--rows" && i + 1 < argc) {
      rows = std::clamp(std::atoi(argv[++i]), 0, host::Picture::kHeight);
    } else {
      std::fprintf(stderr, "usage: korvalen-floor-probe [--rows N]\n");
      return 2;
    }
  }

  // The game's window hints.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "KORVALEN");
  SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return fail("SDL_Init");

  SDL_AudioSpec want{};
  want.freq = host::SdlAudio::kWantedFrameRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = host::SdlAudio::kWantedBufferFrames;
  want.callback = &silence;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID audio =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                              SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (audio == 0) return fail("no audio device");
  SDL_PauseAudioDevice(audio, 0);

  SDL_Window* window =
      SDL_CreateWindow("KORVALEN floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return fail("cannot open a window");
  SDL_StartTextInput();  // as the game does, for its typed answers

  Floor floor(window, rows);
  const Clock::time_point start = Clock::now();
  const auto frameStart = [&](std::int64_t frame) {
    return start + std::chrono::nanoseconds(machine::frameStartNs(frame));
  };
  std::int64_t frame = 0;
  for (;;) {
    SDL_Event event;
    bool open = true;
    while (open && SDL_PollEvent(&event) != 0) open = keepsOpen(event);
    if (!open) break;
    if (Clock::now() >= frameStart(frame)) {
      if (!floor.present(frame)) return fail("present");
      frame = std::max(
          frame + 1,
          machine::framesElapsed(
              std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()));
      continue;
    }
    // Blocked in the window system until an event or whole milliseconds short of the next
    // frame, then the rest slept precisely, as the game waits.
    const auto left = frameStart(frame) - Clock::now();
    if (left > kPreciseSleep) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
          left - std::chrono::milliseconds(1));
      if (SDL_WaitEventTimeout(&event, static_cast<int>(ms.count())) != 0 && !keepsOpen(event)) {
        break;
      }
    } else {
      std::this_thread::sleep_until(frameStart(frame));
    }
  }
  SDL_CloseAudioDevice(audio);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
