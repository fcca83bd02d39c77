#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the program's, then the Ansible collection's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir="${BUILD_DIR:-build}"
if [ "${VELTRANE_SANITIZE:-0}" = "1" ]; then
  build_dir="${BUILD_DIR:-build-sanitize}"
fi
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
ansible/tests/run.sh "$build_dir/veltool"
