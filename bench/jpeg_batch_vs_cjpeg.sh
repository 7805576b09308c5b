#!/bin/bash
# Times tamso-cli jpeg-batch of COUNT 12-megapixel PPM pictures (quality 75, optimised)
# beside GNU parallel running cjpeg -optimize on as many processors, all under
# taskset -c CPUS (default 0-6): best wall time of RUNS runs, and the peak of the memory
# every process of the command holds at once (the sum of their resident sizes, sampled
# every 20 ms; /usr/bin/time reports only the largest single process). Also jpeg-batch
# of JPEG sources (recompressed in place, so copied again before each run), and the
# PPM run without entropy optimisation.
#
# Usage: bench/jpeg_batch_vs_cjpeg.sh [BUILD_DIR]
#   BUILD_DIR defaults to build. RUNS (3), COUNT (50), CPUS (0-6), WIDTH x HEIGHT
#   (4000 x 3000), WORK (a scratch folder) may be set; BASE_CLI, a second tamso-cli to
#   time beside it.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
RUNS=${RUNS:-3}
COUNT=${COUNT:-50}
CPUS=${CPUS:-0-6}
WIDTH=${WIDTH:-4000}
HEIGHT=${HEIGHT:-3000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-jpeg-bench-XXXXXX)}
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
for t in convert cjpeg parallel setsid taskset; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
N=$(taskset -c "$CPUS" nproc)

# Runs a shell command in a session of its own and samples the summed resident size of
# the session's processes; prints "seconds peak-KB exit".
sample() {
    local start end peak=0 rss pid
    start=$(date +%s.%N)
    setsid sh -c "$1" >/dev/null 2>"$WORK/err.txt" &
    pid=$!
    while kill -0 $pid 2>/dev/null; do
        rss=$(ps -o rss= -s $pid 2>/dev/null | awk '{s += $1} END {print s + 0}')
        [ "$rss" -gt "$peak" ] && peak=$rss
        sleep 0.02
    done
    wait $pid
    local x=$?
    end=$(date +%s.%N)
    echo "$(awk "BEGIN{printf \"%.2f\", $end - $start}") $peak $x"
}
# Best time and highest peak of RUNS runs: "seconds KB".
measure() {
    local best="" high=0 t m x
    for ((i = 0; i < RUNS; i++)); do
        [ -n "${PREPARE:-}" ] && sh -c "$PREPARE"
        read -r t m x < <(sample "$1")
        if [ "$x" != 0 ]; then
            echo "failed: $1" >&2
            tail -5 "$WORK/err.txt" >&2
            echo "- -"
            return
        fi
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$high" ] && high=$m
    done
    echo "$best $high"
}
row() { printf '%-50s %8s s %9s KB\n' "$1" $2; }

SRC=$WORK/ppm
if [ ! -f "$SRC/p$COUNT.ppm" ]; then
    mkdir -p "$SRC"
    for s in 1 2 3 4 5; do
        convert -limit thread 2 -seed $s -size ${WIDTH}x${HEIGHT} plasma:fractal -blur 0x1 \
            -depth 8 "$SRC/p$s.ppm"
    done
    for ((i = 6; i <= COUNT; i++)); do cp "$SRC/p$(((i - 1) % 5 + 1)).ppm" "$SRC/p$i.ppm"; done
fi
JPG=$WORK/jpg-src
if [ ! -f "$JPG/p$COUNT.jpg" ]; then
    mkdir -p "$JPG"
    for s in 1 2 3 4 5; do cjpeg -quality 90 "$SRC/p$s.ppm" > "$JPG/p$s.jpg"; done
    for ((i = 6; i <= COUNT; i++)); do cp "$JPG/p$(((i - 1) % 5 + 1)).jpg" "$JPG/p$i.jpg"; done
fi

T="taskset -c $CPUS"
echo "machine: $(getconf _NPROCESSORS_ONLN) processors, load $(cut -d' ' -f1-3 /proc/loadavg); taskset -c $CPUS ($N processors)"
echo "jpeg-batch of $COUNT PPM pictures of ${WIDTH}x${HEIGHT} (quality 75, optimised):"
PREPARE="rm -f '$SRC'/*.jpg"
row "tamso-cli jpeg-batch" "$(measure "$T '$CLI' jpeg-batch --quality 75 --optimize '$SRC'/*.ppm")"
row "tamso-cli jpeg-batch --workers $N" "$(measure "$T '$CLI' jpeg-batch --workers $N --quality 75 --optimize '$SRC'/*.ppm")"
if [ -n "${BASE_CLI:-}" ]; then
    row "BASE_CLI jpeg-batch" "$(measure "$T '$BASE_CLI' jpeg-batch --quality 75 --optimize '$SRC'/*.ppm")"
    row "BASE_CLI jpeg-batch --workers $N" "$(measure "$T '$BASE_CLI' jpeg-batch --workers $N --quality 75 --optimize '$SRC'/*.ppm")"
fi
row "parallel -j$N cjpeg -optimize" "$(measure "ls '$SRC'/*.ppm | $T parallel -j$N 'cjpeg -quality 75 -optimize {} > {.}.jpg'")"
echo "not optimised (the library keeps no coefficients then):"
row "tamso-cli jpeg-batch --no-optimize" "$(measure "$T '$CLI' jpeg-batch --quality 75 --no-optimize '$SRC'/*.ppm")"
if [ -n "${BASE_CLI:-}" ]; then
    row "BASE_CLI jpeg-batch --workers $N --no-optimize" "$(measure "$T '$BASE_CLI' jpeg-batch --workers $N --quality 75 --no-optimize '$SRC'/*.ppm")"
fi
row "parallel -j$N cjpeg" "$(measure "ls '$SRC'/*.ppm | $T parallel -j$N 'cjpeg -quality 75 {} > {.}.jpg'")"

echo
echo "jpeg-batch of $COUNT JPEG pictures recompressed in place (quality 75, optimised):"
COPY=$WORK/jpg
PREPARE="rm -rf '$COPY' && cp -r '$JPG' '$COPY'"
row "tamso-cli jpeg-batch" "$(measure "$T '$CLI' jpeg-batch --quality 75 --optimize '$COPY'/*.jpg")"
if [ -n "${BASE_CLI:-}" ]; then
    row "BASE_CLI jpeg-batch" "$(measure "$T '$BASE_CLI' jpeg-batch --quality 75 --optimize '$COPY'/*.jpg")"
fi
row "parallel -j$N djpeg | cjpeg -optimize" "$(measure "ls '$COPY'/*.jpg | $T parallel -j$N 'djpeg {} | cjpeg -quality 75 -optimize > {.}.out.jpg'")"
PREPARE=""
echo "(scratch files in $WORK)"
