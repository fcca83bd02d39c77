#!/usr/bin/env bash
# Measures the printer history's commands as whole processes, in a program folder of their own
# whose history holds ROWS rows over PRINTERS printers on the network:
# - `veltool status` for one printer (goal: under 50 ms);
# - `veltool apply --if-changed` to PRINTERS printers that all hold the settings already, with
#   their rows recorded and with --no-record, against one `veltool preview` (goal: at most 1.5
#   times): nothing is opened, the printers are addresses on 127.0.0.1 where nothing listens;
# - `veltool apply` to an output file with and without --no-record: what recording a send adds.
# Runs alternate and the medians are compared.
#
#   scripts/history-commands-bench.sh [RUNS] [ROWS] [PRINTERS]   (default 21 runs, 1000000 rows, 1000 printers)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"
rows="${2:-1000000}"
printers="${3:-1000}"

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DVELTRANE_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool history_fill >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
program="$work/program"
mkdir "$program"
cp "$build_dir/veltool" "$program/veltool"
cp data/*.VLT data/VLTText.ini "$program/"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
source scripts/timing.sh
ms() { echo "$1 / 1000" | bc -l; }

# The history: every printer's last main send carried exactly what an apply would send now.
sha=$( (cd "$program" && ./veltool preview --main --raw) | sha256sum | cut -d' ' -f1)
echo "making a history of $rows rows over $printers printers ..."
"$build_dir/bench/history_fill" "$program/history.sqlite" "$rows" "$printers" "$sha"

ports=()
for i in $(seq 0 $((printers - 1))); do ports+=(--port "tcp://127.0.0.1:$((10000 + i))"); done
veltool=("$program/veltool")
run() { (cd "$program" && "$@"); }

# Each once first, so the caches are warm; the first --if-changed must find every printer unchanged.
run "${veltool[@]}" status --port tcp://127.0.0.1:10000 >/dev/null
unchanged=$(run "${veltool[@]}" apply --if-changed "${ports[@]}" | grep -c ': unchanged since ' || true)
[ "$unchanged" -eq "$printers" ] || { echo "only $unchanged of $printers printers were unchanged" >&2; exit 1; }
run "${veltool[@]}" preview >/dev/null

: > "$work/status"; : > "$work/ifchanged"; : > "$work/lookup"; : > "$work/preview"; : > "$work/record"; : > "$work/norecord"
for _ in $(seq "$runs"); do
  (cd "$program" && elapsed "${veltool[@]}" status --port tcp://127.0.0.1:10000) >> "$work/status"
  (cd "$program" && elapsed "${veltool[@]}" apply --if-changed "${ports[@]}") >> "$work/ifchanged"
  (cd "$program" && elapsed "${veltool[@]}" apply --if-changed --no-record "${ports[@]}") >> "$work/lookup"
  (cd "$program" && elapsed "${veltool[@]}" preview) >> "$work/preview"
  (cd "$program" && elapsed "${veltool[@]}" apply --port "file:$work/out.prn") >> "$work/record"
  (cd "$program" && elapsed "${veltool[@]}" apply --no-record --port "file:$work/out.prn") >> "$work/norecord"
done

status_us=$(median < "$work/status")
ifchanged_us=$(median < "$work/ifchanged")
lookup_us=$(median < "$work/lookup")
preview_us=$(median < "$work/preview")
record_us=$(median < "$work/record")
norecord_us=$(median < "$work/norecord")
printf 'runs of each: %d; history of %d rows over %d printers\n' "$runs" "$rows" "$printers"
printf '%-52s %9.1f ms (goal: under 50)\n' "veltool status, one printer" "$(ms "$status_us")"
printf '%-52s %9.1f ms\n' "veltool apply --if-changed, $printers unchanged printers" "$(ms "$ifchanged_us")"
printf '%-52s %9.1f ms\n' "the same with --no-record (the look-ups alone)" "$(ms "$lookup_us")"
printf '%-52s %9.1f ms\n' "veltool preview" "$(ms "$preview_us")"
printf '%-52s %9.2f (goal: at most 1.5)\n' "ratio" "$(echo "$ifchanged_us / $preview_us" | bc -l)"
printf '%-52s %9.1f ms\n' "veltool apply to a file, recorded" "$(ms "$record_us")"
printf '%-52s %9.1f ms\n' "veltool apply to a file, --no-record" "$(ms "$norecord_us")"
