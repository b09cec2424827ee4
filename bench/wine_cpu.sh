#!/usr/bin/env bash
# CPU benchmark of the Windows program under Wine beside the Linux program:
# runs `Vespera.scr /s` in a private Wine prefix on a private 1920x1080 Xvfb for
# the date-and-time and the watch face, lets it settle, then measures the CPU
# time of the program, the prefix's wineserver and the X server over a fixed
# time; then the same faces with the Linux `vespera /s` (program and X server),
# as bench/cpu.sh measures them. Prints cores (CPU seconds per second) as a
# Markdown table. A benchmark, not a test: run it on a quiet machine.
#
#   bench/wine_cpu.sh [WINDOWS_BUILD] [LINUX_BUILD] [SECONDS] [WARMUP_SECONDS]
#
# Defaults: build-windows (scripts/build-windows.sh), build, 8 s, 3 s. Neither
# your settings nor your Wine prefix are touched.
set -euo pipefail

windows=${1:-build-windows}
linux=${2:-build}
seconds=${3:-8}
warmup=${4:-3}
scr=$(realpath "$windows/Vespera.scr")
vespera=$linux/vespera
for program in "$scr" "$vespera" Xvfb wine wineserver; do
  command -v "$program" >/dev/null || [[ -x $program ]] || { echo "wine_cpu.sh: $program not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vespera-winecpu-XXXXXX)
xvfb=""
saver=""
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME=$work/home
mkdir -p "$HOME"
cleanup() {
  [[ -n $saver ]] && kill "$saver" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display <"$fifo" || { echo "wine_cpu.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

# The prefix as the tests make it: TrueType faces, unmanaged windows.
wineboot --init >/dev/null 2>&1
cp /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'DejaVu Serif' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The prefix's own wineserver (others may run on the machine).
prefix_server() {
  local pid
  for pid in $(pgrep -x 'wineserver|wineserver64'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then echo "$pid"; fi
  done
}

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure NAME PIDS...: cores each of the processes uses over the measured time, and their sum.
measure() {
  local name=$1
  shift
  sleep "$warmup"
  local before=() after=() pid
  for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$seconds"
  for pid in "$@"; do after+=("$(cpu_ticks "$pid")"); done
  local line="| $name" total=0 i used
  for i in "${!before[@]}"; do
    used=$((after[i] - before[i]))
    total=$((total + used))
    line+=$(awk -v u="$used" -v t="$ticks" -v d="$seconds" 'BEGIN { printf " | %.3f", u / t / d }')
  done
  (( $# == 2 )) && line+=" | -"
  line+=$(awk -v u="$total" -v t="$ticks" -v d="$seconds" 'BEGIN { printf " | %.3f |", u / t / d }')
  echo "$line"
}

echo "| what runs | program | X server | wineserver | total |"
echo "|---|---|---|---|---|"
for face in "4 DateTime" "7 Watch"; do
  wine reg add 'HKCU\Software\Vespera' /v Mode /t REG_DWORD /d "${face%% *}" /f >/dev/null 2>&1
  wine "$scr" /s >/dev/null 2>&1 &
  saver=$!
  sleep 1
  server=$(prefix_server | head -n1)
  [[ -n $server ]] || { echo "wine_cpu.sh: the prefix's wineserver was not found" >&2; exit 1; }
  measure "Vespera.scr /s under Wine, ${face#* }" "$saver" "$xvfb" "$server"
  kill "$saver"; wait "$saver" 2>/dev/null || true; saver=""
done
for face in "4 DateTime" "7 Watch"; do
  mkdir -p "$work/linux"
  printf '[General]\nMode=%s\n' "${face%% *}" >"$work/linux/vespera.conf"
  XDG_CONFIG_HOME=$work/linux XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb "$vespera" /s >/dev/null 2>&1 &
  saver=$!
  measure "vespera /s on Linux, ${face#* }" "$saver" "$xvfb"
  kill "$saver"; wait "$saver" 2>/dev/null || true; saver=""
done
