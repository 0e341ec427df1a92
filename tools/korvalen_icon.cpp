// korvalen-icon SIZE FILE: draws the title emblem with the game's own screen model and writes it
// as a square SIZE x SIZE RGBA PNG, background transparent, for the desktop icon.
// korvalen-icon --ico FILE SIZE...: the same emblem at each size, together in one Windows icon
// file, for the resource of the Windows program.
// korvalen-icon --maskable SIZE FILE: opaque, the emblem on black within the middle that every
// launcher's shape keeps, for the page's maskable icons.

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/headless/emblem_icon.h"
#include "tools/headless/image_files.h"

namespace {

bool parseSize(const char* text, int& size) {
  const std::string_view view(text);
  return std::from_chars(view.data(), view.data() + view.size(), size).ec == std::errc{} &&
         size >= 16 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc >= 4 && std::string_view(argv[1]) == "--ico";
  const bool maskable = argc == 4 && std::string_view(argv[1]) == "--maskable";
  if (maskable) {
    ++argv;
    --argc;
  }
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
    std::cerr << "usage: korvalen-icon SIZE FILE             (SIZE 16..1024)\n"
                 "       korvalen-icon --maskable SIZE FILE  (SIZE 16..1024)\n"
                 "       korvalen-icon --ico FILE SIZE...     (each SIZE 16..256)\n";
    return 2;
  }

  std::vector<tools::IconImage> images;
  for (int size : sizes) {
    tools::IconImage image{size, {}};
    tools::encodePng(size, size, 4,
                     maskable ? tools::maskableIconPixels(size) : tools::emblemIconPixels(size),
                     image.png);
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
