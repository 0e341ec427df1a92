/*
 * Shows the screen in an SDL window and redraws as little as it can. present renders into next_
 * and compares it with shown_; draw then finds the rows that differ, scales them into scaled_,
 * converts them to the surface's pixel format and sends their rectangles. The buffers are swapped
 * only after draw, which still reads shown_ as the previous picture. Opening the window, toggling
 * full screen and window events leave windowDirty_ set, so the next present skips the comparisons.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/screen/screen.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/x11_error_filter.h"

namespace platform {

namespace {

// A window destroyed by another client ends the program as the close button does.
void askToQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace

SdlWindow::SdlWindow() {
  // The destructor does not run when the constructor throws: the window is closed here.
  const auto cannotOpen = [this] {
    // Copied before the window is destroyed, since further SDL calls may replace the message.
    const std::string error = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    return SdlStartError("cannot open a window: " + error);
  };
  SDL_Rect usable{0, 0, 1280, 960};
  // Sets the fallback again, whatever a failed call left in the rectangle.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 960};
  Size size = defaultWindowSize(Size{usable.w, usable.h}, Size{0, 0});
  window_ = SDL_CreateWindow("KORVALEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw cannotOpen();
  // With the window up the window manager has told its frame: shrink by a step if the frame
  // pushes the window off the usable area.
  int top = 0, left = 0, bottom = 0, right = 0;
  // Where the frame's size cannot be had, the first size stays.
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    const Size framed =
        defaultWindowSize(Size{usable.w, usable.h}, Size{left + right, top + bottom});
    if (framed != size) {
      size = framed;
      SDL_SetWindowSize(window_, size.width, size.height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  windowedSize_ = size;
  SDL_SetWindowMinimumSize(window_, 320, 240);
  watchForDestroyedWindow(window_, &askToQuit);

  if (SDL_Surface* surface = SDL_GetWindowSurface(window_); surface != nullptr) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  } else {
    throw cannotOpen();
  }
  // draw adds at most one rectangle per picture row, so the list never has to grow while drawing.
  changedRects_.reserve(Picture::kHeight);
}

SdlWindow::~SdlWindow() {
  SDL_DestroyWindow(window_);
}

bool SdlWindow::present(const Screen& screen, std::int64_t atNs) {
  const BlinkPhase phase = blinkPhaseAt(atNs);
  const std::uint64_t revision = screen.revision();
  if (!windowDirty_ && revision == lastRevision_ && phase == lastPhase_) return false;
  // Remembered even if the picture proves unchanged below, so that the next present with the same
  // revision and phase returns without rendering.
  lastRevision_ = revision;
  lastPhase_ = phase;
  renderPicture(screen, phase, *next_);
  // Pictures of different widths cannot be compared byte by byte, so a change of width forces a
  // whole draw.
  const bool whole = windowDirty_ || !anythingShown_ || next_->width != shown_->width;
  if (!whole && std::memcmp(next_->rgb.data(), shown_->rgb.data(),
                            static_cast<std::size_t>(next_->width) * Picture::kHeight * 3) == 0) {
    return false;  // a blink phase that shows nothing different
  }
  draw(*next_, whole);
  std::swap(next_, shown_);
  anythingShown_ = true;
  windowDirty_ = false;
  return true;
}

void SdlWindow::draw(const Picture& picture, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
  if (surface == nullptr) return;
  const Size size{surface->w, surface->h};
  // The layout depends on both sizes. A change of either clears scaled_ and may move the
  // rectangle, so nothing already on the surface can be kept.
  if (size != surfaceSize_ || picture.width != scaler_.pictureWidth()) {
    surfaceSize_ = size;
    target_ = aspectRectangle(size);
    target_.width = std::min(target_.width, size.width);
    target_.height = std::min(target_.height, size.height);
    scaler_.configure(picture.width, Size{target_.width, target_.height});
    scaled_.assign(static_cast<std::size_t>(target_.width) * target_.height, 0);
    whole = true;
  }

  // Output rows to renew: all of them, or those showing a picture row that changed.
  changedRects_.clear();
  if (whole) {
    changedRects_.push_back(SDL_Rect{0, 0, target_.width, target_.height});
  } else {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int row = 0; row < Picture::kHeight; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
      if (std::memcmp(&picture.rgb[at], &shown_->rgb[at], rowBytes) == 0) continue;
      const int first = scaler_.firstOutputRowShowing(row);
      const int end = scaler_.endOutputRowShowing(row);
      // Rows come from top to bottom, so only the last rectangle can touch the new one. With y 10
      // and h 3 it ends before row 13; a picture row showing in 12 to 15 (end excluded) extends it
      // to h 5, and the shared row is scaled and sent once.
      if (!changedRects_.empty() && changedRects_.back().y + changedRects_.back().h >= first) {
        SDL_Rect& last = changedRects_.back();
        last.h = std::max(last.y + last.h, end) - last.y;
      } else {
        changedRects_.push_back(SDL_Rect{0, first, target_.width, end - first});
      }
    }
  }
  if (changedRects_.empty()) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  // Blackens the bars around the picture too, which the row copies below never touch.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (SDL_Rect& rect : changedRects_) {
    // Until the end of this pass rect counts from the top left of target_, as scaled_ does; the
    // offset of target_ is added only for the surface address.
    std::uint32_t* rows = &scaled_[static_cast<std::size_t>(rect.y) * target_.width];
    scaler_.scaleRows(picture, rect.y, rect.y + rect.h, rows, target_.width);
    std::uint8_t* destination = pixels +
                                static_cast<std::ptrdiff_t>(target_.y + rect.y) * surface->pitch +
                                target_.x * surface->format->BytesPerPixel;
    // SDL's RGB888 takes 32 bits a pixel, hence the source pitch of four bytes times the width.
    SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, rows, target_.width * 4,
                      surface->format->format, destination, surface->pitch);
    // From here the rectangle is in window coordinates, as SDL_UpdateWindowSurfaceRects expects.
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
    // Read before the switch, while the window still has the size to return to.
    SDL_GetWindowSize(window_, &windowedSize_.width, &windowedSize_.height);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullScreen_ = true;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedSize_.width, windowedSize_.height);
    fullScreen_ = false;
  }
  windowDirty_ = true;
}

}  // namespace platform
