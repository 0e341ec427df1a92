// Built only by the layer test: a device-model file that includes a game header must not
// compile, because the device layer's include view holds no game folder.
#include "core/game_state.h"

int layerProbe() {
  return sizeof(core::GameState) > 0 ? 1 : 0;
}
