// korvalen-icon SIZE FILE: draws the title emblem with the game's own screen model and writes it
// as a square SIZE x SIZE RGBA PNG, background transparent, for the desktop icon.

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/headless/emblem_icon.h"
#include "tools/headless/image_files.h"

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 3 ||
      std::from_chars(argv[1], argv[1] + std::string_view(argv[1]).size(), size).ec !=
          std::errc{} ||
      size < 16 || size > 1024) {
    std::cerr << "usage: korvalen-icon SIZE FILE   (SIZE 16..1024)\n";
    return 2;
  }

  const std::vector<std::uint8_t> rgba = tools::emblemIconPixels(size);
  std::string png;
  tools::encodePng(size, size, 4, rgba, png);
  std::ofstream file(argv[2], std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!file) {
    std::cerr << "korvalen-icon: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
