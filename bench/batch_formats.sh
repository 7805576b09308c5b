#!/bin/bash
# Times tamso-cli jpeg-batch over COUNT pictures of each source format (JPEG, BMP, GIF,
# TIFF, PCX, PNM), whole processes, best wall time of RUNS runs:
#   - on one worker and on as many workers as the process may use (its CPU affinity,
#     as nproc reports it), to show what the workers gain for every format;
#   - with BASE_CLI set (another build of tamso-cli, for example of the previous
#     commit), the same runs of that build beside these, and a byte comparison of every
#     file the two builds write.
#
# Usage: bench/batch_formats.sh [BUILD_DIR]
#   BUILD_DIR defaults to build-release. RUNS (default 5), COUNT (24), WIDTH x HEIGHT
#   (2400 x 1600), BASE_CLI and WORK (a scratch folder) may be set. Run it under taskset
#   to bench a given number of processors.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-release}
CLI=$BUILD/cli/tamso-cli
BASE_CLI=${BASE_CLI:-}
RUNS=${RUNS:-5}
COUNT=${COUNT:-24}
WIDTH=${WIDTH:-2400}
HEIGHT=${HEIGHT:-1600}
WORK=${WORK:-$(mktemp -d /tmp/tamso-formats-bench-XXXXXX)}
CPUS=$(nproc) # the affinity mask, like the program's own count
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
[ -z "$BASE_CLI" ] || [ -x "$BASE_CLI" ] || { echo "no tamso-cli at $BASE_CLI" >&2; exit 2; }
for t in /usr/bin/convert /usr/bin/time; do
    [ -x $t ] || { echo "$t is missing" >&2; exit 2; }
done

# Best wall time of RUNS runs of a shell command, the targets removed before each.
measure() {
    local best="" x t
    for ((i = 0; i < RUNS; i++)); do
        sh -c "$PREPARE"
        /usr/bin/time -o "$WORK/time.txt" -f "%x %e" sh -c "$1" >/dev/null 2>"$WORK/err.txt"
        read -r x t < <(tail -1 "$WORK/time.txt")
        if [ "${x:-1}" != 0 ]; then
            echo "failed: $1" >&2
            tail -5 "$WORK/err.txt" >&2
            echo "-"
            return
        fi
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    done
    echo "$best"
}

echo "machine: $(grep -c ^processor /proc/cpuinfo) processors, $CPUS usable by this process;" \
     "$COUNT pictures of ${WIDTH}x${HEIGHT} per format; best of $RUNS runs"
printf '%-6s %10s %10s %8s' format "1 worker" "$CPUS workers" speed-up
[ -n "$BASE_CLI" ] && printf ' %12s %12s %s' "base 1" "base $CPUS" "output"
echo

# One photograph-like picture, then COUNT copies of it in each format.
SEED=$WORK/seed.ppm
[ -f "$SEED" ] || /usr/bin/convert -size ${WIDTH}x${HEIGHT} plasma:fractal -seed 11 -blur 0x1 \
    -depth 8 "$SEED"
for fmt in jpg bmp gif tif pcx ppm; do
    dir=$WORK/$fmt
    if [ ! -f "$dir/p$COUNT.$fmt" ]; then
        mkdir -p "$dir"
        case $fmt in
        jpg) /usr/bin/convert "$SEED" -quality 90 "$dir/p1.$fmt" ;;
        bmp) /usr/bin/convert "$SEED" -type TrueColor "BMP3:$dir/p1.$fmt" ;;
        gif) /usr/bin/convert "$SEED" -colors 256 "$dir/p1.$fmt" ;;
        tif) /usr/bin/convert "$SEED" -compress LZW "$dir/p1.$fmt" ;;
        *) /usr/bin/convert "$SEED" "$dir/p1.$fmt" ;;
        esac
        for ((i = 2; i <= COUNT; i++)); do cp "$dir/p1.$fmt" "$dir/p$i.$fmt"; done
    fi
    # A JPEG source is its own target: the runs work on a copy that is put back first.
    if [ $fmt = jpg ]; then
        mkdir -p "$dir.src"
        [ -f "$dir.src/p$COUNT.jpg" ] || cp "$dir"/*.jpg "$dir.src/"
        PREPARE="cp '$dir.src'/*.jpg '$dir/'"
    else
        PREPARE="rm -f '$dir'/*.jpg"
    fi
    run="jpeg-batch --quality 75 --optimize '$dir'/*.$fmt"
    one=$(measure "'$CLI' ${run/jpeg-batch/jpeg-batch --workers 1}")
    all=$(measure "'$CLI' ${run/jpeg-batch/jpeg-batch --workers $CPUS}")
    gain=$(awk -v a="$one" -v b="$all" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')
    printf '%-6s %8s s %8s s %8s' $fmt "$one" "$all" "$gain"
    if [ -n "$BASE_CLI" ]; then
        mkdir -p "$WORK/out-new" "$WORK/out-base"
        cp "$dir"/p*.jpg "$WORK/out-new/" 2>/dev/null
        bone=$(measure "'$BASE_CLI' ${run/jpeg-batch/jpeg-batch --workers 1}")
        ball=$(measure "'$BASE_CLI' ${run/jpeg-batch/jpeg-batch --workers $CPUS}")
        cp "$dir"/p*.jpg "$WORK/out-base/" 2>/dev/null
        same=identical
        for f in "$WORK/out-new"/*.jpg; do
            cmp -s "$f" "$WORK/out-base/$(basename "$f")" || same=DIFFERENT
        done
        rm -f "$WORK/out-new"/*.jpg "$WORK/out-base"/*.jpg
        printf ' %10s s %10s s %s' "$bone" "$ball" "$same"
    fi
    echo
done
echo "(scratch files in $WORK)"
