/*
 * Works out window and picture geometry with integer arithmetic and no stored state. One group of
 * functions fits the picture into an output size, by aspect ratio or by whole multiples. The other
 * chooses where a window opens: openingPlace checks a saved place against the displays, then keeps
 * it, shifts it, shrinks it, or falls back to a centred default.
 */
#include "host/output/viewport.h"

#include <algorithm>
#include <cstdint>

namespace host {

Rectangle aspectRectangle(Size output) {
  const int width = std::max(output.width, 4);
  const int height = std::max(output.height, 3);
  // Widest 4:3 rectangle that is not taller than the output; 64-bit so that a huge output
  // cannot overflow the products.
  std::int64_t w = width;
  // Full width is tried first, and height decides only if that is too tall: 1920 x 1080 gives 1920
  // x 1440, so it becomes 1440 x 1080 at x = 240.
  std::int64_t h = w * 3 / 4;
  if (h > height) {
    h = height;
    w = h * 4 / 3;
  }
  const int x = static_cast<int>((output.width - w) / 2);
  const int y = static_cast<int>((output.height - h) / 2);
  return Rectangle{std::max(x, 0), std::max(y, 0), static_cast<int>(w), static_cast<int>(h)};
}

Rectangle pictureRectangle(Size output, ScaleMode mode) {
  if (mode != ScaleMode::Integer) return aspectRectangle(output);
  constexpr Size kUnit{320, 240};
  // The tighter axis decides: 1920 x 1080 allows 6 across but 4 down, so the picture is 1280 x 960
  // at (320, 60).
  const int multiple = std::min(output.width / kUnit.width, output.height / kUnit.height);
  if (multiple < 1) return aspectRectangle(output);
  const int width = kUnit.width * multiple;
  const int height = kUnit.height * multiple;
  return Rectangle{(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Size wholeMultipleSize(Size picture, Size target) {
  // The inner max prevents division by zero; the outer one keeps a multiple of 1 when the target
  // is smaller than the picture, so the result can exceed the target.
  const int mx = std::max(target.width / std::max(picture.width, 1), 1);
  const int my = std::max(target.height / std::max(picture.height, 1), 1);
  return Size{picture.width * mx, picture.height * my};
}

Size defaultWindowSize(Size usableArea, Size decorations) {
  constexpr Size kUnit{320, 240};
  const int roomX = usableArea.width - decorations.width;
  const int roomY = usableArea.height - decorations.height;
  // Room can be negative when the decorations outgrow the area; the max still yields one unit.
  const int multiple = std::max(std::min(roomX / kUnit.width, roomY / kUnit.height), 1);
  return Size{kUnit.width * multiple, kUnit.height * multiple};
}

bool placeShowsOnADisplay(const WindowPlace& place, std::span<const Rectangle> displays) {
  constexpr int kGrabWidth = 64;
  constexpr int kGrabHeight = 32;
  // A window smaller than the grab area must show whole. Each display is tested alone, so slivers
  // on two displays do not add up.
  const int wantX = std::min(std::max(place.width, 1), kGrabWidth);
  const int wantY = std::min(std::max(place.height, 1), kGrabHeight);
  for (const Rectangle& d : displays) {
    // 64-bit: a place read from a file may hold any int.
    const std::int64_t left = std::max<std::int64_t>(place.x, d.x);
    const std::int64_t top = std::max<std::int64_t>(place.y, d.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{place.x} + place.width, std::int64_t{d.x} + d.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{place.y} + place.height, std::int64_t{d.y} + d.height);
    if (right - left >= wantX && bottom - top >= wantY) return true;
  }
  return false;
}

namespace {

std::int64_t overlapArea(const Rectangle& a, const Rectangle& b) {
  const std::int64_t width =
      std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width) -
      std::max<std::int64_t>(a.x, b.x);
  const std::int64_t height =
      std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height) -
      std::max<std::int64_t>(a.y, b.y);
  // Both signs are tested because two negative extents, from rectangles apart on both axes, would
  // multiply to a positive area.
  return width > 0 && height > 0 ? width * height : 0;
}

// `from` moved the least to lie within [low, high], or to `low` when it is longer than that.
int clampedStart(std::int64_t from, std::int64_t low, std::int64_t high) {
  return static_cast<int>(std::max(low, std::min(from, high)));
}

// Centres the frame but returns the inside's size: a 1280 x 960 inside with 2 x 30 of decorations
// in 1920 x 1040 goes to (319, 25).
WindowPlace centredOn(const Rectangle& usable, Size inside, Size decorations) {
  return WindowPlace{usable.x + (usable.width - inside.width - decorations.width) / 2,
                     usable.y + (usable.height - inside.height - decorations.height) / 2,
                     inside.width, inside.height};
}

}  // namespace

WindowPlace openingPlace(const std::optional<WindowPlace>& saved,
                         std::span<const DisplayArea> displays, FrameExtents frame) {
  static constexpr DisplayArea kNoDisplay{{0, 0, 1280, 960}, {0, 0, 1280, 960}};
  if (displays.empty()) displays = std::span(&kNoDisplay, 1);
  const Size decorations{frame.left + frame.right, frame.top + frame.bottom};
  const Rectangle& first = displays.front().usable;
  const WindowPlace firstRun = centredOn(
      first, defaultWindowSize(Size{first.width, first.height}, decorations), decorations);
  if (!saved) return firstRun;
  const WindowPlace& place = *saved;
  // Checked before any sums with the saved size, so that those below work on bounded widths and
  // heights.
  const bool aSizeAWindowCanHave =
      place.width >= kLeastWindowSize.width && place.height >= kLeastWindowSize.height &&
      place.width <= kMostWindowSide && place.height <= kMostWindowSide;
  if (!aSizeAWindowCanHave) return firstRun;

  // The saved position is the frame's corner, so the decorations extend only the size.
  const Rectangle framed{place.x, place.y, place.width + decorations.width,
                         place.height + decorations.height};
  const DisplayArea* on = nullptr;
  std::int64_t most = 0;
  for (const DisplayArea& display : displays) {
    const Rectangle bounds[] = {display.bounds};
    const std::int64_t area = overlapArea(framed, display.bounds);
    // The strict comparison leaves a tie with the earlier display, and a display with no overlap
    // is never chosen.
    if (area > most && placeShowsOnADisplay(place, bounds)) {
      most = area;
      on = &display;
    }
  }
  if (on == nullptr) return firstRun;

  const Rectangle& usable = on->usable;
  const int roomX = usable.width - decorations.width;
  const int roomY = usable.height - decorations.height;
  if (place.width > roomX || place.height > roomY) {
    // The largest window of exactly 4:3 that fits, but never below the least size.
    const int step = std::min(roomX / 4, roomY / 3);
    const Size inside{std::max(4 * step, kLeastWindowSize.width),
                      std::max(3 * step, kLeastWindowSize.height)};
    return centredOn(usable, inside, decorations);
  }
  // The upper limit is the last position with the whole frame inside: for 1280 wide in a room of
  // 1918 starting at 0, a saved x of 900 becomes 638.
  return WindowPlace{clampedStart(place.x, usable.x, std::int64_t{usable.x} + roomX - place.width),
                     clampedStart(place.y, usable.y, std::int64_t{usable.y} + roomY - place.height),
                     place.width, place.height};
}

}  // namespace host
