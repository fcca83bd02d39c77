#!/usr/bin/env bash
# Measures Veltrane's start against a bare Qt window program under Xvfb: the time until the first
# window is mapped and the resident memory at that moment, over alternating runs, and prints the
# medians and their ratios. A second yardstick, the same window with one line of text, shows what
# setting up the font system costs any window that has captions.
#
#   scripts/startup-bench.sh [RUNS]     (default 15 runs of each)
#   VELTOOL=/path/to/veltool scripts/startup-bench.sh    measures another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"

scripts/setup.sh xvfb libx11-dev
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DVELTRANE_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool bare_window startup_probe >/dev/null

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A program directory of its own with the sample data, as an installed copy would be: the build's
# own install rules lay it out, whatever parts the program has.
cmake --install "$(dirname "${VELTOOL:-$build_dir/veltool}")" --prefix "$work/install" >/dev/null
ln -s "$work/install/lib/veltrane" "$work/program"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

probe="$build_dir/bench/startup_probe"
# One start of each first: the program looks for its ports once and records them, and the
# system's caches warm up for both.
"$probe" "$work/program/veltool" >/dev/null
"$probe" "$build_dir/bench/bare_window" >/dev/null

: > "$work/bare"; : > "$work/caption"; : > "$work/veltool"
for i in $(seq "$runs"); do
  "$probe" "$build_dir/bench/bare_window" >> "$work/bare"
  "$probe" "$build_dir/bench/bare_window" --caption >> "$work/caption"
  "$probe" "$work/program/veltool" >> "$work/veltool"
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$2" "$work/$1" | median; }
printf 'runs of each: %d\n' "$runs"
printf '%-26s %9s %10s %12s %12s\n' "" "ms" "kB" "time ratio" "memory ratio"
bare_ms=$(column bare 1); bare_kb=$(column bare 2)
for series in bare caption veltool; do
  ms=$(column "$series" 1); kb=$(column "$series" 2)
  case $series in
    bare) label="bare window" ;;
    caption) label="bare window with a caption" ;;
    veltool) label="veltool" ;;
  esac
  awk -v l="$label" -v ms="$ms" -v kb="$kb" -v bms="$bare_ms" -v bkb="$bare_kb" \
    'BEGIN { printf "%-26s %9.1f %10.0f %12.2f %12.2f\n", l, ms, kb, ms / bms, kb / bkb }'
done
cap_ms=$(column caption 1); cap_kb=$(column caption 2); vel_ms=$(column veltool 1); vel_kb=$(column veltool 2)
awk -v a="$vel_ms" -v b="$cap_ms" -v c="$vel_kb" -v d="$cap_kb" \
  'BEGIN { printf "veltool against the window with a caption: time %.2f, memory %.2f\n", a / b, c / d }'
