#!/usr/bin/env bash
# Times a run of the Ansible collection that changes nothing: veltrane.printers.settings over three
# workstations on this machine whose printers (listeners on 127.0.0.1) already hold the settings,
# against the same play with `ansible.builtin.command: "true"` in the module's place.
#
#   scripts/ansible-bench.sh [PRINTERS] [RUNS]     (default 10 printers a workstation, 5 runs of each)
#   VELTOOL=/path/to/veltool scripts/ansible-bench.sh    measures another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
printers="${1:-10}"
runs="${2:-5}"

scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ANSIBLE_HOME="$work/ansible-home"
ansible-galaxy collection build ansible --output-path "$work/dist" >/dev/null
ANSIBLE_COLLECTIONS_PATH="$work/installed" \
  ansible-galaxy collection install "$work"/dist/veltrane-printers-*.tar.gz -p "$work/installed" >/dev/null

FLEET_VELTOOL="$(realpath "${VELTOOL:-$build_dir/veltool}")" FLEET_COLLECTIONS="$work/installed" \
  /usr/bin/python3 ansible/bench/fleet_bench.py "$printers" "$runs"
