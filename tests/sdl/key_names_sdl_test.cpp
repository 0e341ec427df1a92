// The settings' key names against SDL's own: each is the name SDL gives that scancode, and SDL's
// lookup of the name finds the same key, so that a name read in the settings means in the window
// what SDL means by it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "host/shell/key_names.h"

namespace {

TEST(KeyNamesInSdl, everyNameIsSdlsNameOfThatScancode) {
  for (const host::NamedKey& key : host::namedKeys()) {
    const auto scancode = static_cast<SDL_Scancode>(key.usage);
    EXPECT_EQ(std::string(SDL_GetScancodeName(scancode)), key.name) << key.usage;
    EXPECT_EQ(SDL_GetScancodeFromName(std::string(key.name).c_str()), scancode) << key.name;
  }
}

}  // namespace
