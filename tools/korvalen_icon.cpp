// korvalen-icon SIZE FILE: draws the title emblem with the game's own screen model and writes it
// as a square SIZE x SIZE RGBA PNG, background transparent, for the desktop icon.
// korvalen-icon --ico FILE SIZE...: the same emblem at each size, together in one Windows icon
// file, for the resource of the Windows program.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/output/picture.h"
#include "platform/system/services.h"
#include "screens/title_sequence.h"
#include "tools/headless/image_files.h"

namespace {

constexpr int kWidth = platform::Screen::kPixelWidth;
constexpr int kHeight = platform::Screen::kPixelHeight;
// On the monitor the 320 x 200 picture fills a 4:3 screen: a pixel is 1.2 times as tall as wide.
constexpr double kPixelAspect = 1.2;
constexpr int kSubsamples = 8;

struct Box {
  int left = kWidth;
  int top = kHeight;
  int right = -1;
  int bottom = -1;
};

Box emblemBox(const platform::Screen& screen) {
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
std::vector<std::uint8_t> iconPixels(const platform::Screen& screen,
                                     const platform::Picture& picture, int size) {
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
          const platform::Rgb c = picture.at(x, y);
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

bool parseSize(const char* text, int& size) {
  const std::string_view view(text);
  return std::from_chars(view.data(), view.data() + view.size(), size).ec == std::errc{} &&
         size >= 16 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc >= 4 && std::string_view(argv[1]) == "--ico";
  const char* path = ico ? argv[2] : (argc == 3 ? argv[2] : nullptr);
  std::vector<int> sizes;
  for (int i = ico ? 3 : 1; path != nullptr && i < (ico ? argc : 2); ++i) {
    int size = 0;
    if (!parseSize(argv[i], size) || (ico && size > 256)) {
      path = nullptr;
      break;
    }
    sizes.push_back(size);
  }
  if (path == nullptr) {
    std::cerr << "usage: korvalen-icon SIZE FILE          (SIZE 16..1024)\n"
                 "       korvalen-icon --ico FILE SIZE...  (each SIZE 16..256)\n";
    return 2;
  }

  platform::HeadlessHost host;
  platform::Services io(host);
  screens::titleSequence(io);
  // The title leaves its two smiling faces on row 23; the icon is the emblem alone.
  io.screen.locate(23, 25);
  io.screen.printText("           ", platform::LineEnd::Keep);

  platform::Picture picture;
  platform::renderPicture(io.screen, platform::BlinkPhase{}, picture);
  std::vector<tools::IconImage> images;
  for (int size : sizes) {
    tools::IconImage image{size, {}};
    tools::encodePng(size, size, 4, iconPixels(io.screen, picture, size), image.png);
    images.push_back(std::move(image));
  }
  std::string contents;
  if (ico) {
    tools::encodeIco(images, contents);
  } else {
    contents = std::move(images.front().png);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!file) {
    std::cerr << "korvalen-icon: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
