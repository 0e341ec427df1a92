/*
 * Returns the version text that the build defines as a macro.
 */
#include "host/recording/program_version.h"

namespace host {

std::string_view programVersion() {
  return KORVALEN_VERSION;
}

}  // namespace host
