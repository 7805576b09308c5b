#!/usr/bin/env bash
# Whole-process timings of tamso-cli's colour commands on a 12-megapixel true-colour PPM
# beside ImageMagick doing the same job: a 5 x 5 convolution with the same kernel
# (-convolve, normalised by its sum as our divisor does), a gamma correction (gamma 4,
# our --all 300) and a gray scale. Prints the best wall time of RUNS runs of each whole
# command (read, work, write), and the retouch_bench figures of the work alone.
#
# Usage: bench/retouch_vs_imagemagick.sh [BUILD_DIR]   (default: build)
#   The build needs -DTAMSO_BENCH=ON for retouch_bench; tamso-cli is always built.
# Environment: RUNS (default 5), SIZE (default 4000x3000), WORK (default a temporary
# folder).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
BENCH=$BUILD/bench/retouch_bench
IM=/usr/bin/convert # not the stand-in earlier on PATH
RUNS=${RUNS:-5}
SIZE=${SIZE:-4000x3000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-retouch-XXXXXX)}
mkdir -p "$WORK"

[ -x "$CLI" ] || { echo "missing $CLI" >&2; exit 1; }
[ -x "$IM" ] || { echo "ImageMagick's convert is not installed" >&2; exit 1; }

SRC=$WORK/photo.ppm
[ -f "$SRC" ] || "$IM" -seed 7 -size "$SIZE" plasma:fractal -attenuate 0.4 +noise Gaussian -depth 8 "$SRC"

now_ms() { date +%s%3N; }
best_ms() {
    local best=999999999 t0 t1
    for _ in $(seq "$RUNS"); do
        t0=$(now_ms)
        "$@" >/dev/null || { echo "failed: $*" >&2; exit 1; }
        t1=$(now_ms)
        (( t1 - t0 < best )) && best=$((t1 - t0))
    done
    echo "$best"
}

KERNEL="1 2 3 2 1 2 3 4 3 2 3 4 5 4 3 2 3 4 3 2 1 2 3 2 1" # sum 65
IMKERNEL=$(echo "$KERNEL" | tr ' ' ',')

printf '%-34s %10s\n' job wall_ms
printf '%-34s %10s\n' "tamso-cli convert (read + write)" "$(best_ms "$CLI" convert "$SRC" "$WORK/copy.ppm")"
printf '%-34s %10s\n' "imagemagick (read + write)" "$(best_ms "$IM" "$SRC" "$WORK/copy-im.ppm")"
printf '%-34s %10s\n' "tamso-cli filter 5x5" \
    "$(best_ms "$CLI" filter "$SRC" "$WORK/f.ppm" --matrix "$KERNEL" --divisor 65)"
printf '%-34s %10s\n' "imagemagick -convolve 5x5" \
    "$(best_ms "$IM" "$SRC" -define convolve:scale='!' -convolve "$IMKERNEL" "$WORK/f-im.ppm")"
printf '%-34s %10s\n' "tamso-cli gamma --all 300" \
    "$(best_ms "$CLI" gamma "$SRC" "$WORK/g.ppm" --all 300)"
printf '%-34s %10s\n' "imagemagick -gamma 4" "$(best_ms "$IM" "$SRC" -gamma 4 "$WORK/g-im.ppm")"
printf '%-34s %10s\n' "tamso-cli curve x^1.5" \
    "$(best_ms "$CLI" curve "$SRC" "$WORK/c.ppm" --all 'x^1.5')"
printf '%-34s %10s\n' "tamso-cli grayscale" "$(best_ms "$CLI" grayscale "$SRC" "$WORK/y.ppm")"
printf '%-34s %10s\n' "imagemagick -colorspace gray" \
    "$(best_ms "$IM" "$SRC" -colorspace gray -type truecolor "$WORK/y-im.ppm")"
if [ -x "$BENCH" ]; then
    echo
    echo "The work alone (retouch_bench, $(nproc) cores):"
    "$BENCH" --benchmark_min_time=0.5 2>/dev/null | grep BM_
fi
echo "pictures in $WORK"
