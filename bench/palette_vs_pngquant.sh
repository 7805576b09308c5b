#!/usr/bin/env bash
# The refined palette (--refine, RefinePalette=1) beside pngquant on 12-megapixel
# pictures, 256 colours, with Floyd-Steinberg dithering and without (pngquant --nofs).
# Whole processes, each the median of RUNS pairwise runs: every run times ours and
# pngquant back to back, in alternating order, so that the load of a shared machine falls
# on both alike. Ours is timed twice: the quantize_bench driver (reads and writes binary
# PPM, the reduction of the Color Depth command between) and tamso-cli convert to a GIF
# (read, reduce, LZW-compress, write), beside pngquant reading and writing PNG. The mean
# squared error (per component, 0..255) is measured against the source for every result;
# "used" is the number of palette entries some pixel uses (ours: of 256 distinct ones).
#
# Usage: bench/palette_vs_pngquant.sh [BUILD_DIR]   (default: build-bench)
#   cmake -S . -B build-bench -G Ninja -DTAMSO_GUI=OFF -DTAMSO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
#   ninja -C build-bench quantize_bench tamso-cli
# Needs pngquant and ImageMagick (apt-get install pngquant imagemagick).
# Environment: RUNS (default 5), SIZE (default 4000x3000), PICTURES (default "photo
# plasma"; also "gradient" and "plain", ImageMagick's plasma: as it comes), CORES (default
# "all 0,1": every core of the process, then taskset -c 0,1), WORK (default a temporary
# folder; pictures are made once per folder).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
DRIVER=$BUILD/bench/quantize_bench
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert # not a stand-in earlier on PATH
PNGQUANT=${PNGQUANT:-/usr/bin/pngquant}
RUNS=${RUNS:-5}
SIZE=${SIZE:-4000x3000}
PICTURES=${PICTURES:-photo plasma}
CORES=${CORES:-all 0,1}
WORK=${WORK:-$(mktemp -d /tmp/tamso-palette-XXXXXX)}
mkdir -p "$WORK"

for tool in "$DRIVER" "$CLI" "$IM" "$PNGQUANT"; do
    [ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done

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
    plain) # ImageMagick's plasma as it comes
        "$IM" -seed 1 -size "$SIZE" plasma: -depth 8 "$out" ;;
    *) echo "unknown picture $name" >&2; exit 1 ;;
    esac
    "$IM" "$out" "$WORK/$name.png"
}

# Wall time of a command in ms.
ms_of() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
mse() { "$DRIVER" --mse "$1" "$2"; }

echo "# bench/palette_vs_pngquant.sh, $(date -u +%Y-%m-%d), RUNS=$RUNS, SIZE=$SIZE"
echo "# $("$PNGQUANT" --version | head -1 | sed 's/^/pngquant /'); $(nproc) cores in the affinity; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %-9s %-5s %9s %9s %9s %8s %8s %10s %10s %6s %6s\n' picture dithering cores \
    driver_ms cli_ms pq_ms pq/drv pq/cli mse_ours mse_pq used pq_used
for cores in $CORES; do
    pin=()
    [ "$cores" = all ] || pin=(taskset -c "$cores")
    for pic in $PICTURES; do
        make_picture "$pic"
        src=$WORK/$pic
        for mode in dither no-dither; do
            nofs=()
            [ "$mode" = dither ] || nofs=(--nofs)
            ours=("${pin[@]}" "$DRIVER" --reduce "$src.ppm" "$WORK/ours.ppm" --colors 256 --$mode --refine)
            cli=("${pin[@]}" "$CLI" convert "$src.ppm" "$WORK/ours.gif" --colors 256 --$mode --refine)
            pq=("${pin[@]}" "$PNGQUANT" --force --output "$WORK/pq.png" 256 "${nofs[@]}" "$src.png")
            : >"$WORK/t-ours"
            : >"$WORK/t-cli"
            : >"$WORK/t-pq"
            for r in $(seq "$RUNS"); do
                if ((r % 2)); then
                    ms_of "${ours[@]}" >>"$WORK/t-ours"
                    ms_of "${cli[@]}" >>"$WORK/t-cli"
                    ms_of "${pq[@]}" >>"$WORK/t-pq"
                else
                    ms_of "${pq[@]}" >>"$WORK/t-pq"
                    ms_of "${cli[@]}" >>"$WORK/t-cli"
                    ms_of "${ours[@]}" >>"$WORK/t-ours"
                fi
            done
            line=$("${ours[@]}")
            used=$(sed 's/.*used=\([0-9]*\).*/\1/' <<<"$line")
            mse_ours=$(mse "$src.ppm" "$WORK/ours.ppm")
            "$IM" "$WORK/ours.gif" -depth 8 "$WORK/ours-gif.ppm"
            mse_gif=$(mse "$src.ppm" "$WORK/ours-gif.ppm")
            [ "$mse_gif" = "$mse_ours" ] || echo "# the GIF's error $mse_gif differs from $mse_ours" >&2
            "$IM" "$WORK/pq.png" -depth 8 "$WORK/pq.ppm"
            mse_pq=$(mse "$src.ppm" "$WORK/pq.ppm")
            pq_used=$(/usr/bin/identify -format '%k' "$WORK/pq.png")
            t_ours=$(median <"$WORK/t-ours")
            t_cli=$(median <"$WORK/t-cli")
            t_pq=$(median <"$WORK/t-pq")
            printf '%-9s %-9s %-5s %9s %9s %9s %7.1fx %7.1fx %10s %10s %6s %6s\n' "$pic" "$mode" "$cores" \
                "$t_ours" "$t_cli" "$t_pq" "$(awk -v a="$t_pq" -v b="$t_ours" 'BEGIN { print a / b }')" \
                "$(awk -v a="$t_pq" -v b="$t_cli" 'BEGIN { print a / b }')" "$mse_ours" "$mse_pq" \
                "$used" "$pq_used"
        done
    done
done
echo "# pictures and results in $WORK"
