#pragma once
// The page's canvas as the screen is shown on it: the picture's rectangle in the canvas's real
// device pixels, scaled as the settings say (sharp by default), the player's messages over it,
// the letterbox in the border's colour, and only the rows that changed handed to the page to put
// on the canvas. Page thread
// only; the page blits the RGBA rows it is given.

#include <cstdint>
#include <memory>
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

class WebCanvas {
 public:
  // The page's canvas now has this many device pixels (devicePixelRatio applied); the next
  // present draws the whole canvas.
  void resize(Size devicePixels);
  // The scale and border settings changed: the next present draws the whole canvas.
  void setLook(ScaleMode scale, BorderMode border);
  // Paused: the letterbox is dimmed (the picture itself stays exact) from the next present.
  void setPaused(bool paused);
  // Called by the host at every present with the program's time (ns) and the player's messages
  // to show over the picture: draws the screen as it shows at that time with the messages unless
  // the canvas already shows exactly that. True when drawn.
  bool present(const machine::Screen& screen, std::int64_t atNs, const MessageLines& messages);
  // The picture last drawn, messages included, before scaling (the tests read it from the page).
  const Picture& shown() const { return picture_.shown(); }

 private:
  void draw(const Picture& picture, std::uint32_t borderRgb, bool whole);

  Size canvasSize_{640, 480};
  ScaleMode scale_ = ScaleMode::Sharp;
  BorderMode border_ = BorderMode::Colour;
  SharpScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the scaler's output for the picture's rectangle, RGBA
  Rectangle target_{};
  Size configuredFor_{};
  bool paused_ = false;

  PresentedPicture picture_;
};

}  // namespace host
