#!/bin/bash
# Times PNG and WebP decoding and encoding in tamso-cli beside libvips (at the same zlib
# level), ImageMagick, dwebp and cwebp, on a 12-megapixel photograph-like picture and a
# 2560 x 1440 screenshot-like one. Other builds may share the machine: every figure is
# the median wall time of RUNS runs (default 7) with the highest peak memory (RSS, KB), and
# the output size where one is made.
#
# Usage: bench/png_webp_vs_tools.sh [BUILD_DIR]
#   BUILD_DIR defaults to build; RUNS and WORK (a scratch folder) may be set.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert # never a stand-in elsewhere on PATH
RUNS=${RUNS:-7}
WORK=${WORK:-$(mktemp -d /tmp/tamso-png-webp-XXXXXX)}
mkdir -p "$WORK"
for tool in "$CLI" "$IM" /usr/bin/vips /usr/bin/cwebp /usr/bin/dwebp; do
    [ -x "$tool" ] || { echo "missing: $tool (scripts/setup installs the tools)" >&2; exit 2; }
done

# Median wall time of RUNS runs of a shell command, in seconds, and the highest peak RSS.
median() {
    local times=() peak=0 t m
    for ((i = 0; i < RUNS; i++)); do
        /usr/bin/time -o "$WORK/time.txt" -f "%e %M" sh -c "$1" >/dev/null 2>&1
        read -r t m < <(tail -1 "$WORK/time.txt")
        times+=("$t")
        [ "$m" -gt "$peak" ] && peak=$m
    done
    printf '%s %s' "$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')" "$peak"
}

size_of() { stat -c %s "$1" 2>/dev/null || echo -; }

row() { # picture step tool "seconds peak" [bytes]
    printf "%-10s %-14s %-22s %8s %9s %10s\n" "$1" "$2" "$3" ${4% *} ${4#* } "${5:-}"
}

# The pictures: a smooth photograph-like plasma and a screen of flat areas and text-like
# strokes.
PHOTO=$WORK/photo.ppm
SCREEN=$WORK/screen.ppm
if [ ! -s "$PHOTO" ]; then
    "$IM" -seed 11 -size 1000x750 plasma:red-blue -resize '4000x3000!' -attenuate 0.3 \
        +noise Gaussian -depth 8 "$PHOTO" || exit 1
fi
if [ ! -s "$SCREEN" ]; then
    {
        echo "viewbox 0 0 2560 1440 fill #f0f0f0 rectangle 0,0 2560,1440"
        echo "fill #3050a0 rectangle 0,0 2560,60 fill white rectangle 100,100 1200,1300"
        echo "fill #202020"
        for ((i = 0; i < 40; i++)); do
            echo "rectangle 120,$((120 + i * 28)) $((300 + (i * 37) % 800)),$((136 + i * 28))"
        done
        echo "fill #c04040 circle 1800,700 1800,900"
    } >"$WORK/screen.mvg"
    "$IM" -size 2560x1440 "mvg:$WORK/screen.mvg" -depth 8 "$SCREEN" || exit 1
fi

printf "median of %d runs, seconds (whole processes, reading and writing files)\n\n" "$RUNS"
row picture step tool "seconds peak_KB" bytes
for name in photo screen; do
    src=$WORK/$name.ppm
    png=$WORK/$name-in.png
    webp=$WORK/$name-in.webp
    webpll=$WORK/$name-in-lossless.webp
    "$IM" "$src" -define png:compression-level=6 "$png"
    cwebp -quiet -q 75 "$src" -o "$webp"
    cwebp -quiet -lossless "$src" -o "$webpll"

    # PNG decoding: the whole picture, nothing written.
    row "$name" "png decode" tamso-cli "$(median "'$CLI' info --decode '$png'")"
    row "$name" "png decode" "vips (avg)" "$(median "vips avg '$png'")"
    row "$name" "png decode" "convert (null:)" "$(median "'$IM' '$png' null:")"
    # PNG encoding at zlib level 6 from the same PPM.
    row "$name" "png encode 6" tamso-cli "$(median "'$CLI' convert --png-level 6 '$src' '$WORK/t.png'")" "$(size_of "$WORK/t.png")"
    row "$name" "png encode 6" "vips (filter none)" "$(median "vips copy '$src' '$WORK/v.png[compression=6]'")" "$(size_of "$WORK/v.png")"
    row "$name" "png encode 6" "vips (filter all)" "$(median "vips copy '$src' '$WORK/va.png[compression=6,filter=all]'")" "$(size_of "$WORK/va.png")"
    row "$name" "png encode 6" convert "$(median "'$IM' '$src' -define png:compression-level=6 '$WORK/i.png'")" "$(size_of "$WORK/i.png")"
    # WebP decoding and encoding against libwebp's own tools.
    row "$name" "webp decode" tamso-cli "$(median "'$CLI' info --decode '$webp'")"
    row "$name" "webp decode" "dwebp -ppm" "$(median "dwebp -quiet '$webp' -ppm -o /dev/null")"
    row "$name" "webp ll decode" tamso-cli "$(median "'$CLI' info --decode '$webpll'")"
    row "$name" "webp ll decode" "dwebp -ppm" "$(median "dwebp -quiet '$webpll' -ppm -o /dev/null")"
    row "$name" "webp encode 75" tamso-cli "$(median "'$CLI' convert --webp-quality 75 '$src' '$WORK/t.webp'")" "$(size_of "$WORK/t.webp")"
    row "$name" "webp encode 75" cwebp "$(median "cwebp -quiet -q 75 '$src' -o '$WORK/c.webp'")" "$(size_of "$WORK/c.webp")"
    row "$name" "webp lossless" tamso-cli "$(median "'$CLI' convert --webp-lossless '$src' '$WORK/tl.webp'")" "$(size_of "$WORK/tl.webp")"
    row "$name" "webp lossless" "cwebp -lossless" "$(median "cwebp -quiet -lossless '$src' -o '$WORK/cl.webp'")" "$(size_of "$WORK/cl.webp")"
done
