#!/usr/bin/env bash
# CPU benchmark of two builds of the running screen saver side by side, with
# xclock beside them: for each screen size, every face of both builds and
# `xclock -update 1` (in its own small window and over the whole screen) run at
# once, each on a private Xvfb of its own, so that whatever else the machine
# does weighs on all of them alike. After the warm-up, the CPU time each
# program and its X server use over the same seconds is measured. Prints
# cores (CPU seconds per second) as a Markdown table, to five places: a clock
# that wakes once a second costs a few ten-thousandths. A benchmark, not a test:
# run it on a quiet machine.
#
#   bench/cpu_side_by_side.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [SECONDS] [WARMUP_SECONDS]
#
# Defaults: 60 s, measured from 125 s after the start: a running clock keeps
# the pixels of the regions its seconds change the second time it draws them,
# and copies them from the third minute on, which is what it costs from then
# on. Each build directory must hold vespera; AFTER_BUILD_DIR also
# bench/vespera_bench, which lists the faces. Your own settings are never read.
set -euo pipefail

before=${1:?before build directory}
after=${2:?after build directory}
seconds=${3:-60}
warmup=${4:-125}
bench=$after/bench/vespera_bench
for program in "$before/vespera" "$after/vespera" "$bench" Xvfb xclock; do
  command -v "$program" >/dev/null || { echo "cpu_side_by_side.sh: $program not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vespera-side-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

mapfile -t faces < <(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$bench" --benchmark_list_tests=true \
  --benchmark_filter='^Face/.*/1920x1080$' | sed -E 's|^Face/([0-9]+)-([^/]+)/.*|\1 \2|')

# Time on a processor in microseconds, every thread of the process (the kernel's exact count).
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }

# Starts a private Xvfb of the size: startServer SIZE NAME; sets server and display.
server=""
display=""
startServer() {
  local fifo=$work/$2.displayfd
  rm -f "$fifo"; mkfifo "$fifo"
  Xvfb -displayfd 3 -br -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  server=$!
  pids+=("$server")
  read -r -t 20 display <"$fifo" || { echo "cpu_side_by_side.sh: Xvfb did not start" >&2; exit 1; }
  display=:$display
}

# One case: startCase SIZE NAME PROGRAM...; PROGRAM "xclock" or "xclock-full" or a build directory and a Mode.
names=()
clients=()
servers=()
startCase() {
  local size=$1 name=$2 kind=$3
  startServer "$size" "${#names[@]}"
  local home=$work/home${#names[@]}
  rm -rf "$home"
  mkdir -p "$home/.config" "$home/runtime"
  chmod 700 "$home/runtime"
  if [[ $kind == xclock ]]; then
    DISPLAY=$display xclock -update 1 >/dev/null 2>&1 &
  elif [[ $kind == xclock-full ]]; then
    DISPLAY=$display xclock -update 1 -geometry "$size+0+0" >/dev/null 2>&1 &
  else
    printf '[General]\nMode=%s\n' "$4" >"$home/.config/vespera.conf"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/runtime DISPLAY=$display QT_QPA_PLATFORM=xcb \
      "$kind/vespera" /s >/dev/null 2>&1 &
  fi
  pids+=("$!")
  names+=("$name")
  clients+=("$!")
  servers+=("$server")
}

echo "| screen | what runs | program | X server | total | resident MB |"
echo "|---|---|---|---|---|---|"
for size in 1920x1080 3840x2160; do
  names=(); clients=(); servers=()
  startCase "$size" "xclock -update 1" xclock
  startCase "$size" "xclock -update 1, full screen" xclock-full
  for face in "${faces[@]}"; do
    startCase "$size" "before: ${face#* }" "$before" "${face%% *}"
    startCase "$size" "after: ${face#* }" "$after" "${face%% *}"
  done
  sleep "$warmup"
  declare -a p0 x0
  for i in "${!names[@]}"; do p0[i]=$(cpu_us "${clients[i]}"); x0[i]=$(cpu_us "${servers[i]}"); done
  sleep "$seconds"
  for i in "${!names[@]}"; do
    p1=$(cpu_us "${clients[i]}"); x1=$(cpu_us "${servers[i]}")
    resident=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/${clients[i]}/status")
    awk -v s="$size" -v n="${names[i]}" -v p=$((p1 - p0[i])) -v x=$((x1 - x0[i])) -v d="$seconds" -v r="$resident" \
      'BEGIN { printf "| %s | %s | %.5f | %.5f | %.5f | %s |\n", s, n, p / 1e6 / d, x / 1e6 / d, (p + x) / 1e6 / d, r }'
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
done
