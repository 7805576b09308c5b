#!/bin/bash
# Times tamso-cli's contact sheet of SHEET_COUNT JPEG photographs (800 x 600 sheet, the
# thumbnails read on every processor of the affinity) beside libvips: vipsthumbnail on
# every file through GNU parallel (one job per processor), then vips arrayjoin of the
# thumbnails into one picture (without labels). Each on two processors (taskset -c 0-1)
# and on every processor the shell may use; whole processes, best wall time of RUNS runs
# and the highest peak memory of one process (/usr/bin/time -v).
#
# Usage: bench/contact_sheet_vs_vips.sh [BUILD_DIR]
#   BUILD_DIR defaults to build. RUNS (default 3), SHEET_COUNT (100), WIDTH x HEIGHT
#   (4000 x 3000) and WORK (a scratch folder) may be set; BASE_CLI, a second tamso-cli
#   (an older build) to time beside it.
# Needs ImageMagick's convert, cjpeg, vipsthumbnail and vips (libvips-tools), parallel.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
RUNS=${RUNS:-3}
SHEET_COUNT=${SHEET_COUNT:-100}
WIDTH=${WIDTH:-4000}
HEIGHT=${HEIGHT:-3000}
WORK=${WORK:-$(mktemp -d /tmp/tamso-sheet-bench-XXXXXX)}
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "no tamso-cli at $CLI (build it first)" >&2; exit 2; }
for t in convert cjpeg vipsthumbnail vips parallel /usr/bin/time taskset; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done

. "$(dirname "$0")/measure.sh"

# Five different photographs, each file a copy of one of them.
JPG=$WORK/jpg
if [ ! -f "$JPG/photo$SHEET_COUNT.jpg" ]; then
    mkdir -p "$JPG"
    for s in 1 2 3 4 5; do
        convert -limit thread 2 -seed $s -size ${WIDTH}x${HEIGHT} plasma:fractal -blur 0x1 \
            -depth 8 "$WORK/p$s.ppm"
        cjpeg -quality 90 "$WORK/p$s.ppm" > "$JPG/photo$s.jpg"
        rm "$WORK/p$s.ppm"
    done
    for ((i = 6; i <= SHEET_COUNT; i++)); do cp "$JPG/photo$(((i - 1) % 5 + 1)).jpg" "$JPG/photo$i.jpg"; done
fi

# The cell size of an 800 x 600 sheet for SHEET_COUNT files with 16-pixel labels.
read -r COLS ROWS CELLW CELLH < <(awk -v n=$SHEET_COUNT 'BEGIN {
    c = int(sqrt(n) + 0.5); r = int(n / c); while (r * c < n) r++;
    print c, r, int((800 - (c * 5 + 5)) / c), int((600 - 16 * r - (r * 5 + 5)) / r) }')
ALL=$(nproc)
echo "machine: $(getconf _NPROCESSORS_ONLN) processors, $ALL in this shell's affinity; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "contact sheet of $SHEET_COUNT JPEG photographs of ${WIDTH}x${HEIGHT}, $COLS x $ROWS cells of ${CELLW}x${CELLH}"

# The libvips pipeline as a script of its own, run under the same taskset.
cat > "$WORK/vips_sheet.sh" <<EOF
rm -rf '$WORK/th' && mkdir '$WORK/th' || exit 1
ls '$JPG'/*.jpg | parallel -j\$(nproc) vipsthumbnail {} -s ${CELLW}x${CELLH} -o '$WORK/th/%s.jpg' || exit 1
vips arrayjoin "\$(ls '$WORK'/th/*.jpg | tr '\\n' ' ')" '$WORK/vips.v' --across $COLS --shim 5
EOF
for cpus in "0-1" "0-$((ALL - 1))"; do
    echo
    echo "taskset -c $cpus:"
    T="taskset -c $cpus"
    row "tamso-cli contact-sheet" "$(measure "$T '$CLI' contact-sheet --size 1 -o '$WORK/sheet.bmp' '$JPG'/*.jpg")"
    if [ -n "${BASE_CLI:-}" ]; then
        row "tamso-cli contact-sheet (BASE_CLI)" "$(measure "$T '$BASE_CLI' contact-sheet --size 1 -o '$WORK/sheet-base.bmp' '$JPG'/*.jpg")"
    fi
    row "parallel vipsthumbnail + vips arrayjoin" "$(measure "$T sh '$WORK/vips_sheet.sh'")"
done
echo
echo "commands (cells ${CELLW}x${CELLH}, $COLS across):"
echo "  tamso-cli contact-sheet --size 1 -o sheet.bmp jpg/*.jpg"
echo "  ls jpg/*.jpg | parallel -j\$(nproc) vipsthumbnail {} -s ${CELLW}x${CELLH} -o th/%s.jpg"
echo "  vips arrayjoin \"th/*.jpg as one list\" vips.v --across $COLS --shim 5"
echo "(scratch files in $WORK)"
