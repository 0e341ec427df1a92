#pragma once
// Sharp scaling of the picture into a rectangle of the window: as if by nearest-neighbour by
// the largest whole multiples (separately in x and y) and then linear filtering only for the
// remainder, so every picture pixel shows the same size and its edges soften by at most one
// output pixel; or, for the smooth scale mode, by linear filtering throughout. Pure: the SDL host
// calls it on the game thread, for the rows that changed.

#include <array>
#include <cstdint>
#include <vector>

#include "host/output/picture.h"
#include "host/output/viewport.h"
#include "host/shell/settings.h"

namespace host {

class SharpScaler {
 public:
  // When the window, the picture's width or the scale mode changes (allocates here, not while
  // scaling). Sharp and integer scale sharply; smooth is linear from the picture itself.
  void configure(int pictureWidth, Size target, ScaleMode mode = ScaleMode::Sharp);
  int pictureWidth() const { return pictureWidth_; }
  Size target() const { return target_; }

  // Output rows [first, end) of the scaled `picture` (whose width must be the configured one),
  // as 0x00RRGGBB pixels, into `out` with `pitch` pixels from one row to the next.
  void scaleRows(const Picture& picture, int first, int end, std::uint32_t* out, int pitch);

  // The output rows [first, end) that show picture row `row` (0..199), alone or blended.
  int firstOutputRowShowing(int row) const { return firstShowing_[row]; }
  int endOutputRowShowing(int row) const { return endShowing_[row]; }

 private:
  // One output pixel along an axis: a blend of picture pixels `from` and `to`, `to` weighing
  // `weight` / 256.
  struct Tap {
    std::uint16_t from = 0;
    std::uint16_t to = 0;
    std::uint16_t weight = 0;
  };
  // The taps of one axis, from `sharpSize`, the whole-multiple stage of `pictureSize`.
  static std::vector<Tap> axis(int pictureSize, int sharpSize, int targetSize);
  const std::uint32_t* scaledRow(const Picture& picture, int row);

  int pictureWidth_ = 0;
  Size target_{};
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Picture rows scaled across, the last two asked for.
  std::vector<std::uint32_t> rowCache_[2];
  int cachedRow_[2] = {-1, -1};
  int nextCacheSlot_ = 0;
  std::array<int, Picture::kHeight> firstShowing_{};
  std::array<int, Picture::kHeight> endShowing_{};
};

}  // namespace host
