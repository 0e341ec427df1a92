#pragma once
// The window the screen is shown in: its opening with its frame at the remembered place, made to
// fit the display it opens on, the picture drawn straight into the window's surface as the scale
// mode says (only the rows that changed are sent), the letterbox in the border's colour, full
// screen, the paused look, the icon and the place to remember. Game thread only; SDL's video
// subsystem must be up for the window's lifetime.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/output/picture.h"
#include "host/output/presented_picture.h"
#include "host/output/sharp_scaler.h"
#include "host/output/viewport.h"
#include "host/shell/message_lines.h"
#include "host/shell/settings.h"

namespace machine {
class Screen;
}

namespace host {

class SdlWindow {
 public:
  // Opens the window where openingPlace says for the settings' remembered place and the
  // displays as they are (the remembered place is the frame's); full screen when the settings
  // say so. Nothing is drawn until the first present, so that
  // the first picture is the program's. Throws SdlStartError when there is no window.
  explicit SdlWindow(const Settings& settings);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Called by the host at every present with the program's time (ns) and the messages to show
  // over the picture: draws the screen as it shows at that time with them unless the window
  // already shows exactly that. True when drawn.
  bool present(const machine::Screen& screen, std::int64_t atNs, const MessageLines& messages);
  // Called by the host on a window event (exposed, resized, shown, ...): the next present
  // draws the whole window.
  void needsWholePicture() { picture_.needWhole(); }
  // Called by the host for the full-screen key: full screen on the desktop's mode, or back to
  // the window's size before it.
  void toggleFullScreen();
  // Whether the window is in full screen now (a toggle the window system refused leaves it).
  bool fullScreen() const { return fullScreen_; }
  // Called by the host when it pauses or resumes: the title bar says so and the letterbox is
  // shaded; the picture itself stays as it is. Takes effect at once.
  void setPaused(bool paused);
  // The window's icon: `size` x `size` pixels, rows of r g b a bytes. At start, by the program.
  void setIcon(std::span<const std::uint8_t> rgba, int size);
  // The place the window has when not in full screen, in the desktop's units, its frame's
  // top-left corner and its inside's size: what is to be remembered.
  WindowPlace place() const;
  // Called by the host when the window moved or was resized (not in full screen). The first call
  // after the window manager has told its frame settles the window where it was to open.
  void noteWindowedPlace();
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

 private:
  // Once the frame is known, puts the window where openingPlace says with that frame: the frame
  // at the remembered place, and a window too large with its frame made smaller. True when it
  // did so now.
  bool settleFrame();
  void draw(const Picture& picture, Rgb border, bool whole);
  void fillLetterbox(SDL_Surface* surface, Rgb colour);

  SDL_Window* window_ = nullptr;
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  BorderMode borderMode_ = BorderMode::Colour;
  // The picture is scaled straight into the window's own surface (shared memory on X11), and
  // only the rows that changed are sent: no graphics driver is needed and a blinking cursor
  // costs a few rows, not a whole frame. Only a surface of another pixel layout goes through
  // `band_`, a few rows at a time.
  SharpScaler scaler_;
  std::vector<std::uint32_t> band_;
  std::vector<SDL_Rect> changedRects_;
  Size surfaceSize_{};
  Rectangle target_{};
  bool fullScreen_ = false;
  bool paused_ = false;
  WindowPlace windowedPlace_{};
  std::optional<WindowPlace> savedPlace_;
  bool frameSettled_ = false;

  PresentedPicture picture_;
};

}  // namespace host
