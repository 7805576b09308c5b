#!/usr/bin/env bash
# Reduction of 12-megapixel true-colour pictures to 256 colours: our quantizer (through
# the quantize_bench driver, which reads and writes binary PPM itself) beside
# ImageMagick's  convert -dither FloydSteinberg|None -colors 256, with and without
# dithering, for the default palette and the refined one (--refine). Prints the best wall
# time of each whole run (read, reduce, write), the time of our reduction alone, and the
# mean squared error of each result against its source (per component, 0..255 scale),
# checked once against ImageMagick's own compare; then the refined palette's error and
# speed-up beside ImageMagick.
#
# Usage: bench/quantize_vs_imagemagick.sh [BUILD_DIR]   (default: build-bench)
#   The build needs -DTAMSO_BENCH=ON:
#   cmake -S . -B build-bench -G Ninja -DTAMSO_GUI=OFF -DTAMSO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
#   ninja -C build-bench quantize_bench
# Environment: RUNS (default 3), SIZE (default 4000x3000), WORK (default a temporary
# folder), PICTURES (default "plasma photo gradient"; "few" is a picture of 200 colours).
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
    few) # the plasma in 200 colours: it fits a palette and comes back exactly
        make_picture plasma
        "$IM" "$WORK/plasma.ppm" -dither None -colors 200 -depth 8 "$out" ;;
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

# Columns: best wall time of the whole run, our reduction alone, mean squared error,
# colours in the palette (ours: distinct entries of the 256; ImageMagick: colours used).
# "tamso" is the default palette, "tamso refine" the one of --refine (RefinePalette=1).
printf '%-9s %-26s %10s %12s %10s %8s\n' picture method wall_ms reduce_ms mse colours
declare -A WALL MSE
for pic in $PICTURES; do
    make_picture "$pic"
    src=$WORK/$pic.ppm
    for refine in "" --refine; do
        for mode in dither no-dither; do
            out=$WORK/$pic-ours$refine-$mode.ppm
            run=("$DRIVER" --reduce "$src" "$out" --colors 256 --$mode $refine)
            wall=$(best_ms "${run[@]}")
            # the reduction alone: best of RUNS
            reduce=$(for _ in $(seq "$RUNS"); do
                "${run[@]}" | sed 's/.*reduce_ms=\([0-9.]*\).*/\1/'
            done | sort -n | head -1)
            line=$("${run[@]}")
            distinct=$(sed 's/.*distinct=\([0-9]*\).*/\1/' <<<"$line")
            err=$(mse "$src" "$out")
            name="tamso${refine:+ refine} $mode"
            WALL[$pic,$name]=$wall
            MSE[$pic,$name]=$err
            printf '%-9s %-26s %10s %12s %10s %8s\n' "$pic" "$name" "$wall" "$reduce" "$err" "$distinct"
        done
    done
    for dither in FloydSteinberg None; do
        out=$WORK/$pic-im-$dither.ppm
        wall=$(best_ms "$IM" "$src" -dither "$dither" -colors 256 "$out")
        colours=$(/usr/bin/identify -format '%k' "$out")
        err=$(mse "$src" "$out")
        WALL[$pic,im-$dither]=$wall
        MSE[$pic,im-$dither]=$err
        printf '%-9s %-26s %10s %12s %10s %8s\n' "$pic" "imagemagick $dither" "$wall" "-" \
            "$err" "$colours"
    done
done

# The refined palette against ImageMagick: error (lower is better) and speed-up.
echo
printf '%-9s %-10s %14s %14s %10s\n' picture dithering "mse refine" "mse imagemagick" "speed-up"
for pic in $PICTURES; do
    for pair in "dither:FloydSteinberg" "no-dither:None"; do
        mode=${pair%%:*} im=im-${pair##*:}
        printf '%-9s %-10s %14s %14s %9sx\n' "$pic" "$mode" "${MSE[$pic,tamso refine $mode]}" \
            "${MSE[$pic,$im]}" \
            "$(awk -v a="${WALL[$pic,$im]}" -v b="${WALL[$pic,tamso refine $mode]}" 'BEGIN{printf "%.1f", a / b}')"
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
