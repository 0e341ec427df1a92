#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "host/output/border.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/x11_error_filter.h"
#include "machine/screen/screen.h"

namespace host {

namespace {

constexpr const char* kTitle = "KORVALEN";
constexpr const char* kPausedTitle = "KORVALEN - paused";
// Rows a surface of another pixel layout is converted at a time.
constexpr int kBandRows = 16;

// A window destroyed by another client ends the program as the close button does.
void askToQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Whether `place` still shows on one of the displays as they are now.
bool showsOnADisplay(const WindowPlace& place) {
  std::array<Rectangle, 16> displays{};
  const int count = std::clamp(SDL_GetNumVideoDisplays(), 0, static_cast<int>(displays.size()));
  int known = 0;
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0) {
      displays[static_cast<std::size_t>(known++)] =
          Rectangle{bounds.x, bounds.y, bounds.w, bounds.h};
    }
  }
  return placeShowsOnADisplay(place, std::span(displays.data(), static_cast<std::size_t>(known)));
}

}  // namespace

SdlWindow::SdlWindow(const Settings& settings)
    : scaleMode_(settings.scale), borderMode_(settings.border) {
  // The destructor does not run when the constructor throws: the window is closed here.
  const auto cannotOpen = [this] {
    const std::string error = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    return SdlStartError("cannot open a window: " + error);
  };
  const std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                              (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  const bool remembered = settings.window && settings.window->width >= 320 &&
                          settings.window->height >= 240 && showsOnADisplay(*settings.window);
  if (remembered) {
    const WindowPlace& p = *settings.window;
    window_ = SDL_CreateWindow(kTitle, p.x, p.y, p.width, p.height, flags);
    if (window_ == nullptr) throw cannotOpen();
    windowedPlace_ = p;
  } else {
    SDL_Rect usable{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 960};
    Size size = defaultWindowSize(Size{usable.w, usable.h}, Size{0, 0});
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, flags);
    if (window_ == nullptr) throw cannotOpen();
    // With the window up the window manager has told its frame: shrink by a step if the frame
    // pushes the window off the usable area.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!settings.fullscreen &&
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
      const Size framed =
          defaultWindowSize(Size{usable.w, usable.h}, Size{left + right, top + bottom});
      if (framed != size) {
        size = framed;
        SDL_SetWindowSize(window_, size.width, size.height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    windowedPlace_ = WindowPlace{usable.x + (usable.w - size.width) / 2,
                                 usable.y + (usable.h - size.height) / 2, size.width, size.height};
    if (!settings.fullscreen) noteWindowedPlace();
  }
  fullScreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowMinimumSize(window_, 320, 240);
  watchForDestroyedWindow(window_, &askToQuit);
  // The surface is made now, so that a window without one fails here and not at the first
  // picture; nothing is drawn into it before that picture.
  if (SDL_GetWindowSurface(window_) == nullptr) throw cannotOpen();
  changedRects_.reserve(Picture::kHeight + 4);
}

SdlWindow::~SdlWindow() {
  SDL_DestroyWindow(window_);
}

bool SdlWindow::present(const machine::Screen& screen, std::int64_t atNs,
                        const MessageLines& messages) {
  Rgb border = borderColour(screen, borderMode_);
  if (paused_) border = pausedBorderColour(border);
  const PresentedPicture::Change change = picture_.update(screen, atNs, border, messages);
  if (change == PresentedPicture::Change::None) return false;
  draw(picture_.next(), border, change == PresentedPicture::Change::Whole);
  picture_.drawn();
  return true;
}

void SdlWindow::fillLetterbox(SDL_Surface* surface, Rgb colour) {
  const Uint32 pixel = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
  const Rectangle& t = target_;
  const SDL_Rect bars[] = {
      {0, 0, surface->w, t.y},                                       // above
      {0, t.y + t.height, surface->w, surface->h - t.y - t.height},  // below
      {0, t.y, t.x, t.height},                                       // left
      {t.x + t.width, t.y, surface->w - t.x - t.width, t.height},    // right
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, pixel);
  }
}

void SdlWindow::draw(const Picture& picture, Rgb border, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
  if (surface == nullptr) return;
  const Size size{surface->w, surface->h};
  if (size != surfaceSize_ || picture.width != scaler_.pictureWidth()) {
    surfaceSize_ = size;
    target_ = pictureRectangle(size, scaleMode_);
    target_.width = std::min(target_.width, size.width);
    target_.height = std::min(target_.height, size.height);
    scaler_.configure(picture.width, Size{target_.width, target_.height}, scaleMode_);
    whole = true;
  }
  // 0x00RRGGBB in native 32-bit words is what the scaler makes.
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (!direct) band_.resize(static_cast<std::size_t>(target_.width) * kBandRows);

  // Output rows to renew: all of them, or those showing a picture row that changed.
  changedRects_.clear();
  if (whole) {
    changedRects_.push_back(SDL_Rect{0, 0, target_.width, target_.height});
  } else {
    picture_.forEachChangedRun(scaler_, [this](int first, int end) {
      changedRects_.push_back(SDL_Rect{0, first, target_.width, end - first});
    });
  }
  if (changedRects_.empty()) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) fillLetterbox(surface, border);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  const int bytesPerPixel = surface->format->BytesPerPixel;
  for (SDL_Rect& rect : changedRects_) {
    std::uint8_t* destination = pixels +
                                static_cast<std::ptrdiff_t>(target_.y + rect.y) * surface->pitch +
                                static_cast<std::ptrdiff_t>(target_.x) * bytesPerPixel;
    if (direct) {
      scaler_.scaleRows(picture, rect.y, rect.y + rect.h,
                        reinterpret_cast<std::uint32_t*>(destination), surface->pitch / 4);
    } else {
      for (int y = rect.y; y < rect.y + rect.h; y += kBandRows) {
        const int rows = std::min(kBandRows, rect.y + rect.h - y);
        scaler_.scaleRows(picture, y, y + rows, band_.data(), target_.width);
        SDL_ConvertPixels(rect.w, rows, SDL_PIXELFORMAT_RGB888, band_.data(), target_.width * 4,
                          surface->format->format,
                          destination + static_cast<std::ptrdiff_t>(y - rect.y) * surface->pitch,
                          surface->pitch);
      }
    }
    rect.x += target_.x;
    rect.y += target_.y;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                 static_cast<int>(changedRects_.size()));
  }
}

void SdlWindow::toggleFullScreen() {
  if (!fullScreen_) {
    noteWindowedPlace();
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullScreen_ = true;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedPlace_.width, windowedPlace_.height);
    fullScreen_ = false;
  }
  picture_.needWhole();
}

void SdlWindow::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SDL_SetWindowTitle(window_, paused ? kPausedTitle : kTitle);
  picture_.needWhole();
}

void SdlWindow::setIcon(std::span<const std::uint8_t> rgba, int size) {
  if (size <= 0 || rgba.size() < static_cast<std::size_t>(size) * size * 4) return;
  // The pixels stay the caller's; SDL copies them into the window's property.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

WindowPlace SdlWindow::place() const {
  return windowedPlace_;
}

void SdlWindow::noteWindowedPlace() {
  const std::uint32_t flags = SDL_GetWindowFlags(window_);
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
  WindowPlace p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  windowedPlace_ = p;
}

}  // namespace host
