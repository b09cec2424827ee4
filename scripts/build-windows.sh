#!/usr/bin/env bash
# Builds the Windows screen saver, build-windows/Vespera.scr, on a Debian
# machine: installs what it needs (mingw-w64, Wine for the tests, NSIS for
# the installer), reuses or builds the static Qt toolkit for Windows in a
# cache outside the source tree, cross-compiles the program with it, and makes
# the installer and the zip beside it.
#
# The toolkit comes, in this order, from
#   1. the cache, $VESPERA_TOOLKIT_CACHE (default
#      ${XDG_CACHE_HOME:-$HOME/.cache}/vespera/toolkits), when its recorded
#      version and configure line are the ones below;
#   2. ../shared/toolkits/qt-5.15.8-mingw64-static.tar.xz beside the repository
#      (or $VESPERA_TOOLKIT_TARBALL), when its sha256 is the one below;
#   3. Debian's own qtbase source package, configured with the line below
#      (about 80 minutes on two cores).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

qt_version=5.15.8
qt_source_package=qtbase-opensource-src
qt_name=qt-${qt_version}-mingw64-static
qt_tarball_sha256=ace0e7c82bb545eca7b48e08c56e2a43fc1ece9e17935519893eee5a9cf7dae5
# What the toolkit is configured with; a cached toolkit made otherwise is not used.
qt_configure=(-xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
  -opensource -confirm-license -release -static -static-runtime
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-fontconfig
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml)
qt_recipe="Qt ${qt_version} ${qt_configure[*]}"

cache=${VESPERA_TOOLKIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vespera/toolkits}
tarball=${VESPERA_TOOLKIT_TARBALL:-$repo/../shared/toolkits/$qt_name.tar.xz}
toolkit=$cache/$qt_name
build=$repo/build-windows

packages=(cmake make python3 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils
          wine wine64 fonts-wine fonts-dejavu-core nsis zip)
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if (( ${#missing[@]} )); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

recipe_file() { echo "$1/vespera-toolkit.txt"; }
toolkit_fits() {
  [[ -f "$(recipe_file "$1")" && -x "$1/bin/qmake" ]] && [[ "$(cat "$(recipe_file "$1")")" == "$qt_recipe" ]]
}

unpack_shared() {
  [[ -f "$tarball" ]] || return 1
  local sum
  sum=$(sha256sum "$tarball" | cut -d' ' -f1)
  if [[ "$sum" != "$qt_tarball_sha256" ]]; then
    echo "build-windows: $tarball has sha256 $sum, not the toolkit's $qt_tarball_sha256; not used" >&2
    return 1
  fi
  local unpack
  unpack=$(mktemp -d "$cache/unpack.XXXXXX")
  tar -xJf "$tarball" -C "$unpack"
  # The archive's own version must be the one configured above.
  if ! grep -qx "QT_VERSION = $qt_version" "$unpack/$qt_name/mkspecs/qconfig.pri"; then
    echo "build-windows: $tarball holds another Qt version; not used" >&2
    rm -rf "$unpack"
    return 1
  fi
  echo "$qt_recipe" > "$(recipe_file "$unpack/$qt_name")"
  rm -rf "$toolkit"
  mv "$unpack/$qt_name" "$toolkit"
  rmdir "$unpack"
}

# Debian's qtbase source for the release this machine runs, fetched with a
# private sources list so that the machine's apt configuration stays as it is.
build_from_source() {
  local work codename
  work=$(mktemp -d "$cache/source.XXXXXX")
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$work/apt/lists/partial" "$work/apt/sources.list.d"
  # The machine's own Debian mirror, where it names one.
  local mirror
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
           | grep -oE 'https?://[^ ]+/debian/?( |$)' | grep -v security | head -n1 | tr -d ' ')
  mirror=${mirror:-http://deb.debian.org/debian}
  printf 'deb-src %s %s main\ndeb-src %s %s-updates main\n' "$mirror" "$codename" "$mirror" "$codename" \
    > "$work/apt/sources.list"
  local apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
             -o "Dir::State::Lists=$work/apt/lists")
  # dpkg-source for the source, Wine's headers for the missing Wintab header.
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends dpkg-dev libwine-dev >/dev/null
  "${sudo[@]}" apt-get "${apt[@]}" update -qq
  (cd "$work" && apt-get "${apt[@]}" source --download-only "$qt_source_package")
  (cd "$work" && dpkg-source -x ./*.dsc src >/dev/null)
  grep -q "^$qt_version" <(cd "$work" && dpkg-parsechangelog -l src/debian/changelog -S Version) || {
    echo "build-windows: Debian's $qt_source_package is not Qt $qt_version" >&2; exit 1; }
  # The source has no src/3rdparty/wintab; Wine's headers stand in for it.
  local wintab=$work/src/src/3rdparty/wintab
  mkdir -p "$wintab"
  cp "$(dpkg -L libwine-dev | grep '/wintab\.h$' | head -n1)" "$wintab/wine_wintab.h"
  cp "$(dpkg -L libwine-dev | grep '/pktdef\.h$' | head -n1)" "$wintab/pktdef.h"
  cp "$repo/scripts/wintab-shim.h" "$wintab/wintab.h"
  mkdir -p "$work/build"
  (cd "$work/build" && nice ../src/configure -prefix "$work/$qt_name" "${qt_configure[@]}" && nice make -j"$(nproc)" \
     && make install) > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
  echo "$qt_recipe" > "$(recipe_file "$work/$qt_name")"
  rm -rf "$toolkit"
  mv "$work/$qt_name" "$toolkit"
  rm -rf "$work"
}

mkdir -p "$cache"
if toolkit_fits "$toolkit"; then
  echo "build-windows: toolkit from $toolkit"
elif unpack_shared; then
  echo "build-windows: toolkit from $tarball"
else
  echo "build-windows: building the toolkit from Debian's $qt_source_package (about 80 minutes on two cores)"
  start=$(date +%s)
  build_from_source
  echo "build-windows: toolkit built in $(( ($(date +%s) - start) / 60 )) minutes"
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$toolkit" \
      -DQt5_DIR="$toolkit/lib/cmake/Qt5" -DCMAKE_BUILD_TYPE=Release -DVESPERA_BUILD_TESTS=OFF -DVESPERA_BUILD_BENCH=OFF -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build "$build" --parallel "$(nproc)"
cmake --build "$build" --target windows-installer
echo "build-windows: $build/Vespera.scr"
