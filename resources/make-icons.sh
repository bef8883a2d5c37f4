#!/usr/bin/env bash
# Renders the committed PNG and ICO files from tuvocalc.svg (needs ImageMagick). Run by hand after
# changing the picture; the build uses the committed files.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 24 32 48 64 128 256)
for s in "${sizes[@]}"; do
    convert -background none -density 96 tuvocalc.svg -resize "${s}x${s}" "PNG32:icons/tuvocalc-$s.png"
done
pngs=()
for s in "${sizes[@]}"; do pngs+=("icons/tuvocalc-$s.png"); done
convert "${pngs[@]}" tuvocalc.ico

# The window's own icon as bare RGBA pixels: decoding a PNG at start-up makes Qt scan its image
# format plugins first, which costs more than the rest of the window's set-up.
for s in 16 24 32 48; do
    convert "icons/tuvocalc-$s.png" -depth 8 "RGBA:icons/tuvocalc-$s.rgba"
done
