#!/usr/bin/env bash
# Measures one `veltool apply` to many printers on the network against the same command to one:
# the printers are listeners on 127.0.0.1 of the benchmark's own, each of which must receive
# exactly the bytes `veltool preview --raw` shows. Runs alternate and the medians are compared.
#
#   scripts/network-bench.sh [PRINTERS] [RUNS]     (default 50 printers, 7 runs of each)
#   VELTOOL=/path/to/veltool scripts/network-bench.sh    measures another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
printers="${1:-50}"
runs="${2:-7}"

scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DVELTRANE_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool network_provision_bench >/dev/null
bench="$build_dir/bench/network_provision_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A program directory of its own with the sample data; its state is kept beside it.
program="$work/program"
mkdir "$program"
cp "${VELTOOL:-$build_dir/veltool}" "$program/veltool"
cp data/*.VLT data/VLTText.ini "$program/"

command=(apply --main --no-record)
(cd "$program" && ./veltool preview --main --raw) > "$work/expected"
echo "each printer must receive $(wc -c < "$work/expected") bytes: veltool ${command[*]} --port tcp://127.0.0.1:PORT ..."

# One run of each first, so that both find the system's caches warm.
"$bench" "$program" 1 "$work/expected" -- "${command[@]}" >/dev/null
"$bench" "$program" "$printers" "$work/expected" -- "${command[@]}" >/dev/null

: > "$work/one"; : > "$work/many"
for _ in $(seq "$runs"); do
  "$bench" "$program" 1 "$work/expected" -- "${command[@]}" >> "$work/one"
  "$bench" "$program" "$printers" "$work/expected" -- "${command[@]}" >> "$work/many"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
one="$(median "$work/one")"
many="$(median "$work/many")"
echo "1 printer:  median ${one} ms   (runs: $(tr '\n' ' ' < "$work/one"))"
echo "$printers printers: median ${many} ms   (runs: $(tr '\n' ' ' < "$work/many"))"
awk -v a="$many" -v b="$one" -v n="$printers" 'BEGIN { printf "%d printers take %.2f times as long as one (goal: at most 3)\n", n, a / b }'
