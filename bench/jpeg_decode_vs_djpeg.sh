#!/usr/bin/env bash
# JPEG decoding beside djpeg (the same library, the same settings): a 12-megapixel
# photograph-like picture encoded by cjpeg with a restart marker every MCU row, which
# tamso-cli decodes in bands on several threads, and the same picture without restart
# markers, which it decodes whole as before. Both programs write the picture into a file,
# as a binary PPM (tamso-cli convert X.jpg out.ppm; djpeg -outfile out.ppm X.jpg) and as
# a BMP (out.bmp; djpeg -bmp), and the pixels are checked to be the same; and the decode
# alone ("none": tamso-cli info --decode, which reads the whole picture, beside
# djpeg -outfile /dev/null). Whole processes, each figure the median of RUNS
# pairwise runs: every run times both back to back, in alternating order, so that the
# load of a shared machine falls on both alike. CORES lists the CPU sets (taskset -c;
# "all": the process's own).
#
# Usage: bench/jpeg_decode_vs_djpeg.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (default 11), SIZE (default 4000x3000, a width whose rows need no
# padding in a BMP), CORES (default "all 0-3 0,1"), FORMATS (default "none ppm bmp"), WORK (default a temporary folder; pictures are made once per folder), BASE_CLI
# (another tamso-cli, e.g. a build of the previous commit, timed beside ours).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert # not a stand-in earlier on PATH
DJPEG=/usr/bin/djpeg
CJPEG=/usr/bin/cjpeg
RUNS=${RUNS:-11}
SIZE=${SIZE:-4000x3000}
CORES=${CORES:-all 0-3 0,1}
FORMATS=${FORMATS:-none ppm bmp}
WORK=${WORK:-$(mktemp -d /tmp/tamso-jpegdec-XXXXXX)}
BASE_CLI=${BASE_CLI:-}
mkdir -p "$WORK"
for tool in "$CLI" "$IM" "$DJPEG" "$CJPEG" ${BASE_CLI:+"$BASE_CLI"}; do
    [ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done

# A real (small) photograph enlarged, with sensor-like noise, as the palette bench's.
if [ ! -f "$WORK/photo.ppm" ]; then
    "$IM" rose: -filter Lanczos -resize "$SIZE!" -attenuate 0.3 +noise Gaussian -depth 8 \
        "$WORK/photo.ppm"
fi
[ -f "$WORK/photo-rst.jpg" ] || "$CJPEG" -quality 90 -restart 1 -outfile "$WORK/photo-rst.jpg" "$WORK/photo.ppm"
[ -f "$WORK/photo.jpg" ] || "$CJPEG" -quality 90 -outfile "$WORK/photo.jpg" "$WORK/photo.ppm"

# Wall time in ms (a tenth of a millisecond shown) of a command writing OUT: ms_of OUT
# COMMAND... OUT is removed first, so that each run writes a new file, as a save does,
# and none pays for dropping the last run's.
ms_of() {
    local t0 t1
    rm -f "$1"
    shift
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    awk -v d=$((t1 - t0)) 'BEGIN { printf "%.1f\n", d / 1e6 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The pixels of two PPM or BMP files of SIZE, their headers aside.
PIXEL_BYTES=$((${SIZE%x*} * ${SIZE#*x} * 3))
same_pixels() { cmp -s <(tail -c "$PIXEL_BYTES" "$1") <(tail -c "$PIXEL_BYTES" "$2"); }

echo "# bench/jpeg_decode_vs_djpeg.sh, $(date -u +%Y-%m-%d), RUNS=$RUNS, SIZE=$SIZE"
echo "# $(nproc) cores in the affinity; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %-4s %-6s %9s %9s %7s' file out cores ours_ms djpeg_ms ratio
[ -n "$BASE_CLI" ] && printf ' %9s' base_ms
printf ' %s\n' same
for cores in $CORES; do
    pin=()
    [ "$cores" = all ] || pin=(taskset -c "$cores")
    for fmt in $FORMATS; do
    for name in photo-rst photo; do
        src=$WORK/$name.jpg
        bmp=()
        [ "$fmt" = bmp ] && bmp=(-bmp)
        if [ "$fmt" = none ]; then
            ours=("${pin[@]}" "$CLI" info --decode "$src")
            theirs=("${pin[@]}" "$DJPEG" -outfile /dev/null "$src")
            base=()
            # The base build predates the header-only info: its info reads the whole picture.
            [ -n "$BASE_CLI" ] && base=("${pin[@]}" "$BASE_CLI" info "$src")
        else
            ours=("${pin[@]}" "$CLI" convert "$src" "$WORK/ours.$fmt")
            theirs=("${pin[@]}" "$DJPEG" "${bmp[@]}" -outfile "$WORK/djpeg.$fmt" "$src")
            base=()
            [ -n "$BASE_CLI" ] && base=("${pin[@]}" "$BASE_CLI" convert "$src" "$WORK/base.$fmt")
        fi
        : >"$WORK/t-ours"
        : >"$WORK/t-djpeg"
        : >"$WORK/t-base"
        for r in $(seq "$RUNS"); do
            if ((r % 2)); then
                ms_of "$WORK/ours.$fmt" "${ours[@]}" >>"$WORK/t-ours"
                ms_of "$WORK/djpeg.$fmt" "${theirs[@]}" >>"$WORK/t-djpeg"
                [ -z "$BASE_CLI" ] || ms_of "$WORK/base.$fmt" "${base[@]}" >>"$WORK/t-base"
            else
                [ -z "$BASE_CLI" ] || ms_of "$WORK/base.$fmt" "${base[@]}" >>"$WORK/t-base"
                ms_of "$WORK/djpeg.$fmt" "${theirs[@]}" >>"$WORK/t-djpeg"
                ms_of "$WORK/ours.$fmt" "${ours[@]}" >>"$WORK/t-ours"
            fi
        done
        t_ours=$(median <"$WORK/t-ours")
        t_djpeg=$(median <"$WORK/t-djpeg")
        same=no
        [ "$fmt" = none ] && same=-
        [ "$fmt" = none ] || ! same_pixels "$WORK/djpeg.$fmt" "$WORK/ours.$fmt" || same=yes
        printf '%-14s %-4s %-6s %9s %9s %7.2f' "$name.jpg" "$fmt" "$cores" "$t_ours" "$t_djpeg" \
            "$(awk -v a="$t_ours" -v b="$t_djpeg" 'BEGIN { print a / b }')"
        [ -n "$BASE_CLI" ] && printf ' %9s' "$(median <"$WORK/t-base")"
        printf ' %s\n' "$same"
    done
    done
done
echo "# ratio: ours / djpeg; same: the pixels of both files are the same (-: nothing written)"
echo "# pictures and results in $WORK"
