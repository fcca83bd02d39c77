#!/usr/bin/env bash
# Builds the Debian package: a release build in build-package/ (or $BUILD_DIR), the desktop entry
# checked with desktop-file-validate, cpack -G DEB, and the package's control data shown. Installs
# the Debian packages this needs (desktop-file-utils, dpkg-dev, file) if they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh desktop-file-utils dpkg-dev file

desktop-file-validate data/veltrane.desktop

build_dir="${BUILD_DIR:-build-package}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BENCHMARKS=OFF -DVELTRANE_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool
(cd "$build_dir" && cpack -G DEB)

package="$(ls -t "$build_dir"/veltrane_*.deb | head -n1)"
dpkg-deb -I "$package"
# The dependencies come from the libraries the program links: Qt's must be among them.
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' || { echo "no Qt dependency in $package" >&2; exit 1; }
echo "Package: $package"
