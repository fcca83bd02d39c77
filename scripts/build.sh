#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR). VELTRANE_SANITIZE=1 builds with ASan/UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
extra=()
if [ "${VELTRANE_SANITIZE:-0}" = "1" ]; then
  extra+=(-DVELTRANE_SANITIZE=ON)
  build_dir="${BUILD_DIR:-build-sanitize}"
fi
cmake -S . -B "$build_dir" "${extra[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
