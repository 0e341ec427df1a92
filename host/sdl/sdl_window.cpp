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

// The displays as they are now, the first the primary one; at most 16.
std::span<const DisplayArea> displaysNow(std::array<DisplayArea, 16>& into) {
  const int count = std::clamp(SDL_GetNumVideoDisplays(), 0, static_cast<int>(into.size()));
  std::size_t known = 0;
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    SDL_Rect usable;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
    into[known++] = DisplayArea{Rectangle{bounds.x, bounds.y, bounds.w, bounds.h},
                                Rectangle{usable.x, usable.y, usable.w, usable.h}};
  }
  return std::span(into.data(), known);
}

// The frame the window system tells around `window` now (all zero before it is told); none
// where it never tells one.
std::optional<FrameExtents> frameOf(SDL_Window* window) {
  FrameExtents frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
    return std::nullopt;
  }
  return frame;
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
  // The frame is not known before the window is up: the window opens as if it had none, and
  // settles once the window manager has told it (settleFrame).
  savedPlace_ = settings.window;
  std::array<DisplayArea, 16> displays;
  const WindowPlace place = openingPlace(savedPlace_, displaysNow(displays), FrameExtents{});
  window_ = SDL_CreateWindow(kTitle, place.x, place.y, place.width, place.height, flags);
  if (window_ == nullptr) throw cannotOpen();
  windowedPlace_ = place;
  frameSettled_ = settings.fullscreen;
  settleFrame();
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

bool SdlWindow::settleFrame() {
  if (frameSettled_) return false;
  const std::optional<FrameExtents> frame = frameOf(window_);
  if (!frame) {
    frameSettled_ = true;  // a system that never tells a frame: the window stays as opened
    return false;
  }
  if (*frame == FrameExtents{}) return false;  // not told yet, or no frame: the inside is it
  frameSettled_ = true;
  std::array<DisplayArea, 16> displays;
  const WindowPlace place = openingPlace(savedPlace_, displaysNow(displays), *frame);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != place.width || height != place.height) {
    SDL_SetWindowSize(window_, place.width, place.height);
  }
  // Opened, a window's frame goes where it was asked for on some systems (X11) and its inside on
  // others (Windows); moved, SDL places the inside on all of them: this puts the frame in place.
  SDL_SetWindowPosition(window_, place.x + frame->left, place.y + frame->top);
  windowedPlace_ = place;
  return true;
}

void SdlWindow::noteWindowedPlace() {
  const std::uint32_t flags = SDL_GetWindowFlags(window_);
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
  // Just settled: the place is the one asked for, which SDL may not report yet.
  if (settleFrame()) return;
  // The frame's place is kept, which is where the window is opened again.
  const FrameExtents frame = frameOf(window_).value_or(FrameExtents{});
  WindowPlace p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  p.x -= frame.left;
  p.y -= frame.top;
  windowedPlace_ = p;
}

}  // namespace host
