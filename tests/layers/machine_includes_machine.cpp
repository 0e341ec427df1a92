// Built only by the layer test: the control case, a file of the emulated machine including its
// own layer's header, which must compile with the same settings.
#include "machine/screen/screen.h"

int layerProbe() {
  return sizeof(machine::Screen) > 0 ? 1 : 0;
}
