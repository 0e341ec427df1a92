#pragma once
// The version of the program, as the build names it: written into every recording.

#include <string_view>

namespace platform {

std::string_view programVersion();

}  // namespace platform
