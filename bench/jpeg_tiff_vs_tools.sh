#!/bin/sh
# Times the JPEG and TIFF codecs against djpeg/cjpeg (the same library, the same
# settings) and ImageMagick on one 12-megapixel picture.
#   bench/jpeg_tiff_vs_tools.sh BUILD_DIR     (a build with -DTAMSO_BENCH=ON)
set -e
BUILD=${1:-build}
BENCH="$BUILD/bench/jpeg_tiff_bench"
CONVERT=/usr/bin/convert   # ImageMagick itself, not a stand-in earlier on PATH
DIR=${TAMSO_BENCH_DIR:-/tmp/tamso-bench}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
mkdir -p "$DIR"
export TAMSO_BENCH_DIR="$DIR"

if [ ! -f "$DIR/big.ppm" ]; then
    # A textured 4000 x 3000 picture: plasma, so that the entropy coder has real work.
    "$CONVERT" -seed 7 -size 4000x3000 plasma:fractal -blur 0x1 -depth 8 "$DIR/big.ppm"
fi
cjpeg -quality 90 -outfile "$DIR/big.jpg" "$DIR/big.ppm"
"$CONVERT" "$DIR/big.ppm" -compress none "$DIR/big.tif"
"$CONVERT" "$DIR/big.ppm" -compress lzw "$DIR/big-lzw.tif"

hyperfine --warmup 2 --runs 10 --export-markdown "$DIR/tools.md" \
    -n "djpeg (islow, fancy upsampling)" "djpeg -outfile /dev/null $DIR/big.jpg" \
    -n "cjpeg -quality 75 -optimize" "cjpeg -quality 75 -optimize -outfile /dev/null $DIR/big.ppm" \
    -n "convert big.tif null:" "$CONVERT $DIR/big.tif null:" \
    -n "convert big-lzw.tif null:" "$CONVERT $DIR/big-lzw.tif null:" \
    -n "convert big.ppm null: (ImageMagick's PPM read alone)" "$CONVERT $DIR/big.ppm null:"
# Writes go to a new file each time, as a save does.
hyperfine --warmup 2 --runs 10 --prepare "rm -f $DIR/im-out.tif" --export-markdown "$DIR/tools-write.md" \
    -n "convert big.ppm -compress none tif" "$CONVERT $DIR/big.ppm -compress none $DIR/im-out.tif" \
    -n "convert big.ppm -compress lzw tif" "$CONVERT $DIR/big.ppm -compress lzw $DIR/im-out.tif" \
    -n "convert big.ppm -compress lzw -define tiff:rows-per-strip=1 tif" \
    "$CONVERT $DIR/big.ppm -compress lzw -define tiff:rows-per-strip=1 $DIR/im-out.tif"
"$BENCH" --benchmark_format=console
rm -f "$DIR/im-out.tif"

# File sizes of the 12-megapixel picture: uncompressed, ImageMagick's LZW (with its
# predictor), and ours (LZW with the horizontal predictor, one row per strip).
"$BUILD/cli/tamso-cli" convert "$DIR/big.ppm" "$DIR/ours-lzw.tif" --type tiff-lzw
for f in big.tif big-lzw.tif ours-lzw.tif; do
    printf '%-14s %10d bytes\n' "$f" "$(stat -c %s "$DIR/$f")"
done
rm -f "$DIR/ours-lzw.tif"
