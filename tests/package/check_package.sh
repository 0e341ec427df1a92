#!/usr/bin/env bash
# Checks the Debian package: its contents, the desktop entry, the manual page, the metadata and
# the icons; then installs it, starts the installed game under Xvfb, closes its window and
# removes the package again.  Usage: check_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

app=org.korvalen.Korvalen
expected=(
  ./usr/games/korvalen
  ./usr/share/applications/$app.desktop
  ./usr/share/metainfo/$app.metainfo.xml
  ./usr/share/man/man6/korvalen.6.gz
  ./usr/share/doc/korvalen/copyright
  ./usr/share/icons/hicolor/32x32/apps/$app.png
  ./usr/share/icons/hicolor/64x64/apps/$app.png
  ./usr/share/icons/hicolor/256x256/apps/$app.png
)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx -- "$f" <<<"$listing" || fail "the package lacks $f"
done
if grep -q korvalen-headless <<<"$listing"; then fail "the developer runner must not be packaged"; fi
echo "contents: ok"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2.0-0' <<<"$depends" || fail "Depends lacks the SDL2 runtime: $depends"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "section is not games"
echo "depends: $depends"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$app.desktop"
grep -q '^Categories=Game;ArcadeGame;$' "$work/root/usr/share/applications/$app.desktop" \
  || fail "desktop entry categories"
warnings=$(man --warnings -l "$work/root/usr/share/man/man6/korvalen.6.gz" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || fail "man page warnings: $warnings"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app.metainfo.xml" >/dev/null
PYTHONPATH="$here/../../tools" /usr/bin/python3 "$here/check_icons.py" "$work/root/usr/share/icons/hicolor"
copyright=$work/root/usr/share/doc/korvalen/copyright
grep -q "^MIT License$" "$copyright" && grep -q "the KORVALEN developers" "$copyright" \
  || fail "the copyright file lacks the project's licence"
grep -q "Upstream-Name: toml++" "$copyright" || fail "the copyright file lacks toml++'s notice"
echo "desktop entry, manual page, metadata, icons, copyright: ok"

# Install, start the installed game in a window, close it, remove the package.
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" dpkg -i "$deb" >/dev/null
trap '"${sudo_cmd[@]}" dpkg -r korvalen >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
[[ -x /usr/games/korvalen ]] || fail "installed binary missing"
PYTHONPATH="$here/../../tools" /usr/bin/python3 "$here/start_installed.py" /usr/games/korvalen
echo "installed and started: ok"
