// Built only by the layer test: the control case, a device-model file including its own
// layer's header, which must compile with the same settings.
#include "platform/screen/screen.h"

int layerProbe() {
  return sizeof(platform::Screen) > 0 ? 1 : 0;
}
