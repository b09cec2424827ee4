#!/usr/bin/env bash
# CPU benchmark of the running screen saver: runs `vespera /s` on a private
# Xvfb for each face (and the default face over a picture in each layout) at
# 1920x1080 and 3840x2160, and `xclock -update 1` beside it as the plain
# ticking clock to beat, lets each settle, then measures the CPU time the
# program and the X server use over a fixed time. Prints cores (CPU seconds per
# second) as a Markdown table, then the time from exec to the first frame on
# screen. Where sway is installed, the faces then run on a private headless
# sway with one output, beside sway alone: a compositor wakes by itself for
# each of its output's frames, so what the clock adds is the total less sway's
# own. A benchmark, not a test: run it on a quiet machine.
#
#   bench/cpu.sh [BUILD_DIR] [SECONDS] [WARMUP_SECONDS] [ROUNDS]
#
# Each case runs ROUNDS times (default 1) on a fresh server, and the round of the
# median total is shown: a program that wakes once a second costs so little that
# one run on a busy machine can be off by half. "resident MB" is what the program
# holds at the end, between frames; "peak MB" the most it held.
# BUILD_DIR must hold vespera, bench/vespera_bench (the face list comes from
# the benchmark, which takes it from the program's face table) and
# bench/vespera_firstframe. Defaults: build-bench, 30 s, 125 s. The warm-up is
# what a running clock takes to reach what it costs from then on: it keeps the
# pixels of the regions its seconds change the second time it draws them, a
# minute after the first, and copies them from the third minute on. xclock, the
# plain Qt widget and sway alone start measuring after 3 s. The whole run takes
# about an hour and a half; bench/cpu_side_by_side.sh compares two builds in
# minutes. Your own settings are never read: each run has a settings file of
# its own in a temporary directory.
set -euo pipefail

