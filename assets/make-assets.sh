#!/bin/sh
# Regenerates the pictures the program embeds from their SVG sources:
#   circuito.svg -> circuito.jpg            (Image1 of the main window: 463 x 258,
#                                             1-channel greyscale JPEG, about 8 KB)
#   varenko.svg  -> icons/varenko-NN.png    (window and desktop icon, RGBA)
# The build does not run this; the outputs are committed, so a build machine
# needs neither librsvg nor ImageMagick. Run it by hand after editing an SVG.
#
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert
# (Debian: imagemagick). The ImageMagick binary is called by its full path
# because another "convert" may come first in PATH.
set -eu

cd "$(dirname "$0")"

RSVG=${RSVG:-rsvg-convert}
MAGICK=${MAGICK:-/usr/bin/convert}
JPEG_QUALITY=90

for tool in "$RSVG" "$MAGICK"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "make-assets.sh: $tool not found" >&2; exit 1; }
done

# The diagram is drawn for 1:1 display, so it is rendered at its own size
# (at any other scale the program draws circuito.svg itself); the white
# background is flattened in before the grey conversion so the JPEG has a
# single channel and no alpha.
"$RSVG" --width 463 --height 258 circuito.svg \
    | "$MAGICK" png:- -background white -flatten \
        -colorspace Gray -type Grayscale -strip -quality "$JPEG_QUALITY" circuito.jpg

mkdir -p icons
for size in 16 22 24 32 48 64 128 256; do
    "$RSVG" --width "$size" --height "$size" varenko.svg \
        | "$MAGICK" png:- -strip PNG32:"icons/varenko-$size.png"
done

echo "make-assets.sh: wrote circuito.jpg and icons/varenko-{16,22,24,32,48,64,128,256}.png"
