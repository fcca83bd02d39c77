#!/usr/bin/env bash
# Renders the program's icon, data/icons/veltrane.svg, to the PNG sizes that the desktop's icon
# theme and the windows use (data/icons/veltrane-<size>.png). The PNGs are committed, so building
# never needs this; run it after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends librsvg2-bin >/dev/null
fi

for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
    --output "data/icons/veltrane-$size.png" data/icons/veltrane.svg
done
echo "Rendered data/icons/veltrane-{16,32,48,64,128,256}.png"