build=${1:-build-bench}
seconds=${2:-30}
warmup=${3:-125}
rounds=${4:-1}
vespera=$build/vespera
bench=$build/bench/vespera_bench
firstframe=$build/bench/vespera_firstframe
plainclock=$build/bench/vespera_plainclock
for program in "$vespera" "$bench" "$firstframe" "$plainclock" Xvfb xclock python3; do
  command -v "$program" >/dev/null || { echo "cpu.sh: $program not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vespera-cpu-XXXXXX)
xvfb=""
saver=""
session=x11
runtime=""
cleanup() {
  [[ -n $saver ]] && kill "$saver" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  [[ -n $runtime ]] && rm -rf "$runtime"
  return 0
}
trap cleanup EXIT

# "0 Abacus", "1 Bar", ... as the frame benchmark names its face cases.
mapfile -t faces < <(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_list_tests=true \
  --benchmark_filter='^Face/.*/1920x1080$' | sed -E 's|^Face/([0-9]+)-([^/]+)/.*|\1 \2|')

# A photo-like picture: gradients with grain, so that it decodes as a photograph does.
python3 - "$work/picture.png" <<'PY'
import random, struct, sys, zlib
w, h = 1920, 1080
random.seed(20240229)
rows = bytearray()
for y in range(h):
    rows.append(0)
    for x in range(w):
        g = random.randint(-9, 9)
        rows += bytes((max(0, min(255, 60 + 120 * y // h + g)), max(0, min(255, 110 + 100 * x // w + g)), 200))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(bytes(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY

# Time on a processor in microseconds, every thread of the process: the
# kernel's exact count, where the clock-tick figures of /proc/PID/stat are
# samples too coarse for a program that wakes once a second.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }

# Starts a private Xvfb of the size with a black root: startServer SIZE; sets xvfb and display.
display=""
startServer() {
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  local fifo=$work/displayfd
  rm -f "$fifo"; mkfifo "$fifo"
  Xvfb -displayfd 3 -br -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 20 display <"$fifo" || { echo "cpu.sh: Xvfb did not start" >&2; exit 1; }
  display=:$display
}

# Starts a private headless sway with one output of the size, as the
# unprivileged user nobody under root (sway refuses root): startSway SIZE; sets
# xvfb (the compositor's process) and display (its socket's path).
startSway() {
  # Its own directory, outside the work directory that only this user may enter.
  [[ -n $runtime ]] && rm -rf "$runtime"
  runtime=$(mktemp -d /tmp/vespera-sway-XXXXXX)
  printf 'xwayland disable\noutput HEADLESS-1 mode %s position 0 0\n' "$1" >"$runtime/config"
  local as=()
  if [[ $(id -u) == 0 ]]; then
    chown -R nobody:nogroup "$runtime"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  # setpriv and env each become the next program: the process started is sway's.
  "${as[@]}" env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$runtime/config" >/dev/null 2>&1 &
  xvfb=$!
  local tries
  for ((tries = 0; tries < 100; ++tries)); do
    display=$(find "$runtime" -maxdepth 1 -name 'wayland-[0-9]' -type s | head -n 1)
    [[ -n $display ]] && return
    sleep 0.1
  done
  echo "cpu.sh: sway did not start" >&2; exit 1
}

# Writes the settings lines into a fresh home: settingsHome SETTINGS-LINES...
settingsHome() {
  local home=$work/home
  rm -rf "$home"
  mkdir -p "$home/.config"
  printf '[General]\n' >"$home/.config/vespera.conf"
  printf '%s\n' "$@" >>"$home/.config/vespera.conf"
}

# Runs one case once: measureOnce SIZE NAME SETTINGS-LINES...; sets result to
# "PROGRAM_US SERVER_US RESIDENT_MB PEAK_MB", on Xvfb or, with session=wayland,
# on sway (a NAME starting with "sway" runs nothing beside it). A NAME starting with
# "xclock" runs xclock -update 1 instead, in its own small window or, as
# "xclock -update 1, full screen", over the whole screen as the saver is; one
# starting with "plain Qt" runs vespera_plainclock, a full-screen Qt widget
# that draws two digits a second: the toolkit's own cost of a ticking clock.
measureOnce() {
  local size=$1 name=$2
  shift 2
  settingsHome "$@"
  local home=$work/home
  if [[ $session == wayland ]]; then
    startSway "$size"
    if [[ $name == sway* ]]; then
      sleep 86400 &
    else
      HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=$display \
        XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland DISPLAY= "$vespera" /s >/dev/null 2>&1 &
    fi
  else
    startServer "$size"
    if [[ $name == "xclock -update 1, full screen" ]]; then
      DISPLAY=$display xclock -update 1 -geometry "$size+0+0" >/dev/null 2>&1 &
    elif [[ $name == xclock* ]]; then
      DISPLAY=$display xclock -update 1 >/dev/null 2>&1 &
    elif [[ $name == "plain Qt"* ]]; then
      DISPLAY=$display QT_QPA_PLATFORM=xcb "$plainclock" >/dev/null 2>&1 &
    else
      HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$work DISPLAY=$display QT_QPA_PLATFORM=xcb \
        "$vespera" /s >/dev/null 2>&1 &
    fi
  fi
  saver=$!
  if [[ $name == xclock* || $name == "plain Qt"* || $name == sway* ]]; then
    sleep 3
  else
    sleep "$warmup"
  fi
  local p0 x0 p1 x1
  p0=$(cpu_us "$saver"); x0=$(cpu_us "$xvfb")
  sleep "$seconds"
  p1=$(cpu_us "$saver"); x1=$(cpu_us "$xvfb")
  local memory
  memory=$(awk '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } END { printf "%.1f %.0f", r / 1024, h / 1024 }' \
    "/proc/$saver/status")
  kill "$saver"; wait "$saver" 2>/dev/null || true; saver=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
  result="$((p1 - p0)) $((x1 - x0)) $memory"
}

# Runs one case ROUNDS times and prints the row of the round of median total:
# measure SIZE NAME SETTINGS-LINES...; see measureOnce for the names.
measure() {
  local size=$1 name=$2 round rows=""
  for ((round = 0; round < rounds; ++round)); do
    measureOnce "$@"
    rows+=$result$'\n'
  done
  printf '%s' "$rows" | awk '{ print $1 + $2, $0 }' | sort -n -k1,1 | cut -d" " -f2- \
    | awk -v n="$name" -v s="$size" -v t=1000000 -v d="$seconds" -v rounds="$rounds" \
      'NR == int((rounds + 1) / 2) {
         printf "| %s | %s | %.4f | %.4f | %.4f | %s | %s |\n", s, n, $1 / t / d, $2 / t / d, ($1 + $2) / t / d, $3, $4
       }'
}

echo "| screen | what runs | program | X server | total | resident MB | peak MB |"
echo "|---|---|---|---|---|---|---|"
for size in 1920x1080 3840x2160; do
  measure "$size" "xclock -update 1"
  measure "$size" "xclock -update 1, full screen"
  measure "$size" "plain Qt widget, two digits a second"
  for face in "${faces[@]}"; do
    measure "$size" "vespera /s, ${face#* }" "Mode=${face%% *}"
  done
  for layout in "0 Fit" "1 Full" "2 Mosaic"; do
    measure "$size" "vespera /s, DateTime over a picture, ${layout#* }" \
      "FilenameImage=$work/picture.png" "ImageMode=${layout%% *}"
  done
  measure "$size" "vespera /s, Time without seconds" "Mode=6" "TimeFormat=hh:mm"
  # Screen care moves the face at most once a minute: these stay with the two above.
  measure "$size" "vespera /s, Date with Drift" "Mode=3" "Drift=true"
  measure "$size" "vespera /s, Time without seconds, with Drift" "Mode=6" "TimeFormat=hh:mm" "Drift=true"
done

# The same faces as a native Wayland client, on one output of the size.
if command -v sway >/dev/null; then
  session=wayland
  echo
  echo "| output | what runs | program | compositor | total | resident MB | peak MB |"
  echo "|---|---|---|---|---|---|---|"
  measure 1920x1080 "sway alone"
  for face in "${faces[@]}"; do
    measure 1920x1080 "vespera /s, ${face#* }" "Mode=${face%% *}"
  done
  session=x11
else
  echo
  echo "(sway is not installed: no Wayland figures)"
fi

# From exec to the first frame on screen, default settings, 1920x1080.
settingsHome
startServer 1920x1080
echo
echo "First frame of vespera /s at 1920x1080:"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work DISPLAY=$display QT_QPA_PLATFORM=xcb \
  "$firstframe" "$vespera" 10
kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
