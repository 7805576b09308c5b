#!/bin/bash
# Lossless JPEG turns: tamso-cli rotate and flip beside jpegtran (-copy all -perfect) on a
# 12.6-megapixel (4096 x 3072) 4:2:0 JPEG file: median wall time of RUNS runs (default 7), output sizes,
# whether the two outputs decode to identical pixels, and whether four quarter turns give
# the original pixels back.
#
# Usage: bench/jpeg_turn_vs_jpegtran.sh [BUILD_DIR]   (RUNS and WORK may be set)
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert
RUNS=${RUNS:-7}
WORK=${WORK:-$(mktemp -d /tmp/tamso-jpeg-turn-XXXXXX)}
mkdir -p "$WORK"
for tool in "$CLI" "$IM" /usr/bin/jpegtran /usr/bin/djpeg /usr/bin/cjpeg; do
    [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 2; }
done

median() {
    local times=()
    for ((i = 0; i < RUNS; i++)); do
        /usr/bin/time -o "$WORK/time.txt" -f "%e" sh -c "$1" >/dev/null 2>&1
        times+=("$(tail -1 "$WORK/time.txt")")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

SRC=$WORK/photo.jpg
if [ ! -s "$SRC" ]; then
    "$IM" -seed 11 -size 1000x750 plasma:red-blue -resize '4096x3072!' -attenuate 0.3 \
        +noise Gaussian -depth 8 ppm:- | cjpeg -quality 85 -sample 2x2 >"$SRC" || exit 1
fi
printf "%-16s %9s %9s %11s %11s %s\n" turn tamso_s jpegtran_s tamso_bytes jpegtran_bytes same_pixels
for turn in "rotate right|-rotate 90" "rotate left|-rotate 270" "flip h|-flip horizontal" \
    "flip v|-flip vertical"; do
    ours=${turn%%|*}
    theirs=${turn#*|}
    rm -f "$WORK/t.jpg" "$WORK/j.jpg"
    t=$(median "'$CLI' ${ours% *} '$SRC' '$WORK/t.jpg' ${ours#* }")
    j=$(median "jpegtran -copy all -perfect $theirs -outfile '$WORK/j.jpg' '$SRC'")
    [ -s "$WORK/t.jpg" ] && [ -s "$WORK/j.jpg" ] || { echo "$ours: refused" >&2; continue; }
    same=no
    cmp -s <(djpeg "$WORK/t.jpg") <(djpeg "$WORK/j.jpg") && same=yes
    printf "%-16s %9s %9s %11s %11s %s\n" "$ours" "$t" "$j" "$(stat -c %s "$WORK/t.jpg")" \
        "$(stat -c %s "$WORK/j.jpg")" "$same"
done
cp "$SRC" "$WORK/r0.jpg"
for i in 1 2 3 4; do "$CLI" rotate "$WORK/r$((i - 1)).jpg" "$WORK/r$i.jpg" right || exit 1; done
if cmp -s <(djpeg "$SRC") <(djpeg "$WORK/r4.jpg"); then
    echo "four right turns: the original pixels"
else
    echo "four right turns: pixels differ"
fi
