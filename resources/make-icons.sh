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
# Sizes above 48 px as PNG inside the .ico, as Windows reads them since Vista: their bitmaps were
# nearly all of the program's resources. 16 to 48 px stay bitmaps, for everything that reads
# icons older ways. Only the chunks that carry pixels are kept.
python3 - tuvocalc.ico <<'PY'
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
count = struct.unpack_from('<H', data, 4)[0]
images = []
for i in range(count):
    width, height, colours, _, planes, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
    image = data[offset:offset + size]
    if (width or 256) > 48:
        png = open('icons/tuvocalc-%d.png' % (width or 256), 'rb').read()
        image, at = png[:8], 8
        while at < len(png):
            length, kind = struct.unpack_from('>I4s', png, at)
            if kind in (b'IHDR', b'PLTE', b'tRNS', b'IDAT', b'IEND'):
                image += png[at:at + 12 + length]
            at += 12 + length
    images.append((width, height, colours, planes, bits, image))
out = struct.pack('<HHH', 0, 1, count)
offset = 6 + 16 * count
for width, height, colours, planes, bits, image in images:
    out += struct.pack('<BBBBHHII', width, height, colours, 0, planes, bits, len(image), offset)
    offset += len(image)
out += b''.join(image for *_, image in images)
open(path, 'wb').write(out)
PY

# The window's own icon as bare RGBA pixels: decoding a PNG at start-up makes Qt scan its image
# format plugins first, which costs more than the rest of the window's set-up.
for s in 16 24 32 48; do
    convert "icons/tuvocalc-$s.png" -depth 8 "RGBA:icons/tuvocalc-$s.rgba"
done
