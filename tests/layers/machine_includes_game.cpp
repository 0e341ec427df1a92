// Built only by the layer test: a file of the emulated machine that includes a game header must
// not compile, because the machine's include view holds no game folder.
#include "core/game_state.h"

int layerProbe() {
  return sizeof(core::GameState) > 0 ? 1 : 0;
}
