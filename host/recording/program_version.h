#pragma once
// The version of the program, as the build names it: written into every recording.

#include <string_view>

namespace host {

std::string_view programVersion();

}  // namespace host
