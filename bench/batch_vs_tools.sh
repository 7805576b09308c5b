#!/bin/bash
# Times tamso-cli's commands over lists of files beside the tools people use for the
# same job, on 12-megapixel pictures, whole processes, best wall time of RUNS runs and
# peak memory (/usr/bin/time -v):
#   - jpeg-batch over COUNT PPM pictures against a loop of cjpeg over the same files
#     (same quality, entropy optimisation on in both), and jpeg-batch on one worker;
#   - contact-sheet of SHEET_COUNT JPEG photographs (800 x 600 sheet) against
#     ImageMagick's montage with the same cell size, plain and with its JPEG size hint.
#
# Usage: bench/batch_vs_tools.sh [BUILD_DIR]
#   BUILD_DIR defaults to build-release. RUNS (default 3), COUNT (50), SHEET_COUNT (100),
#   WIDTH x HEIGHT (4000 x 3000) and WORK (a scratch folder) may be set.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-release}
CLI=$BUILD/cli/tamso-cli
RUNS=${RUNS:-3}
COUNT=${COUNT:-50}
SHEET_COUNT=${SHEET_COUNT:-100}
WIDTH=${WIDTH:-4000}
HEIGHT=${HEIGHT:-3000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-batch-bench-XXXXXX)}
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
for t in /usr/bin/convert /usr/bin/montage /usr/bin/cjpeg /usr/bin/time; do
    [ -x $t ] || { echo "$t is missing" >&2; exit 2; }
done

ROW_WIDTH=44
. "$(dirname "$0")/measure.sh"

echo "machine: $(nproc) cores; pictures ${WIDTH}x${HEIGHT}"

# --- Batch compression ---
SRC=$WORK/ppm
if [ ! -f "$SRC/p$COUNT.ppm" ]; then
    mkdir -p "$SRC"
    /usr/bin/convert -size ${WIDTH}x${HEIGHT} plasma:fractal -seed 11 -blur 0x1 -depth 8 "$SRC/p1.ppm"
    for ((i = 2; i <= COUNT; i++)); do cp "$SRC/p1.ppm" "$SRC/p$i.ppm"; done
fi
PREPARE="rm -f '$SRC'/*.jpg"
echo
echo "batch compression of $COUNT PPM pictures to JPEG (quality 75, optimised):"
row "tamso-cli jpeg-batch" "$(measure "'$CLI' jpeg-batch --quality 75 --optimize '$SRC'/*.ppm")"
row "tamso-cli jpeg-batch --workers 1" "$(measure "'$CLI' jpeg-batch --workers 1 --quality 75 --optimize '$SRC'/*.ppm")"
row "cjpeg loop" "$(measure "for f in '$SRC'/*.ppm; do /usr/bin/cjpeg -quality 75 -optimize \"\$f\" > \"\${f%.ppm}.jpg\" || exit 1; done")"
PREPARE=""

# --- Contact sheet ---
JPG=$WORK/jpg
if [ ! -f "$JPG/photo$SHEET_COUNT.jpg" ]; then
    mkdir -p "$JPG"
    /usr/bin/cjpeg -quality 90 "$SRC/p1.ppm" > "$JPG/photo1.jpg"
    for ((i = 2; i <= SHEET_COUNT; i++)); do cp "$JPG/photo1.jpg" "$JPG/photo$i.jpg"; done
fi
# The cell size of an 800 x 600 sheet for SHEET_COUNT files with 16-pixel labels.
read -r COLS ROWS CELLW CELLH < <(awk -v n=$SHEET_COUNT 'BEGIN {
    c = int(sqrt(n) + 0.5); r = int(n / c); while (r * c < n) r++;
    print c, r, int((800 - (c * 5 + 5)) / c), int((600 - 16 * r - (r * 5 + 5)) / r) }')
echo
echo "contact sheet of $SHEET_COUNT JPEG photographs, $COLS x $ROWS cells of ${CELLW}x${CELLH}:"
row "tamso-cli contact-sheet" "$(measure "'$CLI' contact-sheet --size 1 -o '$WORK/sheet.bmp' '$JPG'/*.jpg")"
row "montage" "$(measure "/usr/bin/montage -label '%f' -pointsize 10 -tile ${COLS}x${ROWS} -geometry ${CELLW}x${CELLH}+5+5 '$JPG'/*.jpg '$WORK/montage.bmp'")"
row "montage -define jpeg:size" "$(measure "/usr/bin/montage -define jpeg:size=$((CELLW * 2))x$((CELLH * 2)) -label '%f' -pointsize 10 -tile ${COLS}x${ROWS} -geometry ${CELLW}x${CELLH}+5+5 '$JPG'/*.jpg '$WORK/montage2.bmp'")"
echo "one decoded picture: $((WIDTH * HEIGHT * 3 / 1024)) KB; an 800x600 sheet: $((800 * 600 * 3 / 1024)) KB"
echo "(scratch files in $WORK)"
