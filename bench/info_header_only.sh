#!/bin/bash
# Times `tamso-cli info` on a 12-megapixel picture in each format, for this build and for
# another one (BEFORE, for example a build of the commit before the header describers),
# and checks that both print the same lines and JSON. Other builds may share the
# machine: every figure is the best wall time of RUNS runs (default 5) of REPEAT
# (default 20) calls one after the other, with the highest peak memory (RSS, KB) of one.
#
# Usage: bench/info_header_only.sh [BUILD_DIR [BEFORE_BUILD_DIR]]
#   BUILD_DIR defaults to build; RUNS and WORK (a scratch folder) may be set.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
BEFORE=${2:-}
CLI=$BUILD/cli/tamso-cli
IM=/usr/bin/convert # never a stand-in elsewhere on PATH
RUNS=${RUNS:-5}
REPEAT=${REPEAT:-20}
WORK=${WORK:-$(mktemp -d /tmp/tamso-info-XXXXXX)}
mkdir -p "$WORK"
for tool in "$CLI" "$IM" /usr/bin/cwebp /usr/bin/ppmtopcx /usr/bin/exiftool; do
    [ -x "$tool" ] || { echo "missing: $tool (scripts/setup installs the tools)" >&2; exit 2; }
done
# shellcheck source=measure.sh
. "$ROOT/bench/measure.sh"

# A smooth photograph-like plasma of 4000 x 3000, in every format tamso-cli reads.
PHOTO=$WORK/photo.ppm
if [ ! -s "$PHOTO" ]; then
    "$IM" -seed 11 -size 1000x750 plasma:red-blue -resize '4000x3000!' -attenuate 0.3 \
        +noise Gaussian -depth 8 "$PHOTO" || exit 1
fi
make() { [ -s "$WORK/$1" ] || sh -c "$2" || { echo "cannot make $1" >&2; exit 1; }; }
make photo.jpg "$IM $PHOTO -quality 90 $WORK/photo.jpg && exiftool -q -overwrite_original -n -Orientation=6 $WORK/photo.jpg"
make photo.png "$IM $PHOTO -define png:compression-level=6 $WORK/photo.png"
make photo.webp "cwebp -quiet -q 80 $PHOTO -o $WORK/photo.webp"
make photo.bmp "$IM $PHOTO BMP3:$WORK/photo.bmp"
make photo.gif "$IM $PHOTO -colors 256 $WORK/photo.gif"
make photo.pcx "ppmtopcx -24bit $PHOTO > $WORK/photo.pcx 2>/dev/null"
make photo.tif "$IM $PHOTO -compress lzw $WORK/photo.tif"
make photo.tga "$IM $PHOTO -compress RLE $WORK/photo.tga"

echo "# bench/info_header_only.sh ($(date -u +%Y-%m-%d), RUNS=$RUNS, REPEAT=$REPEAT): seconds for $REPEAT calls"
echo "# tamso-cli info on 4000 x 3000 pictures; 'before' is $([ -n "$BEFORE" ] && echo "$BEFORE" || echo "not given")"
ROW_WIDTH=34
for f in jpg png webp bmp gif pcx ppm tif tga; do
    file=$WORK/photo.$f
    [ "$f" = ppm ] && file=$PHOTO
    calls() { echo "for i in \$(seq $REPEAT); do $1 info $file || exit 1; done"; }
    row "$f: this build" "$(measure "$(calls "$CLI")")"
    if [ -n "$BEFORE" ]; then
        row "$f: before" "$(measure "$(calls "$BEFORE/cli/tamso-cli")")"
        for flags in "" "--json"; do
            if ! diff <("$CLI" info $flags "$file" 2>&1) \
                <("$BEFORE/cli/tamso-cli" info $flags "$file" 2>&1) >"$WORK/diff.txt"; then
                echo "  info $flags differs:"
                sed 's/^/    /' "$WORK/diff.txt"
            fi
        done
    fi
done
