#!/bin/bash
# Times "web-sized copies of a folder": tamso-cli convert IN... -o DIR --type jpeg
# --resize 1600x1600 --filter lanczos over COUNT 12-megapixel JPEG photographs, beside
# ImageMagick's convert and libvips's vipsthumbnail over the same files, each run by
# xargs -P on as many CPUs as the process may use, and on one; tamso-cli runs one worker
# per CPU of its affinity. Whole processes, best wall time of RUNS runs, peak memory of
# the largest process (/usr/bin/time -v).
#
# Usage: bench/folder_convert_vs_tools.sh [BUILD_DIR]
#   BUILD_DIR defaults to build-release. RUNS (default 3), COUNT (20), WIDTH x HEIGHT
#   (4000 x 3000) and WORK (a scratch folder) may be set. Run it under taskset to pin
#   the CPUs.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-release}
CLI=$BUILD/cli/tamso-cli
RUNS=${RUNS:-3}
COUNT=${COUNT:-20}
WIDTH=${WIDTH:-4000}
HEIGHT=${HEIGHT:-3000}
CPUS=$(nproc) # nproc counts the affinity mask
WORK=${WORK:-$(mktemp -d /tmp/tamso-folder-bench-XXXXXX)}
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
for t in /usr/bin/convert /usr/bin/time; do
    [ -x $t ] || { echo "$t is missing" >&2; exit 2; }
done

# Each run writes into an empty output folder.
PREPARE="rm -rf '$WORK/out' && mkdir -p '$WORK/out'"
. "$(dirname "$0")/measure.sh"

SRC=$WORK/jpeg
if [ ! -f "$SRC/p$COUNT.jpg" ]; then
    mkdir -p "$SRC"
    /usr/bin/convert -size ${WIDTH}x${HEIGHT} plasma:fractal -seed 11 -blur 0x1 -quality 90 "$SRC/p1.jpg"
    for ((i = 2; i <= COUNT; i++)); do cp "$SRC/p1.jpg" "$SRC/p$i.jpg"; done
fi
echo "$COUNT JPEG pictures ${WIDTH}x${HEIGHT} into 1600x1600, Lanczos, quality 75; $CPUS CPUs"
row "tamso-cli convert -o DIR (one process)" "$(measure "'$CLI' convert '$SRC'/*.jpg -o '$WORK/out' --type jpeg --quality 75 --resize 1600x1600 --filter lanczos")"
im="/usr/bin/convert \"\$0\" -filter Lanczos -resize 1600x1600 -quality 75 '$WORK/out/'\$(basename \"\$0\")"
for p in 1 $CPUS; do
    row "xargs -P $p convert -filter Lanczos -resize" "$(measure "ls '$SRC'/*.jpg | xargs -P $p -n 1 sh -c '$im'")"
done
if [ -x /usr/bin/vipsthumbnail ]; then
    for p in 1 $CPUS; do
        row "xargs -P $p vipsthumbnail -s 1600x1600" "$(measure "ls '$SRC'/*.jpg | xargs -P $p -n 1 /usr/bin/vipsthumbnail -s 1600x1600 -o '$WORK/out/%s.jpg[Q=75]'")"
    done
fi
