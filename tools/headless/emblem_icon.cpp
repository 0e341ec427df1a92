#include "tools/headless/emblem_icon.h"

#include <algorithm>
#include <memory>

#include "host/headless/headless_host.h"
#include "host/output/picture.h"
#include "machine/services/services.h"
#include "screens/title_sequence.h"

namespace tools {

namespace {

constexpr int kWidth = machine::Screen::kPixelWidth;
constexpr int kHeight = machine::Screen::kPixelHeight;
// On the monitor the 320 x 200 picture fills a 4:3 screen: a pixel is 1.2 times as tall as wide.
constexpr double kPixelAspect = 1.2;
constexpr int kSubsamples = 8;

struct Box {
  int left = kWidth;
  int top = kHeight;
  int right = -1;
  int bottom = -1;
};

Box emblemBox(const machine::Screen& screen) {
  Box box;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (screen.pixel(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Area-averaged, premultiplied resampling of the emblem into a centred square.
std::vector<std::uint8_t> iconPixels(const machine::Screen& screen, const host::Picture& picture,
                                     int size) {
  const Box box = emblemBox(screen);
  const double boxWidth = box.right - box.left + 1;
  const double boxHeight = (box.bottom - box.top + 1) * kPixelAspect;
  const double scale = size / std::max(boxWidth, boxHeight);  // output pixels per source unit
  const double offsetX = (size - boxWidth * scale) / 2;
  const double offsetY = (size - boxHeight * scale) / 2;

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          const double px = (ox + (sx + 0.5) / kSubsamples - offsetX) / scale;
          const double py = (oy + (sy + 0.5) / kSubsamples - offsetY) / scale / kPixelAspect;
          const int x = box.left + static_cast<int>(px);
          const int y = box.top + static_cast<int>(py);
          if (px < 0 || py < 0 || x > box.right || y > box.bottom) continue;
          if (screen.pixel(x, y) == 0) continue;
          const host::Rgb c = picture.at(x, y);
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(oy) * size + ox) * 4];
      if (a > 0) {
        out[0] = static_cast<std::uint8_t>(r / a + 0.5);
        out[1] = static_cast<std::uint8_t>(g / a + 0.5);
        out[2] = static_cast<std::uint8_t>(b / a + 0.5);
        out[3] = static_cast<std::uint8_t>(255.0 * a / (kSubsamples * kSubsamples) + 0.5);
      }
    }
  }
  return rgba;
}

}  // namespace

std::vector<std::uint8_t> emblemIconPixels(int size) {
  // The model and the picture are large and wanted once: on the heap, given back at the end,
  // rather than on a stack that would keep them.
  host::HeadlessHost host;
  const auto io = std::make_unique<machine::Services>(host);
  screens::titleSequence(*io);
  // The title leaves its two smiling faces on row 23; the icon is the emblem alone.
  io->screen.locate(23, 25);
  io->screen.printText("           ", machine::LineEnd::Keep);

  const auto picture = std::make_unique<host::Picture>();
  host::renderPicture(io->screen, host::BlinkPhase{}, *picture);
  return iconPixels(io->screen, *picture, size);
}

std::vector<std::uint8_t> maskableIconPixels(int size) {
  // The emblem fitted into a square this share of the icon reaches at most 0.65 of the square's
  // half-width from its middle (a corner of its bounding box), 0.39 of the icon's.
  const int inner = size * 6 / 10;
  const std::vector<std::uint8_t> emblem = emblemIconPixels(inner);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const int offset = (size - inner) / 2;
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      // Premultiplied over black: the colour as it is, made opaque.
      const std::uint8_t* from = &emblem[(static_cast<std::size_t>(y) * inner + x) * 4];
      std::uint8_t* to = &rgba[(static_cast<std::size_t>(y + offset) * size +
                                static_cast<std::size_t>(x + offset)) *
                               4];
      std::copy(from, from + 3, to);
    }
  }
  return rgba;
}

}  // namespace tools
