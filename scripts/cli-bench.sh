#!/usr/bin/env bash
# Measures the command line's start: `veltool preview` against a bare QCoreApplication program that
# prints one line, both started as whole processes (fork, exec, dynamic loading, Qt's set-up, the
# work, exit) in alternating runs, and prints the medians and their ratio. The goal is a ratio of
# at most 1.5.
#
#   scripts/cli-bench.sh [RUNS]     (default 41 runs of each)
#   VELTOOL=/path/to/veltool scripts/cli-bench.sh    measures another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-41}"

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DVELTRANE_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool bare_core_line >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A program directory of its own with the sample data, as an installed copy would be.
mkdir "$work/program"
cp "${VELTOOL:-$build_dir/veltool}" "$work/program/veltool"
cp data/*.VLT data/VLTText.ini "$work/program/"
bare="$build_dir/bench/bare_core_line"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

source scripts/timing.sh

# One start of each first, so the system's caches are warm for both.
"$work/program/veltool" preview >/dev/null
"$bare" >/dev/null

: > "$work/bare"; : > "$work/preview"
for _ in $(seq "$runs"); do
  elapsed "$bare" >> "$work/bare"
  elapsed "$work/program/veltool" preview >> "$work/preview"
done

bare_us=$(median < "$work/bare")
preview_us=$(median < "$work/preview")
printf 'runs of each: %d\n' "$runs"
printf '%-40s %10.1f ms\n' "bare QCoreApplication printing one line" "$(echo "$bare_us / 1000" | bc -l)"
printf '%-40s %10.1f ms\n' "veltool preview" "$(echo "$preview_us / 1000" | bc -l)"
ratio=$(echo "$preview_us / $bare_us" | bc -l)
printf '%-40s %10.2f (goal: at most 1.5)\n' "ratio" "$ratio"
