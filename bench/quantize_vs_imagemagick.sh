#!/usr/bin/env bash
# Reduction of 12-megapixel true-colour pictures to 256 colours: our quantizer (through
# the quantize_bench driver, which reads and writes binary PPM itself) beside
# ImageMagick's  convert -dither FloydSteinberg|None -colors 256, with and without
# dithering. Prints the best wall time of each whole run (read, reduce, write), the time
# of our reduction alone, and the mean squared error of each result against its source
# (per component, 0..255 scale), checked once against ImageMagick's own compare.
#
# Usage: bench/quantize_vs_imagemagick.sh [BUILD_DIR]   (default: build-bench)
#   The build needs -DTAMSO_BENCH=ON:
#   cmake -S . -B build-bench -G Ninja -DTAMSO_GUI=OFF -DTAMSO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
#   ninja -C build-bench quantize_bench
# Environment: RUNS (default 3), SIZE (default 4000x3000), WORK (default a temporary
# folder), PICTURES (default "plasma photo gradient").
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
DRIVER=$BUILD/bench/quantize_bench
IM=/usr/bin/convert # not the stand-in earlier on PATH
COMPARE=/usr/bin/compare
RUNS=${RUNS:-3}
SIZE=${SIZE:-4000x3000}
PICTURES=${PICTURES:-plasma photo gradient}
WORK=${WORK:-$(mktemp -d /tmp/tamso-quantize-XXXXXX)}
mkdir -p "$WORK"

[ -x "$DRIVER" ] || { echo "missing $DRIVER (build with -DTAMSO_BENCH=ON)" >&2; exit 1; }
[ -x "$IM" ] || { echo "ImageMagick's convert is not installed" >&2; exit 1; }

# Photograph-like test pictures, made once per folder.
make_picture() {
    local name=$1 out=$WORK/$1.ppm
    [ -f "$out" ] && return
    case $name in
    plasma) # colourful clouds with grain
        "$IM" -seed 7 -size "$SIZE" plasma:fractal -blur 0x3 -attenuate 0.6 +noise Gaussian \
            -depth 8 "$out" ;;
    photo) # a real (small) photograph enlarged, with sensor-like noise
        "$IM" rose: -filter Lanczos -resize "$SIZE!" -attenuate 0.3 +noise Gaussian \
            -depth 8 "$out" ;;
    gradient) # a smooth sky-like gradient with soft colour variations
        "$IM" -size "$SIZE" gradient:'#203050-#e0c090' \
            \( -seed 3 -size "$SIZE" plasma:fractal -blur 0x20 \) -compose softlight -composite \
            -attenuate 0.3 +noise Gaussian -depth 8 "$out" ;;
    *) echo "unknown picture $name" >&2; exit 1 ;;
    esac
}

now_ms() { date +%s%3N; }

# Best wall time in ms of RUNS runs of a command.
best_ms() {
    local best=999999999 t0 t1
    for _ in $(seq "$RUNS"); do
        t0=$(now_ms)
        "$@" >/dev/null
        t1=$(now_ms)
        (( t1 - t0 < best )) && best=$((t1 - t0))
    done
    echo "$best"
}

mse() { "$DRIVER" --mse "$1" "$2"; }

printf '%-9s %-24s %10s %12s %10s %8s\n' picture method wall_ms reduce_ms mse colours
for pic in $PICTURES; do
    make_picture "$pic"
    src=$WORK/$pic.ppm
    for mode in dither no-dither; do
        out=$WORK/$pic-ours-$mode.ppm
        wall=$(best_ms "$DRIVER" --reduce "$src" "$out" --colors 256 --$mode)
        # the reduction alone: best of RUNS
        reduce=$(for _ in $(seq "$RUNS"); do
            "$DRIVER" --reduce "$src" "$out" --colors 256 --$mode | sed 's/.*reduce_ms=\([0-9.]*\).*/\1/'
        done | sort -n | head -1)
        colours=$("$DRIVER" --reduce "$src" "$out" --colors 256 --$mode | sed 's/.*colors=\([0-9]*\).*/\1/')
        printf '%-9s %-24s %10s %12s %10s %8s\n' "$pic" "tamso $mode" "$wall" "$reduce" \
            "$(mse "$src" "$out")" "$colours"
    done
    for dither in FloydSteinberg None; do
        out=$WORK/$pic-im-$dither.ppm
        wall=$(best_ms "$IM" "$src" -dither "$dither" -colors 256 "$out")
        colours=$(/usr/bin/identify -format '%k' "$out")
        printf '%-9s %-24s %10s %12s %10s %8s\n' "$pic" "imagemagick $dither" "$wall" "-" \
            "$(mse "$src" "$out")" "$colours"
    done
done

# Cross-check of the error measure with ImageMagick's own (normalised MSE x 255^2).
if [ -x "$COMPARE" ]; then
    pic=${PICTURES%% *}
    for out in "$WORK/$pic-ours-no-dither.ppm" "$WORK/$pic-im-None.ppm"; do
        norm=$("$COMPARE" -metric MSE "$WORK/$pic.ppm" "$out" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' || true)
        echo "check $(basename "$out"): ours $(mse "$WORK/$pic.ppm" "$out"), compare $(awk -v n="$norm" 'BEGIN{printf "%.3f", n * 65025}')"
    done
fi
echo "pictures and results in $WORK"
