#!/usr/bin/env bash
# Quarter turns and the horizontal flip of true-colour pictures of 12, 24 (odd and even
# sides) and 48 megapixels: tamso-cli beside libvips (vips rot d90 / d270, vips flip
# horizontal), PPM to PPM. Whole processes, each the median of RUNS pairwise runs (ours
# and vips back to back, in alternating order, so that the load of a shared machine falls
# on both alike), on every core of the process and on two (taskset -c 0,1). Each result
# is checked once against vips' pixels. Then the growth of our times with the picture
# (12 -> 24 -> 48 MP: linear is 2.0 a step) and the cost of odd sides per pixel, and
# geometry_bench's figures of the work alone, in memory.
#
# Usage: bench/turns_vs_vips.sh [BUILD_DIR]   (default: build-bench)
#   cmake -S . -B build-bench -G Ninja -DTAMSO_GUI=OFF -DTAMSO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
#   ninja -C build-bench tamso-cli geometry_bench quantize_bench
# Needs libvips' tools and ImageMagick (apt-get install libvips-tools imagemagick).
# Environment: RUNS (default 7), CORES (default "all 0,1"), WORK (default a temporary
# folder; pictures are made once per folder).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
CLI=$BUILD/cli/tamso-cli
BENCH=$BUILD/bench/geometry_bench
DRIVER=$BUILD/bench/quantize_bench # its --mse compares two PPM files
IM=/usr/bin/convert                # not a stand-in earlier on PATH
VIPS=${VIPS:-/usr/bin/vips}
RUNS=${RUNS:-7}
CORES=${CORES:-all 0,1}
WORK=${WORK:-$(mktemp -d /tmp/tamso-turns-XXXXXX)}
mkdir -p "$WORK"

for tool in "$CLI" "$DRIVER" "$IM" "$VIPS"; do
    [ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done

SIZES="4000x3000 5656x4242 5657x4243 8000x6000"
[ -f "$WORK/8000x6000.ppm" ] || "$IM" -seed 5 -size 8000x6000 plasma:fractal -depth 8 "$WORK/8000x6000.ppm"
for s in $SIZES; do
    [ -f "$WORK/$s.ppm" ] || "$IM" "$WORK/8000x6000.ppm" -resize "$s!" -depth 8 "$WORK/$s.ppm"
done

ms_of() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# job name, our arguments, vips' arguments (IN and OUT are filled in)
JOBS=("rotate-right|rotate IN OUT right|rot IN OUT d90"
    "rotate-left|rotate IN OUT left|rot IN OUT d270"
    "flip-h|flip IN OUT h|flip IN OUT horizontal")

echo "# bench/turns_vs_vips.sh, $(date -u +%Y-%m-%d), RUNS=$RUNS"
echo "# $("$VIPS" --version); $(nproc) cores in the affinity; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-13s %-10s %-5s %9s %9s %9s %12s\n' job size cores tamso_ms vips_ms vips/tamso ns_per_pixel
declare -A T
for cores in $CORES; do
    pin=()
    [ "$cores" = all ] || pin=(taskset -c "$cores")
    for job in "${JOBS[@]}"; do
        IFS='|' read -r name ours theirs <<<"$job"
        for s in $SIZES; do
            in=$WORK/$s.ppm
            read -ra a <<<"${ours//IN/$in}"
            read -ra b <<<"${theirs//IN/$in}"
            a=("${a[@]//OUT/$WORK/ours.ppm}")
            b=("${b[@]//OUT/$WORK/vips.ppm}")
            : >"$WORK/t-ours"
            : >"$WORK/t-vips"
            for r in $(seq "$RUNS"); do
                if ((r % 2)); then
                    ms_of "${pin[@]}" "$CLI" "${a[@]}" >>"$WORK/t-ours"
                    ms_of "${pin[@]}" "$VIPS" "${b[@]}" >>"$WORK/t-vips"
                else
                    ms_of "${pin[@]}" "$VIPS" "${b[@]}" >>"$WORK/t-vips"
                    ms_of "${pin[@]}" "$CLI" "${a[@]}" >>"$WORK/t-ours"
                fi
            done
            same=$("$DRIVER" --mse "$WORK/ours.ppm" "$WORK/vips.ppm")
            [ "$same" = 0.000 ] || echo "# $name $s: our pixels differ from vips' (mse $same)" >&2
            t=$(median <"$WORK/t-ours")
            v=$(median <"$WORK/t-vips")
            T[$name,$s,$cores]=$t
            w=${s%x*} h=${s#*x}
            printf '%-13s %-10s %-5s %9s %9s %8.2fx %12.2f\n' "$name" "$s" "$cores" "$t" "$v" \
                "$(awk -v a="$v" -v b="$t" 'BEGIN { print a / b }')" \
                "$(awk -v t="$t" -v p="$((w * h))" 'BEGIN { print t * 1e6 / p }')"
        done
    done
done

echo
echo "# growth of the whole process (linear: 2.00 a step) and odd sides against even, per pixel"
printf '%-13s %-5s %10s %10s %10s\n' job cores 12-\>24 24-\>48 odd/even
for cores in $CORES; do
    for job in "${JOBS[@]}"; do
        name=${job%%|*}
        printf '%-13s %-5s %10.2f %10.2f %10.2f\n' "$name" "$cores" \
            "$(awk -v a="${T[$name,4000x3000,$cores]}" -v b="${T[$name,5656x4242,$cores]}" 'BEGIN { print b / a }')" \
            "$(awk -v a="${T[$name,5656x4242,$cores]}" -v b="${T[$name,8000x6000,$cores]}" 'BEGIN { print b / a }')" \
            "$(awk -v e="${T[$name,5656x4242,$cores]}" -v o="${T[$name,5657x4243,$cores]}" \
                'BEGIN { print (o / (5657 * 4243)) / (e / (5656 * 4242)) }')"
    done
done

if [ -x "$BENCH" ]; then
    for cores in $CORES; do
        pin=()
        [ "$cores" = all ] || pin=(taskset -c "$cores")
        echo
        echo "# the work alone (geometry_bench, median of 5), cores: $cores"
        "${pin[@]}" "$BENCH" --benchmark_filter=BySize --benchmark_repetitions=5 \
            --benchmark_report_aggregates_only=true 2>/dev/null | grep _median
    done
fi
echo "# pictures in $WORK"
