#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrane need, if missing, and
# any further packages named as arguments (the other scripts' own tools).
#   scripts/setup.sh [PACKAGE...]
set -euo pipefail

# libcups2-dev: the print system's client library, for print queues as ports. cups-daemon and cups:
# the tests run a print server of their own, whose raw queue hands the bytes to the socket
# backend, which only the package "cups" ships. libsqlite3-dev: the printer history's database.
# ansible-core: the Ansible collection in ansible/ and its tests (without the recommended full
# "ansible" package of community collections).
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libcups2-dev
          libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation cups-daemon cups
          ansible-core "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
