/*
 * Hands out the version text that the build supplies.
 */
#include "platform/recording/program_version.h"

namespace platform {

std::string_view programVersion() {
  return KORVALEN_VERSION;
}

}  // namespace platform
