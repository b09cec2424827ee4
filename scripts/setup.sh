#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Vespera needs on a
# Debian or Ubuntu machine, then configures and builds into build/.
set -euo pipefail

cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools qt5-image-formats-plugins
          libqt5svg5 libx11-dev libxcb1-dev fonts-dejavu-core libbenchmark-dev
          qtbase5-private-dev libwayland-dev qtwayland5 libxcb-randr0-dev libxcb-xinerama0-dev libxcb-shm0-dev)
# Packages that not every release has: installed where the package lists know them.
optional=()
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xserver-xephyr xdotool x11-utils xauth libxfixes-dev zlib1g-dev libjpeg-dev
             clang                                          # the sanitizer and fuzz build
             xscreensaver xsecurelock                       # the real screen-saver hosts
             sway grim wtype                                # a headless Wayland compositor
             xserver-xorg-core xserver-xorg-video-dummy     # Xorg whose outputs change at run time
             x11-xserver-utils imagemagick                  # xrandr to change them, import to look
             dpkg-dev lintian desktop-file-utils man-db     # the .deb and its checks
             wine wine64 fonts-wine binutils-mingw-w64-x86-64)  # the Windows program's tests
  # The sanitizer and libFuzzer runtimes: a package of their own since Debian 12
  # and Ubuntu 24.04, part of clang's own packages before.
  optional+=(libclang-rt-dev)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
missingOptional=()
for package in "${optional[@]}"; do
  installed "$package" || missingOptional+=("$package")
done

if (( ${#missing[@]} + ${#missingOptional[@]} )); then
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  for package in "${missingOptional[@]}"; do
    if apt-cache show "$package" >/dev/null 2>&1; then missing+=("$package"); fi
  done
  if (( ${#missing[@]} )); then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

configure=()
if [[ "${1:-}" == "--test" ]]; then
  # The Wine tests run the program scripts/build-windows.sh builds there.
  configure+=("-DVESPERA_WINDOWS_BUILD_DIR=$PWD/build-windows")
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${configure[@]}"
cmake --build build --parallel "$(nproc)"
