#!/bin/sh
# Time and peak memory of tamso-cli on the decompression bombs of the tests (a 1.6 MB
# GIF of 65535 x 65535 pixels, a 60 KB TIFF of 65535 x 32000, a 180 KB progressive
# JPEG of 496 scans over a million blocks), and of ImageMagick on the same files.
#   bench/bombs.sh BUILD_DIR [OTHER_TAMSO_CLI]   (a build with -DTAMSO_BENCH=ON)
# OTHER_TAMSO_CLI, for instance a build of an older commit, is timed beside it.
set -e
BUILD=${1:-build}
OTHER=$2
DIR=${TAMSO_BENCH_DIR:-/tmp/tamso-bench}/bombs
CONVERT=/usr/bin/convert   # ImageMagick itself, not a stand-in earlier on PATH
mkdir -p "$DIR"
"$BUILD/bench/make_bombs" "$DIR"
run() {
    # name, command...: elapsed seconds, peak resident memory, exit status
    name=$1
    shift
    /usr/bin/time -f "$name: %e s, %M KB peak, exit %x" "$@" >/dev/null 2>"$DIR/time.txt" || true
    tail -n 1 "$DIR/time.txt"
}
for f in bomb.gif bomb.tif bomb.jpg; do
    run "tamso-cli info --decode $f" "$BUILD/cli/tamso-cli" info --decode "$DIR/$f"
    # (an older build reads the picture whole without --decode, and knows no such option)
    [ -n "$OTHER" ] && run "other tamso-cli info $f" "$OTHER" info "$DIR/$f"
    # No disk cache: ImageMagick would otherwise spill tens of gigabytes to disk.
    run "convert -limit disk 0 $f null:" "$CONVERT" -limit disk 0 "$DIR/$f" null:
done
