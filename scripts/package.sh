#!/usr/bin/env bash
# Builds the Debian package: a release build in build-package/ (or $BUILD_DIR), the desktop entry
# checked with desktop-file-validate, cpack -G DEB, the package's control data and file list shown,
# and the package checked with lintian, whose report is kept in <build dir>/lintian.txt. Fails when
# lintian reports an error. Installs the Debian packages this needs (desktop-file-utils, dpkg-dev,
# file, lintian) if they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh desktop-file-utils dpkg-dev file lintian

desktop-file-validate data/veltrane.desktop

build_dir="${BUILD_DIR:-build-package}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BENCHMARKS=OFF -DVELTRANE_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target veltool
rm -f "$build_dir"/veltrane_*.deb
(cd "$build_dir" && cpack -G DEB)

package="$(ls "$build_dir"/veltrane_*.deb)"
dpkg-deb -I "$package"
dpkg-deb -c "$package"
# The dependencies come from the libraries the program links: Qt's must be among them.
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' || { echo "no Qt dependency in $package" >&2; exit 1; }

# Run as root, lintian warns that it should not be; --allow-root keeps that out of the report.
lintian_status=0
lintian --display-info --allow-root "$package" >"$build_dir/lintian.txt" 2>&1 || lintian_status=$?
cat "$build_dir/lintian.txt"
if [ "$lintian_status" -ne 0 ]; then
  echo "lintian found errors in $package (report: $build_dir/lintian.txt)" >&2
  exit 1
fi
echo "Package: $package (lintian: no errors; report: $build_dir/lintian.txt)"
