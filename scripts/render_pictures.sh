#!/usr/bin/env bash
# Renders the pictures drawn as SVG in art/ into content/pictures/ (the main menu's campaign
# pictures). Run it after changing a drawing and commit the PNGs: the game loads them as they
# are. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "render_pictures.sh: install librsvg2-bin" >&2; exit 1; }
for svg in art/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert -w 256 -h 256 "$svg" -o "content/pictures/$name.png"
done
