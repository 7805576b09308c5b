#!/bin/sh
# Times PCX, PNM and Targa decode and encode of a 12-megapixel picture: our codecs
# (through bench/pcx_pnm_tga_bench) against ImageMagick on the same files.
#   bench/pcx_pnm_tga_vs_tools.sh [BUILD_DIR]   (a build with -DTAMSO_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
bench=$build/bench/pcx_pnm_tga_bench
[ -x "$bench" ] || { echo "build $bench first (-DTAMSO_BENCH=ON)" >&2; exit 1; }
im=/usr/bin/convert # the real ImageMagick; another "convert" may shadow it on PATH
# Files in memory where possible: the disk's write-back would dominate every encode.
tmp=/tmp
[ -w /dev/shm ] && tmp=/dev/shm
work=$(mktemp -d $tmp/tamso-ppt-vs-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A photo-like picture and its 256-colour version, written by ImageMagick.
"$im" -size 4000x3000 -seed 1 plasma: -blur 0x2 -depth 8 "$work/photo.ppm"
"$im" "$work/photo.ppm" "$work/photo.miff"
"$im" "$work/photo.ppm" -colorspace gray "$work/photo.pgm"
"$im" "$work/photo.ppm" "$work/photo.pcx"
"$im" "$work/photo.ppm" "$work/photo.tga"
"$im" "$work/photo.ppm" -compress RLE "$work/photo-rle.tga"
"$im" "$work/photo.ppm" -colors 256 "$work/photo8.miff"
"$im" "$work/photo8.miff" -type Palette "$work/photo8.pcx"
"$im" "$work/photo8.miff" -type Palette "$work/photo8.tga"

# Best of 3 wall-clock seconds of a shell command.
best() {
    b=
    for _ in 1 2 3; do
        s=$(date +%s.%N)
        sh -c "$1" >/dev/null 2>&1
        e=$(date +%s.%N)
        t=$(echo "$e - $s" | bc)
        if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
    done
    echo "$b"
}

TAMSO_PPT_BENCH_DIR=$work "$bench" --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
ours() { echo "$(grep "^\"$1/real_time\"" "$work/ours.csv" | cut -d, -f3 | head -1)/1000" | bc -l; }

im_miff=$(best "'$im' '$work/photo.miff' null:")
im_miff8=$(best "'$im' '$work/photo8.miff' null:")
printf 'picture: 4000 x 3000 (12 megapixels)\n'
printf '%-16s %10s %10s %8s %10s %10s %8s\n' file "ours dec" "IM dec" ratio "ours enc" "IM enc" ratio
for f in photo.ppm photo.pgm photo.pcx photo8.pcx photo.tga photo-rle.tga photo8.tga; do
    d_ours=$(ours "BM_Decode/$f")
    d_im=$(best "'$im' '$work/$f' null:")
    e_ours=-
    e_im=-
    e_ratio=-
    if grep -q "^\"BM_Encode/$f/real_time\"" "$work/ours.csv"; then
        e_ours=$(ours "BM_Encode/$f")
        ext=${f##*.}
        case $f in
        photo8.*) src=$work/photo8.miff base=$im_miff8 opt="-type Palette" ;;
        *) src=$work/photo.miff base=$im_miff opt= ;;
        esac
        e_all=$(best "'$im' '$src' $opt '$work/im-out.$ext'")
        e_im=$(echo "$e_all - $base" | bc)
        e_ratio=$(echo "$e_im / $e_ours" | bc -l)
        e_ours=$(printf '%.3f' "$e_ours")
        e_im=$(printf '%.3f' "$e_im")
        e_ratio=$(printf '%.1fx' "$e_ratio")
    fi
    printf '%-16s %10.3f %10.3f %7.1fx %10s %10s %8s\n' "$f" "$d_ours" "$d_im" \
        "$(echo "$d_im / $d_ours" | bc -l)" "$e_ours" "$e_im" "$e_ratio"
done
printf '(seconds; IM encode = convert MIFF to the format less reading the MIFF)\n'
