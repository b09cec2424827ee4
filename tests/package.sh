#!/usr/bin/env bash
# Installs the built program into a temporary prefix and packs it as a .deb:
# both must hold the files that screen-saver hosts and desktops look for, the
# desktop entry must validate, the package's dependencies must come from the
# binary, and lintian must find no errors.
#   tests/package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
  bin/vespera
  libexec/vespera/vespera-clock
  libexec/xscreensaver/vespera
  share/xscreensaver/config/vespera.xml
  share/applications/vespera.desktop
  share/icons/hicolor/16x16/apps/vespera.png
  share/icons/hicolor/24x24/apps/vespera.png
  share/icons/hicolor/32x32/apps/vespera.png
  share/icons/hicolor/48x48/apps/vespera.png
  share/icons/hicolor/64x64/apps/vespera.png
  share/icons/hicolor/128x128/apps/vespera.png
  share/icons/hicolor/256x256/apps/vespera.png
  share/icons/hicolor/scalable/apps/vespera.svg
  share/doc/vespera/copyright
)

cmake --install "$build" --prefix "$work/install" > "$work/install.log"
tree="$work/install"
for file in "${expected[@]}" share/man/man1/vespera.1; do
  [[ -e "$tree/$file" ]] || fail "cmake --install did not place $file"
done
[[ -L "$tree/libexec/xscreensaver/vespera" ]] || fail "libexec/xscreensaver/vespera is not a link"
[[ "$(readlink -f "$tree/libexec/xscreensaver/vespera")" == "$(readlink -f "$tree/bin/vespera")" ]] \
  || fail "libexec/xscreensaver/vespera does not lead to bin/vespera"
version=$(env -u DISPLAY "$tree/libexec/xscreensaver/vespera" --version)
[[ "$version" =~ ^vespera\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
grep -q '<command arg="--root"/>' "$tree/share/xscreensaver/config/vespera.xml" \
  || fail "XScreenSaver's description does not run --root"
# The face list of the documents comes from the face table at configure time.
faces=$(env -u DISPLAY "$tree/bin/vespera" --help | sed -n 's/^\(.*\)\.$/\1/p' | head -n 1)
for document in share/xscreensaver/config/vespera.xml share/man/man1/vespera.1; do
  ! grep -q '@VESPERA_' "$tree/$document" || fail "$document holds an unreplaced @VESPERA_ name"
  tr '\n' ' ' < "$tree/$document" | grep -qF "$faces" || fail "$document does not name the faces '$faces'"
done
desktop-file-validate "$tree/share/applications/vespera.desktop" || fail "desktop-file-validate"
# Each bitmap icon is as large as the folder it lies in says.
for png in "$tree"/share/icons/hicolor/*x*/apps/vespera.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [[ "$(file -b "$png")" == "PNG image data, ${size/x/ x }, "* ]] || fail "$png is not a $size PNG: $(file -b "$png")"
done
# The copyright file is machine-readable and states the licence.
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$tree/share/doc/vespera/copyright" \
  || fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: Expat' "$tree/share/doc/vespera/copyright" || fail "the copyright file states no licence"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$tree/share/man/man1/vespera.1" 2>&1 >/dev/null)
[[ -z "$man_warnings" ]] || fail "the manual page has warnings: $man_warnings"
echo "installed: ${expected[*]} share/man/man1/vespera.1 ($version)"

(cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/vespera_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 $7 $8 }' > "$work/contents"
echo "package $(basename "$deb"):"
cat "$work/contents"
for file in "${expected[@]}" share/man/man1/vespera.1.gz; do
  grep -qx "\./usr/$file.*" "$work/contents" || fail "the package lacks /usr/$file"
done
grep -qx '\./usr/libexec/xscreensaver/vespera->\.\./\.\./bin/vespera' "$work/contents" \
  || fail "the package's libexec link does not lead to ../../bin/vespera"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt5widgets5 libqt5gui5 libqt5core5a libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library"
done
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1 || fail "lintian reports errors"
echo "lintian: no errors"
