#!/usr/bin/env bash
# The layer rules as a text check, beside the build's include views: SDL only in platform/sdl/,
# emscripten only in platform/web/, no game, tool or program header in platform/, nothing
# outside tests/ including a test file.
root=${1:-.}
status=0
report() {  # report <what> <hits>
  if [[ -n "$2" ]]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}
sources() { grep -rn -E "$1" "${@:2}" --include='*.cpp' --include='*.h' 2>/dev/null; }

report "SDL included outside platform/sdl/" \
  "$(sources '#\s*include\s*[<"]SDL' "$root"/core "$root"/enemy "$root"/screens "$root"/platform \
       "$root"/tools "$root"/app | grep -v "^$root/platform/sdl/")"
report "emscripten included outside platform/web/" \
  "$(sources '#\s*include\s*[<"]emscripten' "$root"/core "$root"/enemy "$root"/screens \
       "$root"/platform "$root"/tools "$root"/app | grep -v "^$root/platform/web/")"
report "a game, tool or program header included in platform/" \
  "$(sources '#\s*include\s*"(core|enemy|screens|tools|app)/' "$root"/platform)"
report "a test file included outside tests/" \
  "$(sources '#\s*include\s*"tests/' "$root"/core "$root"/enemy "$root"/screens "$root"/platform \
       "$root"/tools "$root"/app)"
# What Windows does its own way lives in a windows/ folder of a desktop layer (platform/sdl/,
# platform/desktop/), chosen by the build, not by conditions in the code.
report "Windows headers or conditions outside platform/*/windows/" \
  "$(sources '#\s*include\s*<windows\.h>|_WIN32|__MINGW' "$root"/core "$root"/enemy \
       "$root"/screens "$root"/platform "$root"/tools "$root"/app |
     grep -v -E "^$root/platform/(sdl|desktop)/windows/")"
[[ $status -eq 0 ]] && echo "the layers hold: SDL in platform/sdl/ only, emscripten in platform/web/ only, Windows in platform/*/windows/ only, platform/ free of the game"
exit $status
