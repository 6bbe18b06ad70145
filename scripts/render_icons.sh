#!/usr/bin/env bash
# Renders the hicolor PNG icons from the hand-drawn SVG (packaging/icons/com.digsite.game.svg).
# Run it after changing the SVG and commit the PNGs: the build installs them as they are, so
# it needs no renderer. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || { echo "render_icons.sh: install librsvg2-bin" >&2; exit 1; }
for size in 16 24 32 48 64 128 256 512; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" com.digsite.game.svg \
        -o "hicolor/${size}x${size}/apps/com.digsite.game.png"
done
