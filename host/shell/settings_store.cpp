/*
 * Builds the names of copies kept aside, numbered from the second on.
 */
#include "host/shell/settings_store.h"

namespace host {

std::string asideName(std::string_view name, int n) {
  std::string aside(name);
  aside += ".bad";
  if (n > 0) aside += "." + std::to_string(n);
  return aside;
}

}  // namespace host
