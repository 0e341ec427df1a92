#!/usr/bin/env bash
# The build refuses an include against the layers: a file of the emulated machine including a
# game header or a host header fails for want of the header, while the same file with a header
# of the machine builds.
# check_layer_build.sh <build dir>
build=$1
if ! out=$(cmake --build "$build" --target layer_probe_machine_includes_machine 2>&1); then
  echo "the control probe (a header of the machine) did not build:"
  echo "$out"
  exit 1
fi
status=0
for probe in "game core/game_state.h" "host host/shell/settings.h"; do
  read -r name header <<<"$probe"
  if out=$(cmake --build "$build" --target "layer_probe_machine_includes_$name" 2>&1); then
    echo "a file of the machine including $header built; the layers are not enforced"
    status=1
  elif ! grep -q "$header" <<<"$out"; then
    echo "the probe including $header failed for another reason than the include:"
    echo "$out"
    status=1
  else
    echo "the machine cannot include $header"
  fi
done
exit $status
