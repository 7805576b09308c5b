#!/bin/sh
# Times the readers of the files other programs write (16-bit and floating-point TIFF,
# CMYK JPEG, 16- and 32-bit BMP with masks, a JPEG stored turned, the frame count of an
# animated GIF) in tamso-cli beside ImageMagick, on one 12-megapixel picture. Each
# command reads the file and writes a PPM (ImageMagick the same), so both sides do the
# same work.
#   bench/readers_vs_tools.sh BUILD_DIR
set -e
BUILD=${1:-build}
CLI="$BUILD/cli/tamso-cli"
CONVERT=/usr/bin/convert   # ImageMagick itself, not a stand-in earlier on PATH
DIR=${TAMSO_BENCH_DIR:-/tmp/tamso-bench}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
command -v exiftool >/dev/null || { echo "exiftool is needed (libimage-exiftool-perl)" >&2; exit 1; }
mkdir -p "$DIR"

if [ ! -f "$DIR/big.ppm" ]; then
    "$CONVERT" -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -depth 8 "$DIR/big.ppm"
fi
[ -f "$DIR/big16.tif" ] || "$CONVERT" "$DIR/big.ppm" -depth 16 -compress none "$DIR/big16.tif"
[ -f "$DIR/bigf.tif" ] || "$CONVERT" "$DIR/big.ppm" -define quantum:format=floating-point \
    -depth 32 -compress zip "$DIR/bigf.tif"
[ -f "$DIR/cmyk.jpg" ] || "$CONVERT" "$DIR/big.ppm" -colorspace CMYK -quality 90 "$DIR/cmyk.jpg"
[ -f "$DIR/rgb565.bmp" ] || "$CONVERT" "$DIR/big.ppm" -define bmp:subtype=RGB565 "$DIR/rgb565.bmp"
[ -f "$DIR/argb.bmp" ] || "$CONVERT" "$DIR/big.ppm" -alpha set -define bmp:subtype=ARGB8888 "$DIR/argb.bmp"
if [ ! -f "$DIR/turned.jpg" ]; then
    cjpeg -quality 90 -outfile "$DIR/turned.jpg" "$DIR/big.ppm"
    exiftool -q -overwrite_original -n -Orientation=6 "$DIR/turned.jpg"
fi
# 200 frames of 400 x 300.
[ -f "$DIR/frames.gif" ] || "$CONVERT" "$DIR/big.ppm" -resize 400x300 -duplicate 199 \
    -colors 256 "$DIR/frames.gif"

run() { # name, our file, ImageMagick's arguments
    hyperfine --warmup 1 --runs 5 --prepare "rm -f $DIR/out.ppm" \
        -n "tamso-cli $1" "$CLI convert $2 $DIR/out.ppm" \
        -n "convert $1" "$CONVERT $3 $DIR/out.ppm"
}
run "16-bit TIFF" "$DIR/big16.tif" "$DIR/big16.tif -depth 8"
run "float TIFF" "$DIR/bigf.tif" "$DIR/bigf.tif -depth 8"
run "CMYK JPEG" "$DIR/cmyk.jpg" "$DIR/cmyk.jpg -colorspace sRGB"
run "RGB565 BMP" "$DIR/rgb565.bmp" "$DIR/rgb565.bmp"
run "ARGB8888 BMP" "$DIR/argb.bmp" "$DIR/argb.bmp -alpha off"
run "Orientation 6 JPEG" "$DIR/turned.jpg" "$DIR/turned.jpg -auto-orient"
hyperfine --warmup 1 --runs 5 \
    -n "tamso-cli --no-auto-orient (the same file as stored)" \
    "$CLI convert --no-auto-orient $DIR/turned.jpg $DIR/out.ppm"
hyperfine --warmup 1 --runs 5 \
    -n "tamso-cli info --decode, 200-frame GIF (first frame read, the rest counted)" "$CLI info --decode $DIR/frames.gif" \
    -n "identify, 200-frame GIF" "identify $DIR/frames.gif" \
    -n "tamso-cli info --decode --page 200" "$CLI info --decode --page 200 $DIR/frames.gif"
rm -f "$DIR/out.ppm"
