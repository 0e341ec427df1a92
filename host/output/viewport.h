#pragma once
// Where the picture goes in a window: the 4:3 rectangle of the original monitor, the whole
// multiples of sharp scaling, the window's first size, and where a window opens on the displays
// as they are now. Pure arithmetic on sizes in real output pixels; the SDL host calls it on the
// game thread when the window changes and at start.

#include <optional>
#include <span>

#include "host/shell/settings.h"

namespace host {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// The largest 4:3 rectangle that fits `output`, centred; the rest is letterbox. At least 4 x 3
// pixels even when the output is smaller (a minimised window).
Rectangle aspectRectangle(Size output);

// Where the picture goes in `output` for a scale mode: sharp and smooth fill the aspect
// rectangle; integer takes the largest whole multiple of 320 x 240 that fits, centred, so that
// every picture pixel is the same whole number of output pixels across (the aspect rectangle
// when not even 320 x 240 fits).
Rectangle pictureRectangle(Size output, ScaleMode mode);

// The picture scaled by the largest whole multiples, separately in x and y, that fit inside
// `target` (at least 1 each): what nearest-neighbour scaling makes before linear scaling
// covers the remainder.
Size wholeMultipleSize(Size picture, Size target);

// The first window size: the largest whole multiple of 320 x 240 whose window, with its
// decorations, fits the desktop's usable area; 320 x 240 when not even that fits.
Size defaultWindowSize(Size usableArea, Size decorations);

// Whether a remembered window place still shows on one of `displays` (their bounds in the
// desktop's units): enough of it overlaps one of them to be seen and grabbed (64 x 32 units, or
// all of a smaller window). A place off every display is to be ignored.
bool placeShowsOnADisplay(const WindowPlace& place, std::span<const Rectangle> displays);

// What the window manager's frame adds to each side of a window's inside, in the desktop's units;
// all zero where there is no frame or it is not known yet.
struct FrameExtents {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// A display as the window may use it: all of it, and the part that panels and docks leave free.
struct DisplayArea {
  Rectangle bounds;
  Rectangle usable;
};

// The sizes a window's inside may have: below the least the picture is too small to play, and
// above the most no window system makes a window.
inline constexpr Size kLeastWindowSize{320, 240};
inline constexpr int kMostWindowSide = 16384;

// Where the window opens: its frame's place (the frame's top-left corner) and its inside's size,
// as WindowPlace keeps them. A saved place that fits the usable area of the display it shows
// most on, frame included, is kept; one whose size fits but that pokes out is moved just inside;
// one too large for it becomes the largest 4:3 window that fits, centred. None saved, a size no
// window can have (outside kLeastWindowSize..kMostWindowSide) and a place off every display give
// the first run's window: defaultWindowSize centred on the first display's usable area. No
// displays at all count as one of 1280 x 960. Called by the window at start, and again once the
// window manager has told its frame.
WindowPlace openingPlace(const std::optional<WindowPlace>& saved,
                         std::span<const DisplayArea> displays, FrameExtents frame);

}  // namespace host
