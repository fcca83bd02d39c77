#!/usr/bin/env bash
# Measures the two ways to the printer history's SQLite: the library itself and Qt SQL's SQLite
# driver. For each: the start of a QCoreApplication program that links it and prints one line,
# against a bare one (the command line must start within 1.5 times the bare one when it does not
# open the history), in alternating runs; a send's record, one row in one transaction, in WAL mode
# with synchronous FULL and NORMAL; and a whole process that opens a history and records one row.
#
#   scripts/history-bench.sh [RUNS] [ROWS]     (default 200 starts of each, 500 rows recorded)
#   TMPDIR=/some/disk scripts/history-bench.sh  records on that disk
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
rows="${2:-500}"

scripts/setup.sh libqt6sql6-sqlite
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DVELTRANE_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target bare_core_line history_probe_sqlite history_probe_qtsql >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bare="$build_dir/bench/bare_core_line"
sqlite="$build_dir/bench/history_probe_sqlite"
qtsql="$build_dir/bench/history_probe_qtsql"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

source scripts/timing.sh
ms() { echo "$1 / 1000" | bc -l; }

# One run of each first, so the system's caches are warm for all.
for program in "$bare" "$sqlite" "$qtsql"; do "$program" >/dev/null; done

: > "$work/bare"; : > "$work/sqlite"; : > "$work/qtsql"
for _ in $(seq "$runs"); do
  elapsed "$bare" >> "$work/bare"
  elapsed "$sqlite" >> "$work/sqlite"
  elapsed "$qtsql" >> "$work/qtsql"
done
bare_us=$(median < "$work/bare")
echo "Start, printing one line ($runs runs of each, medians):"
printf '  %-40s %8.2f ms\n' "bare QCoreApplication" "$(ms "$bare_us")"
for probe in sqlite qtsql; do
  us=$(median < "$work/$probe")
  label="linking the SQLite library"
  [ "$probe" = qtsql ] && label="linking Qt SQL"
  printf '  %-40s %8.2f ms   ratio %.2f (goal: at most 1.5)\n' "$label" "$(ms "$us")" "$(echo "$us / $bare_us" | bc -l)"
done

echo "Recording a send, one row per transaction, WAL ($rows rows):"
for sync in full normal; do
  "$sqlite" "$work/sqlite-$sync.sqlite" "$rows" "$sync" | sed 's/^/  /'
  "$qtsql" "$work/qtsql-$sync.sqlite" "$rows" "$sync" | sed 's/^/  /'
done

echo "A whole process that opens an existing history and records one row, NORMAL ($((runs / 2)) runs, medians):"
: > "$work/sqlite-one"; : > "$work/qtsql-one"
for _ in $(seq "$((runs / 2))"); do
  elapsed "$sqlite" "$work/sqlite-normal.sqlite" 1 normal >> "$work/sqlite-one"
  elapsed "$qtsql" "$work/qtsql-normal.sqlite" 1 normal >> "$work/qtsql-one"
done
printf '  %-40s %8.2f ms\n' "SQLite library" "$(ms "$(median < "$work/sqlite-one")")"
printf '  %-40s %8.2f ms\n' "Qt SQL" "$(ms "$(median < "$work/qtsql-one")")"
