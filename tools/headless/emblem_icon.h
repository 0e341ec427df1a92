#pragma once
// The program's icon: the title emblem drawn by the game's own title code on a screen model of
// its own (through a headless host, so that nothing shows), cropped and resampled into a square.
// For the desktop icons at build time and the window's icon at start; allocates, so it runs
// before the game does.

#include <cstdint>
#include <vector>

namespace tools {

// `size` x `size` pixels (16..1024), rows of r g b a bytes, premultiplied by coverage: the
// background transparent.
std::vector<std::uint8_t> emblemIconPixels(int size);

// The same for a maskable icon (the page's, which a phone's launcher crops to its own shape):
// opaque, the emblem on black and wholly within the circle of 40 % of `size` around the middle,
// which every launcher's shape keeps.
std::vector<std::uint8_t> maskableIconPixels(int size);

}  // namespace tools
