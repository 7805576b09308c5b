#!/bin/bash
# Times tamso-cli against ImageMagick (and netpbm where it has the same conversion) on
# one 12-megapixel picture, per format: decoding and encoding, best wall time of a few
# runs and peak memory (/usr/bin/time -v). The formats are a table: one line each.
#
# Usage: bench/codec_vs_tools.sh [BUILD_DIR] [FORMAT...]
#   BUILD_DIR defaults to build-release (what scripts/run builds); FORMAT picks lines of the table by name.
#   RUNS (default 3), WIDTH x HEIGHT (default 4000 x 3000) and WORK (a scratch folder)
#   may be set in the environment.
set -u

# name    extension tamso --type ImageMagick coder  IM -compress  netpbm decoder netpbm encoder
# (the netpbm encoder reads the PPM source; "-" where netpbm has no such program or
# where the tools would not do the same work, e.g. GIF from true colour)
FORMATS='
bmp       bmp       bmp          BMP3               none          bmptopnm       ppmtobmp
ppm       ppm       ppm          PPM                -             -              -
pcx       pcx       pcx          PCX                -             pcxtoppm       ppmtopcx
tga       tga       tga          TGA                none          tgatoppm       ppmtotga
gif       gif       gif89        GIF                -             giftopnm       -
jpeg      jpg       jpeg         JPEG               -             djpeg          cjpeg
tiff      tif       tiff         TIFF               none          tifftopnm      pnmtotiff
tiff-lzw  tif       tiff-lzw     TIFF               LZW           tifftopnm      -
'

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-release}
[ $# -gt 0 ] && shift
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert # never the stand-in elsewhere on PATH
RUNS=${RUNS:-3}
WIDTH=${WIDTH:-4000}
HEIGHT=${HEIGHT:-3000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-bench-XXXXXX)}
mkdir -p "$WORK"

[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
[ -x "$IM" ] || { echo "ImageMagick's convert is missing" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing" >&2; exit 2; }

# Best wall time and highest peak RSS of RUNS runs: prints "seconds kilobytes".
measure() {
    local best="" peak=0 x t m
    for ((i = 0; i < RUNS; i++)); do
        /usr/bin/time -o "$WORK/time.txt" -f "%x %e %M" sh -c "$1" >/dev/null 2>"$WORK/err.txt"
        read -r x t m < <(tail -1 "$WORK/time.txt")
        if [ "${x:-1}" != 0 ]; then
            echo "failed: $1" >&2
            cat "$WORK/err.txt" >&2
            echo "- -"
            return
        fi
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    echo "$best $peak"
}

over() { # peak memory above the picture itself
    if [ "${1#* }" = "-" ]; then echo "-"; else echo $(( ${1#* } - PICTURE_KB )); fi
}

ratio() { # how many times slower $2 is than $1
    if [ "$1" = "-" ] || [ "$2" = "-" ]; then echo "-"; return; fi
    awk "BEGIN{ if ($1 <= 0) print \"inf\"; else printf \"%.1fx\", $2 / $1 }"
}

SRC_PPM=$WORK/source.ppm
SRC_BMP=$WORK/source.bmp
if [ ! -s "$SRC_PPM" ]; then
    echo "making a ${WIDTH}x${HEIGHT} picture..." >&2
    "$IM" -seed 11 -size $((WIDTH / 4))x$((HEIGHT / 4)) plasma:red-blue \
        -resize "${WIDTH}x${HEIGHT}!" -depth 8 "$SRC_PPM" || exit 1
fi
[ -s "$SRC_BMP" ] || "$IM" "$SRC_PPM" -compress none BMP3:"$SRC_BMP" || exit 1
PICTURE_KB=$(( WIDTH * HEIGHT * 3 / 1024 ))

printf "picture: %dx%d, %d KB as 24-bit pixels; best of %d runs\n\n" \
    "$WIDTH" "$HEIGHT" "$PICTURE_KB" "$RUNS"
printf "%-6s %-7s %-10s %9s %10s %11s %9s\n" format step tool seconds peak_KB vs_tamso over_pic_KB

while read -r name ext type coder compress pdec penc; do
    [ -z "$name" ] && continue
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
    input=$WORK/input.$ext
    copt=""
    [ "$compress" != "-" ] && copt="-compress $compress"
    "$IM" "$SRC_PPM" $copt "$coder:$input" || { echo "cannot make $input" >&2; continue; }

    # Decoding: read the file, write nothing (tamso-cli info --decode reads it whole).
    t=$(measure "'$CLI' info --decode '$input'")
    i=$(measure "'$IM' '$input' null:")
    printf "%-6s %-7s %-10s %9s %10s %11s %9s\n" "$name" decode tamso-cli $t - "$(over "$t")"
    printf "%-6s %-7s %-10s %9s %10s %11s\n" "$name" decode convert $i "$(ratio ${t% *} ${i% *})"
    if [ "$pdec" != "-" ] && command -v "$pdec" >/dev/null; then
        n=$(measure "$pdec '$input'")
        printf "%-6s %-7s %-10s %9s %10s %11s\n" "$name" decode "$pdec" $n "$(ratio ${t% *} ${n% *})"
    fi

    # Encoding: from the 24-bit bitmap (the cheapest read for every tool) into the format.
    t=$(measure "'$CLI' convert --type $type '$SRC_BMP' '$WORK/out-tamso.$ext'")
    i=$(measure "'$IM' '$SRC_BMP' $copt '$coder:$WORK/out-im.$ext'")
    printf "%-6s %-7s %-10s %9s %10s %11s %9s\n" "$name" encode tamso-cli $t - "$(over "$t")"
    printf "%-6s %-7s %-10s %9s %10s %11s\n" "$name" encode convert $i "$(ratio ${t% *} ${i% *})"
    if [ "$penc" != "-" ] && command -v "$penc" >/dev/null; then
        n=$(measure "$penc '$SRC_PPM' > '$WORK/out-netpbm.$ext'")
        printf "%-6s %-7s %-10s %9s %10s %11s\n" "$name" encode "$penc" $n "$(ratio ${t% *} ${n% *})"
    fi
done <<<"$FORMATS"
