// Built only by the layer test: a file of the emulated machine that includes a header of the
// hosts (the player's settings) must not compile: the machine knows nothing of the player.
#include "host/shell/settings.h"

int layerProbe() {
  return sizeof(host::Settings) > 0 ? 1 : 0;
}
