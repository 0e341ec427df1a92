#!/usr/bin/env bash
# The build refuses an include against the layers: the device layer including a game header
# fails for want of the header, while the same file with a device header builds.
# check_layer_build.sh <build dir>
build=$1
if ! out=$(cmake --build "$build" --target layer_probe_device_includes_device 2>&1); then
  echo "the control probe (a device header) did not build:"
  echo "$out"
  exit 1
fi
if out=$(cmake --build "$build" --target layer_probe_device_includes_game 2>&1); then
  echo "a device file including core/game_state.h built; the layers are not enforced"
  exit 1
fi
if ! grep -q "core/game_state.h" <<<"$out"; then
  echo "the probe failed for another reason than the include:"
  echo "$out"
  exit 1
fi
echo "the device layer cannot include core/game_state.h"
