#!/usr/bin/env bash
# Renders the program's icon (data/icons/hicolor/scalable/apps/skyvane.svg) into the PNG sizes
# installed beside it. Run after changing the SVG; needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
icons=$(dirname "$0")/../data/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/skyvane.svg" -o "$icons/${size}x${size}/apps/skyvane.png"
done
