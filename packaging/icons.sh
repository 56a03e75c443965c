#!/usr/bin/env bash
# Writes the installed icons from the 32 x 32 drawing (ui/icons/32x32/apps/unitedit.png, which the
# window's icon test holds equal to AppIconPixmap()): PNGs at each size by nearest-neighbour
# sampling of pixel centres (awk over ImageMagick's pixel list, since its own resizing picks
# other pixels at 16, 24 and 48 px), and an SVG with one square per pixel, runs of one colour
# merged.
# Run it after the drawing changes; tests/ui/dialogs_test.cpp fails until then.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../ui/icons"
src=32x32/apps/unitedit.png
for n in 16 24 48 64 128 256; do
  mkdir -p "${n}x${n}/apps"
  # Pixel x of the new size takes the drawing's pixel under its centre, (2x + 1) * 32 / 2n.
  convert "$src" txt:- | awk -v n="$n" '
    NR == 1 { split($5, s, ","); w = s[1]; h = s[2]; print "# ImageMagick pixel enumeration: " n "," n ",255,srgba"; next }
    { split($1, xy, /[,:]/); px[xy[1] "," xy[2]] = $2 }
    END { for (y = 0; y < n; ++y) for (x = 0; x < n; ++x)
            print x "," y ": " px[int((2 * x + 1) * w / (2 * n)) "," int((2 * y + 1) * h / (2 * n))] }' |
    convert txt:- -strip -define png:color-type=6 "${n}x${n}/apps/unitedit.png"
done
mkdir -p scalable/apps
convert "$src" txt:- | awk '
  NR == 1 { split($5, s, ","); w = s[1]; h = s[2]
            printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n", w, h, w, h
            next }
  { split($1, xy, /[,:]/); x = xy[1]; y = xy[2]; c = $3
    if (y != ry || c != rc || x != rx + rn) { flush(); ry = y; rx = x; rc = c; rn = 0 }
    rn++ }
  function flush() {
    if (rn > 0 && substr(rc, 8, 2) != "00")
      printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", rx, ry, rn, substr(rc, 1, 7)
    rn = 0 }
  END { flush(); print "</svg>" }' >scalable/apps/unitedit.svg
