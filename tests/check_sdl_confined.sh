#!/usr/bin/env bash
# Fails when any source outside platform/sdl/ includes an SDL header.
root=${1:-.}
hits=$(grep -rn -E '#\s*include\s*[<"]SDL' "$root"/core "$root"/enemy "$root"/screens \
         "$root"/platform "$root"/tools 2>/dev/null | grep -v "^$root/platform/sdl/")
if [[ -n "$hits" ]]; then
  echo "SDL included outside platform/sdl/:"
  echo "$hits"
  exit 1
fi
echo "SDL is confined to platform/sdl/"
