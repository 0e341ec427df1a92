#pragma once
// The window the screen is shown in: its opening at a size that fits the display, the
// picture drawn into it at 4:3 with sharp scaling (only the rows that changed are sent), and
// full screen. Game thread only; SDL's video subsystem must be up for the window's lifetime.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/output/picture.h"
#include "platform/output/sharp_scaler.h"
#include "platform/output/viewport.h"

namespace platform {

class Screen;

class SdlWindow {
 public:
  // Opens the window centred on the display, sized to fit its usable area with the window
  // manager's frame, and shows it black. Throws SdlStartError when there is no window.
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Called by the host at every present with the time since its start (ns): draws the screen
  // as it shows at that time unless the window already shows exactly that. True when drawn.
  bool present(const Screen& screen, std::int64_t atNs);
  // Called by the host on a window event (exposed, resized, shown, ...): the next present
  // draws the whole window.
  void needsWholePicture() { windowDirty_ = true; }
  // Called by the host for the full-screen key: full screen on the desktop's mode, or back to
  // the window's size before it.
  void toggleFullScreen();
  // Whether the window is in full screen now (a toggle the window system refused leaves it).
  bool fullScreen() const { return fullScreen_; }

 private:
  void draw(const Picture& picture, bool whole);

  SDL_Window* window_ = nullptr;
  // The picture goes to the window's own surface (shared memory on X11), scaled here, and
  // only the rows that changed are sent: no graphics driver is needed and a blinking cursor
  // costs a few rows, not a whole frame.
  SharpScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the scaler's output for the 4:3 rectangle
  std::vector<SDL_Rect> changedRects_;
  Size surfaceSize_{};
  Rectangle target_{};
  bool fullScreen_ = false;
  Size windowedSize_{};

  // Double buffer of pictures: the one drawn last and the one being made, to skip presents
  // that would show the same picture again.
  std::unique_ptr<Picture> shown_ = std::make_unique<Picture>();
  std::unique_ptr<Picture> next_ = std::make_unique<Picture>();
  bool anythingShown_ = false;
  bool windowDirty_ = true;  // exposed or resized: draw the whole window even if unchanged
  std::uint64_t lastRevision_ = ~0ULL;
  BlinkPhase lastPhase_{};
};

}  // namespace platform
