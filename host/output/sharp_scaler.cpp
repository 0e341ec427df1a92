/*
 * Scales a picture using tables of taps worked out once per configuration, one for columns and one
 * for rows. Each needed picture row is stretched across by the column taps and kept in a two-row
 * cache, from which the row taps copy or blend the output rows. configure must run before
 * scaleRows, which relies on its tables and cache sizes.
 */
#include "host/output/sharp_scaler.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Red and blue share one multiplication, with the gap between them taking the carry. The weights
// sum to 256, so 32 bits suffice, and the added half rounds: 0 and 255 at weight 64 give (16320 +
// 128) >> 8 = 64.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8);
  const std::uint32_t g = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight + 0x008000) >> 8);
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::axis(int pictureSize, int sharpSize, int targetSize) {
  const int multiple = sharpSize / pictureSize;
  std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
  for (int o = 0; o < targetSize; ++o) {
    // Linear filtering from the whole-multiple stage, sampled at the pixels' centres.
    const double u = (o + 0.5) * sharpSize / targetSize - 0.5;
    // With 200 rows staged at 800 for 960, output 4 has u = 3.25: stage rows 3 and 4, so picture
    // rows 0 and 1 at weight 64. Output 0 has u = -0.083, which the clamps turn into row 0 alone.
    const int i0 = std::clamp(static_cast<int>(std::floor(u)), 0, sharpSize - 1);
    const int i1 = std::min(i0 + 1, sharpSize - 1);
    const double f = std::clamp(u - i0, 0.0, 1.0);
    Tap& t = taps[static_cast<std::size_t>(o)];
    t.from = static_cast<std::uint16_t>(i0 / multiple);
    t.to = static_cast<std::uint16_t>(i1 / multiple);
    t.weight = t.from == t.to ? 0 : static_cast<std::uint16_t>(std::lround(f * 256.0));
    // A full weight becomes a plain copy of `to`, so the row that adds nothing is neither fetched
    // nor counted as showing.
    if (t.weight == 256) {
      t.from = t.to;
      t.weight = 0;
    }
  }
  return taps;
}

void SharpScaler::configure(int pictureWidth, Size target, ScaleMode mode) {
  pictureWidth_ = pictureWidth;
  target_ = target;
  const Size picture{pictureWidth, Picture::kHeight};
  // Linear filtering from a whole-multiple stage of 1 is linear filtering of the picture.
  const Size sharp = mode == ScaleMode::Smooth ? picture : wholeMultipleSize(picture, target);
  columns_ = axis(picture.width, sharp.width, target.width);
  rows_ = axis(picture.height, sharp.height, target.height);
  for (auto& cache : rowCache_) cache.assign(static_cast<std::size_t>(target.width), 0);
  cachedRow_[0] = cachedRow_[1] = -1;
  // A picture row that no output row samples, as can happen when shrinking, keeps this empty
  // range.
  firstShowing_.fill(target.height);
  endShowing_.fill(0);
  for (int y = 0; y < target.height; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    for (const int row : {int{t.from}, int{t.weight != 0 ? t.to : t.from}}) {
      firstShowing_[row] = std::min(firstShowing_[row], y);
      endShowing_[row] = std::max(endShowing_[row], y + 1);
    }
  }
}

const std::uint32_t* SharpScaler::scaledRow(const Picture& picture, int row) {
  for (int slot = 0; slot < 2; ++slot) {
    if (cachedRow_[slot] == row) return rowCache_[slot].data();
  }
  // Evicts the older row. scaleRows still holds its pointer to `from` when it asks for `to`; as
  // rows are asked for in ascending order and `to` is at most one past `from`, a miss never
  // overwrites that row.
  const int slot = nextCacheSlot_;
  nextCacheSlot_ ^= 1;
  cachedRow_[slot] = row;
  std::uint32_t* out = rowCache_[slot].data();
  const std::uint8_t* in = &picture.rgb[static_cast<std::size_t>(row) * picture.width * 3];
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const Tap& t = columns_[x];
    const std::uint8_t* a = in + t.from * 3;
    const std::uint8_t* b = in + t.to * 3;
    out[x] = blend((a[0] << 16) | (a[1] << 8) | a[2], (b[0] << 16) | (b[1] << 8) | b[2], t.weight);
  }
  return out;
}

void SharpScaler::scaleRows(const Picture& picture, int first, int end, std::uint32_t* out,
                            int pitch) {
  // The cache holds rows of the picture as it was; a new call may bring new content.
  cachedRow_[0] = cachedRow_[1] = -1;
  first = std::max(first, 0);
  end = std::min(end, target_.height);
  for (int y = first; y < end; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y - first) * pitch;
    const std::uint32_t* a = scaledRow(picture, t.from);
    if (t.weight == 0) {
      std::copy(a, a + target_.width, line);
      continue;
    }
    const std::uint32_t* b = scaledRow(picture, t.to);
    for (int x = 0; x < target_.width; ++x) line[x] = blend(a[x], b[x], t.weight);
  }
}

}  // namespace host
