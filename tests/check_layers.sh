#!/usr/bin/env bash
# The layer rules as a text check, beside the build's include views: SDL only in host/sdl/,
# emscripten only in host/web/, the emulated machine free of every host, the player's shell free
# of SDL and emscripten, no game, tool or program header in machine/ or host/, nothing outside
# tests/ including a test file.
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
code=("$root"/core "$root"/enemy "$root"/screens "$root"/machine "$root"/host "$root"/tools
      "$root"/app)
for folder in "${code[@]}"; do
  [[ -d $folder ]] || report "a folder of the code is missing" "$folder"
done
[[ -e $root/platform ]] && report "the old folder is back" "$root/platform"

report "SDL included outside host/sdl/" \
  "$(sources '#\s*include\s*[<"]SDL' "${code[@]}" | grep -v "^$root/host/sdl/")"
report "emscripten included outside host/web/" \
  "$(sources '#\s*include\s*[<"]emscripten' "${code[@]}" | grep -v "^$root/host/web/")"
report "a game, tool or program header included in machine/ or host/" \
  "$(sources '#\s*include\s*"(core|enemy|screens|tools|app)/' "$root"/machine "$root"/host)"
report "a host header included in machine/" \
  "$(sources '#\s*include\s*"host/' "$root"/machine)"
report "a header of a real host included in host/shell/" \
  "$(sources '#\s*include\s*"host/(sdl|web|desktop|headless|recording|output)/' "$root"/host/shell)"
report "a test file included outside tests/" \
  "$(sources '#\s*include\s*"tests/' "${code[@]}")"
# What Windows does its own way lives in a windows/ folder of a desktop layer (host/sdl/,
# host/desktop/, host/recording/), chosen by the build, not by conditions in the code.
report "Windows headers or conditions outside host/*/windows/" \
  "$(sources '#\s*include\s*<windows\.h>|_WIN32|__MINGW' "${code[@]}" |
     grep -v -E "^$root/host/(sdl|desktop|recording)/windows/")"
[[ $status -eq 0 ]] && echo "the layers hold: SDL in host/sdl/ only, emscripten in host/web/ only, Windows in host/*/windows/ only, machine/ free of every host, machine/ and host/ free of the game"
exit $status
