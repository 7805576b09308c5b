#!/usr/bin/env bash
# Whole-process timings of tamso-cli's quarter turn, vertical flip and nearest-neighbour
# resize of a 24-megapixel (6000 x 4000) true-colour picture beside ImageMagick doing the
# same job on the same file: -rotate 90, -flip and -sample. Each line is the best wall
# time of RUNS runs of the whole command (read, work, write) and its peak memory, for a
# PPM and a BMP source; then the geometry_bench figures of the work alone.
#
# Usage: bench/geometry_vs_imagemagick.sh [BUILD_DIR]   (default: build)
#   The build needs -DTAMSO_BENCH=ON for geometry_bench; tamso-cli is always built.
# Environment: RUNS (default 5), SIZE (default 6000x4000), WORK (default a temporary
# folder).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
BENCH=$BUILD/bench/geometry_bench
IM=/usr/bin/convert # not a stand-in earlier on PATH
RUNS=${RUNS:-5}
SIZE=${SIZE:-6000x4000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-geometry-XXXXXX)}
mkdir -p "$WORK"

[ -x "$CLI" ] || { echo "missing $CLI" >&2; exit 1; }
[ -x "$IM" ] || { echo "ImageMagick's convert is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing" >&2; exit 1; }

W=${SIZE%x*}
H=${SIZE#*x}
HALF="$((W / 2))x$((H / 2))"
[ -f "$WORK/photo.ppm" ] || "$IM" -seed 5 -size "$SIZE" plasma:fractal -depth 8 "$WORK/photo.ppm"
[ -f "$WORK/photo.bmp" ] || "$IM" "$WORK/photo.ppm" -compress none BMP3:"$WORK/photo.bmp"

# Best wall time in ms and the highest peak memory in MB of RUNS runs.
measure() {
    local best=999999 peak=0 s kb ms
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -o "$WORK/time.txt" -f "%e %M" "$@" >/dev/null 2>"$WORK/err.txt" ||
            { echo "failed: $*" >&2; cat "$WORK/err.txt" >&2; exit 1; }
        read -r s kb < <(tail -1 "$WORK/time.txt")
        ms=$(awk "BEGIN{printf \"%d\", $s * 1000}")
        ((ms < best)) && best=$ms
        ((kb > peak)) && peak=$kb
    done
    echo "$best $((peak / 1024))"
}

row() { # label, tamso command..., --, ImageMagick command...
    local label=$1; shift
    local tamso=() im=()
    while [ "$1" != "--" ]; do tamso+=("$1"); shift; done
    shift
    im=("$@")
    read -r tms tmb < <(measure "${tamso[@]}")
    read -r ims imb < <(measure "${im[@]}")
    printf '%-24s %9s %9s %9s %9s %8s\n' "$label" "$tms" "$tmb" "$ims" "$imb" \
        "$(awk "BEGIN{printf \"%.1fx\", $ims / ($tms > 0 ? $tms : 1)}")"
}

echo "picture: $SIZE, best of $RUNS runs, whole processes, $(nproc) cores"
printf '%-24s %9s %9s %9s %9s %8s\n' job tamso_ms tamso_MB im_ms im_MB im/tamso
for ext in ppm bmp; do
    src=$WORK/photo.$ext
    row "rotate right ($ext)" "$CLI" rotate "$src" "$WORK/r.$ext" right -- \
        "$IM" "$src" -rotate 90 "$WORK/r-im.$ext"
    row "flip v ($ext)" "$CLI" flip "$src" "$WORK/f.$ext" v -- \
        "$IM" "$src" -flip "$WORK/f-im.$ext"
    row "resize to $HALF ($ext)" "$CLI" resize "$src" "$WORK/s.$ext" "${HALF%x*}" "${HALF#*x}" -- \
        "$IM" "$src" -sample "$HALF!" "$WORK/s-im.$ext"
    row "read + write ($ext)" "$CLI" convert "$src" "$WORK/c.$ext" -- \
        "$IM" "$src" "$WORK/c-im.$ext"
done
if [ -x "$BENCH" ]; then
    echo
    echo "The work alone (geometry_bench):"
    "$BENCH" --benchmark_min_time=0.5 2>/dev/null | grep BM_
fi
echo "pictures in $WORK"
