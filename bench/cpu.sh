#!/usr/bin/env bash
# CPU benchmark of the running screen saver: runs `vespera /s` on a private
# Xvfb for each face (and the default face over a picture in each layout) at
# 1920x1080 and 3840x2160, lets it settle, then measures the CPU time the
# program and the X server use over a fixed time. Prints cores (CPU seconds per
# second) as a Markdown table. A benchmark, not a test: run it on a quiet machine.
#
#   bench/cpu.sh [BUILD_DIR] [SECONDS] [WARMUP_SECONDS]
#
# BUILD_DIR must hold vespera and bench/vespera_bench (the face list comes from
# the benchmark, which takes it from the program's face table). Defaults:
# build-bench, 8 s, 3 s. Your own settings are never read: each run has a
# settings file of its own in a temporary directory.
set -euo pipefail

build=${1:-build-bench}
seconds=${2:-8}
warmup=${3:-3}
vespera=$build/vespera
bench=$build/bench/vespera_bench
for program in "$vespera" "$bench" Xvfb python3; do
  command -v "$program" >/dev/null || { echo "cpu.sh: $program not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vespera-cpu-XXXXXX)
xvfb=""
saver=""
cleanup() {
  [[ -n $saver ]] && kill "$saver" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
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

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Runs one case: measure SIZE NAME SETTINGS-LINES...
measure() {
  local size=$1 name=$2
  shift 2
  local home=$work/home
  rm -rf "$home"
  mkdir -p "$home/.config"
  printf '[General]\n' >"$home/.config/vespera.conf"
  printf '%s\n' "$@" >>"$home/.config/vespera.conf"
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  local fifo=$work/displayfd
  rm -f "$fifo"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  local display
  read -r -t 20 display <"$fifo" || { echo "cpu.sh: Xvfb did not start" >&2; exit 1; }
  display=:$display
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$work DISPLAY=$display QT_QPA_PLATFORM=xcb \
    "$vespera" /s >/dev/null 2>&1 &
  saver=$!
  sleep "$warmup"
  local p0 x0 p1 x1
  p0=$(cpu_ticks "$saver"); x0=$(cpu_ticks "$xvfb")
  sleep "$seconds"
  p1=$(cpu_ticks "$saver"); x1=$(cpu_ticks "$xvfb")
  kill "$saver"; wait "$saver" 2>/dev/null || true; saver=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
  awk -v n="$name" -v s="$size" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$ticks" -v d="$seconds" \
    'BEGIN { printf "| %s | %s | %.3f | %.3f | %.3f |\n", s, n, p / t / d, x / t / d, (p + x) / t / d }'
}

echo "| screen | what runs | program | X server | total |"
echo "|---|---|---|---|---|"
for size in 1920x1080 3840x2160; do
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
