#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the hicolor PNG icons and the Windows icon (packaging/windows/
# petcalc.ico) from ui/petcalc.svg. Run by hand after the SVG changes, and
# commit the result: the build then needs no SVG renderer.
# Needs rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "${size}x${size}/petcalc.png" ../../ui/petcalc.svg
done

# Each size Windows asks for, drawn at that size rather than scaled from
# another: 16, 20 and 24 for title bars and the taskbar at 100, 125 and
# 150 %, 32, 40, 48 and 64 for Explorer's icons at those scales, 256 for the
# large views. The small ones as 32-bit bitmaps with alpha (ImageMagick
# writes them), the 256 one as PNG, as Windows' own icons are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$work/$size.png" ../../ui/petcalc.svg
    images+=("$work/$size.png")
done
convert "${images[@]}" "$work/bitmaps.ico"
python3 - "$work/bitmaps.ico" "$work/256.png" ../windows/petcalc.ico <<'PYTHON'
import struct, sys
bitmaps, png = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
count = struct.unpack_from("<H", bitmaps, 4)[0]
entries, images = [], []
for i in range(count):
    entry = list(struct.unpack_from("<BBBBHHII", bitmaps, 6 + 16 * i))
    size, offset = entry[6], entry[7]
    images.append(png if entry[0] == 0 else bitmaps[offset:offset + size])
    entries.append(entry)
offset = 6 + 16 * count
out = struct.pack("<HHH", 0, 1, count)
for entry, image in zip(entries, images):
    entry[6], entry[7] = len(image), offset
    out += struct.pack("<BBBBHHII", *entry)
    offset += len(image)
open(sys.argv[3], "wb").write(out + b"".join(images))
PYTHON
