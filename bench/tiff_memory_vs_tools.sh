#!/bin/bash
# Peak memory (and the best time) of reading 12-megapixel TIFF files of every layout the
# reader takes itself, in tamso-cli beside tiffcp, ImageMagick and libvips. Each command
# reads the file and writes it again (tamso-cli, ImageMagick and vips a PPM, tiffcp an
# uncompressed TIFF); a picture of 4000 x 3000 in 24 bits is 34.3 MiB, so a reader that
# holds one copy of it peaks near 40 MiB with the program around it.
#   bench/tiff_memory_vs_tools.sh BUILD_DIR       (RUNS=5 by default)
# With BASE_CLI set (another build of tamso-cli, for example of the previous commit), its
# figures come in a column of their own.
set -euo pipefail
BUILD=${1:-build}
CLI="$BUILD/cli/tamso-cli"
CONVERT=/usr/bin/convert # ImageMagick itself, not a stand-in earlier on PATH
WORK=${TAMSO_BENCH_DIR:-/tmp/tamso-bench}/tiff-memory
RUNS=${RUNS:-5}
BASE_CLI=${BASE_CLI:-}
mkdir -p "$WORK"
. "$(dirname "$0")/measure.sh"

big="$WORK/big.ppm"
[ -f "$big" ] || "$CONVERT" -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -depth 8 "$big"
fixture() { # name, command that writes $WORK/NAME.tif from $big or none.tif
    [ -f "$WORK/$1.tif" ] || sh -c "$2"
}
fixture none "$CONVERT $big -compress none $WORK/none.tif"
fixture onestrip "tiffcp -c none -r 3000 $WORK/none.tif $WORK/onestrip.tif"
fixture lzw "$CONVERT $big -compress lzw $WORK/lzw.tif"
fixture zip "$CONVERT $big -compress zip $WORK/zip.tif"
fixture packbits "tiffcp -c packbits $WORK/none.tif $WORK/packbits.tif"
fixture jpeg "tiffcp -c jpeg $WORK/none.tif $WORK/jpeg.tif"
fixture tiled "tiffcp -c lzw -t -w 256 -l 256 $WORK/none.tif $WORK/tiled.tif"
fixture planar "tiffcp -p separate -c lzw $WORK/none.tif $WORK/planar.tif"
fixture planar1 "tiffcp -p separate -c lzw -r 3000 $WORK/none.tif $WORK/planar1.tif"
fixture gray "$CONVERT $big -colorspace gray -compress lzw $WORK/gray.tif"
fixture palette "$CONVERT $big -colors 256 -compress lzw $WORK/palette.tif"
fixture w16 "$CONVERT $big -depth 16 -compress none $WORK/w16.tif"
fixture float "$CONVERT $big -define quantum:format=floating-point -depth 32 -compress zip $WORK/float.tif"
fixture cmyk "$CONVERT $big -colorspace CMYK -compress lzw $WORK/cmyk.tif"

havevips=0
command -v vips >/dev/null && havevips=1
printf "%-10s %22s %22s %22s %22s %22s\n" file tamso-cli "BASE_CLI" tiffcp "ImageMagick convert" \
    "vips copy"
cell() { awk -v t="$1" -v k="$2" 'BEGIN{ if (t == "-") print "-"; else printf "%.2f s %6.1f MiB", t, k / 1024 }'; }
for f in none onestrip lzw zip packbits jpeg tiled planar planar1 gray palette w16 float cmyk; do
    in="$WORK/$f.tif"
    PREPARE="rm -f $WORK/out.ppm $WORK/out.tif"
    ours=$(measure "$CLI convert $in $WORK/out.ppm")
    base="- -"
    [ -n "$BASE_CLI" ] && base=$(measure "$BASE_CLI convert $in $WORK/out.ppm")
    cp=$(measure "tiffcp -c none $in $WORK/out.tif")
    im=$(measure "$CONVERT $in $WORK/out.ppm")
    vp="- -"
    [ $havevips = 1 ] && vp=$(measure "vips copy $in $WORK/out.ppm")
    printf "%-10s %22s %22s %22s %22s %22s\n" "$f" "$(cell $ours)" "$(cell $base)" "$(cell $cp)" \
        "$(cell $im)" "$(cell $vp)"
done
rm -f "$WORK/out.ppm" "$WORK/out.tif"
