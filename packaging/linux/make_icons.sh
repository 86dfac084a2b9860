#!/usr/bin/env bash
# Lays out the hicolor icons of the desktop entry again from assets/kestrova.png
# (256 px, so nothing above it). Needs ImageMagick; the results are committed
# so the build needs no image tool.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
for size in 16 22 24 32 48 64 128 256; do
  dir="$ROOT/packaging/linux/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  /usr/bin/convert "$ROOT/assets/kestrova.png" -filter Lanczos -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "PNG32:$dir/varzano.png"
done
