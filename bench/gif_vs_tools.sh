#!/bin/sh
# Times GIF decode and encode of a 12-megapixel 256-colour picture: our codec (through
# bench/gif_bench), ImageMagick, and giflib's tools where they do the same work.
#   bench/gif_vs_tools.sh [BUILD_DIR]   (a build with -DTAMSO_BENCH=ON; default build-release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
bench=$build/bench/gif_bench
[ -x "$bench" ] || { echo "build $bench first (-DTAMSO_BENCH=ON)" >&2; exit 1; }
im=/usr/bin/convert # the real ImageMagick; another "convert" may shadow it on PATH
work=$(mktemp -d /tmp/tamso-gif-vs-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A photo-like picture, dithered to 256 colours as ImageMagick does for GIF.
"$im" -size 4000x3000 -seed 1 plasma: -blur 0x2 -colors 256 "$work/photo.gif"
"$im" "$work/photo.gif" "$work/photo.miff" # palette MIFF: cheap to read, no requantizing

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# Best of 3 wall-clock seconds of a shell command.
best() {
    b=
    for _ in 1 2 3; do
        s=$(date +%s.%N)
        sh -c "$1" >/dev/null 2>&1
        e=$(date +%s.%N)
        t=$(calc "$e - $s")
        if [ -z "$b" ] || [ "$(calc "$t < $b")" = 1.000000 ]; then b=$t; fi
    done
    echo "$b"
}

im_decode=$(best "'$im' '$work/photo.gif' null:")
im_miff=$(best "'$im' '$work/photo.miff' null:")
im_miff_gif=$(best "'$im' '$work/photo.miff' '$work/im.gif'")
im_encode=$(calc "$im_miff_gif - $im_miff")
gl_decode=$(best "gif2rgb -1 '$work/photo.gif' >/dev/null")
gl_copy=$(best "giftool <'$work/photo.gif' >'$work/gl.gif'")

TAMSO_GIF_BENCH_FILE=$work/photo.gif "$bench" --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
ours() { grep "^\"$1" "$work/ours.csv" | cut -d, -f3 | head -1; } # real time, ms
ours_decode=$(calc "$(ours 'BM_GifDecode') / 1000")
ours_encode=$(calc "$(ours 'BM_GifEncode/0') / 1000")
ours_encode_il=$(calc "$(ours 'BM_GifEncode/1') / 1000")

printf 'picture: 4000 x 3000, 256 colours, %s bytes as GIF\n' "$(stat -c %s "$work/photo.gif")"
printf '%-48s %8.3f s\n' "ours: decode" "$ours_decode"
printf '%-48s %8.3f s\n' "ours: encode" "$ours_encode"
printf '%-48s %8.3f s\n' "ours: encode, interlaced" "$ours_encode_il"
printf '%-48s %8.3f s\n' "ImageMagick: decode (convert x.gif null:)" "$im_decode"
printf '%-48s %8.3f s\n' "ImageMagick: encode (miff->gif less miff read)" "$im_encode"
printf '%-48s %8.3f s\n' "giflib: decode to RGB (gif2rgb)" "$gl_decode"
printf '%-48s %8.3f s\n' "giflib: decode + encode (giftool copy)" "$gl_copy"
printf '%-48s %8.3f s\n' "ours: decode + encode" "$(calc "$ours_decode + $ours_encode")"
printf 'speed-up over ImageMagick: decode %.1fx, encode %.1fx\n' \
    "$(calc "$im_decode / $ours_decode")" "$(calc "$im_encode / $ours_encode")"
