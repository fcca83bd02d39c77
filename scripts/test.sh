#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir="${BUILD_DIR:-build}"
[ "${VELTRANE_SANITIZE:-0}" = "1" ] && build_dir="${BUILD_DIR:-build-sanitize}"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
