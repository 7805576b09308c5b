#!/usr/bin/env bash
# Conversion of a 12-megapixel TIFF (4000 x 3000) tagged with a wide-gamut profile to
# sRGB: tamso-cli convert --to-srgb beside ImageMagick (-profile sRGB) and, when it is
# installed, libvips (vips icc_transform), TIFF to TIFF; the plain TIFF-to-TIFF convert
# shows what of our time is the file's. Whole processes, the median of RUNS runs each.
# The largest difference between our pixels and ImageMagick's is printed once.
#
# Usage: bench/icc_vs_tools.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (default 5), WORK (default a temporary folder).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert
VIPS=${VIPS:-/usr/bin/vips}
RUNS=${RUNS:-5}
WORK=${WORK:-$(mktemp -d /tmp/tamso-icc-XXXXXX)}
WIDE=/usr/share/color/icc/ghostscript/a98.icc
SRGB=/usr/share/color/icc/ghostscript/srgb.icc
mkdir -p "$WORK"
IN=$WORK/wide.tif
[ -f "$IN" ] || "$IM" -seed 5 -size 4000x3000 plasma:fractal -depth 8 -profile "$WIDE" "$IN"

ms_of() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_of() {
    for _ in $(seq "$RUNS"); do ms_of "$@"; done | median
}

time_of "$CLI" convert "$IN" "$WORK/warm.tif" >/dev/null # the file in the page cache
echo "12 MP TIFF, wide gamut to sRGB, median of $RUNS runs (ms):"
printf '  %-34s %6s\n' "tamso-cli convert (no conversion)" "$(time_of "$CLI" convert "$IN" "$WORK/plain.tif")"
printf '  %-34s %6s\n' "tamso-cli convert --to-srgb" "$(time_of "$CLI" convert --to-srgb "$IN" "$WORK/ours.tif")"
printf '  %-34s %6s\n' "ImageMagick -profile sRGB" "$(time_of "$IM" "$IN" -profile "$SRGB" "$WORK/im.tif")"
if [ -x "$VIPS" ]; then
    printf '  %-34s %6s\n' "vips icc_transform" "$(time_of "$VIPS" icc_transform "$IN" "$WORK/vips.tif" srgb)"
fi
"$IM" "$WORK/ours.tif" -strip "$WORK/ours.ppm"
"$IM" "$WORK/im.tif" -strip "$WORK/im.ppm"
echo "  largest difference from ImageMagick's pixels (of 65535): $(/usr/bin/compare -metric PAE "$WORK/ours.ppm" "$WORK/im.ppm" null: 2>&1 || true)"
