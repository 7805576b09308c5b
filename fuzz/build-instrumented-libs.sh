#!/bin/sh
# Builds libjpeg-turbo and libtiff from Debian's own sources with clang's coverage
# instrumentation and the sanitizers, as static libraries under PREFIX (default
# build-fuzz-libs/ in the checkout), so that a fuzzing build explores the libraries'
# decoders as well as our glue. Not part of scripts/test: run it by hand (fuzz/README.md).
#   fuzz/build-instrumented-libs.sh [PREFIX]
# Needs clang, cmake, ninja and dpkg-dev; the sources come through apt from the archive
# the system's own entries name, with a private list of deb-src entries under PREFIX (the
# system's apt configuration is left as it is).
set -e
cd "$(dirname "$0")/.."
PREFIX=$(realpath -m "${1:-build-fuzz-libs}")
SRC=$PREFIX/src
JOBS=${TAMSO_JOBS:-2}
FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link"
mkdir -p "$SRC" "$PREFIX/apt/lists/partial" "$PREFIX/apt/cache/archives/partial"
# The system's entries, as deb-src ones, in a list of our own.
APT_SOURCES=$PREFIX/apt/deb-src.sources
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f"
    echo
done > "$APT_SOURCES"
APT="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$PREFIX/apt \
     -o Dir::State::Lists=$PREFIX/apt/lists -o Dir::Cache=$PREFIX/apt/cache"
cd "$SRC"
if ! ls -d libjpeg-turbo-*/ tiff-*/ >/dev/null 2>&1; then
    # shellcheck disable=SC2086
    apt-get $APT update
    # shellcheck disable=SC2086
    apt-get $APT source libjpeg-turbo tiff
fi

# libjpeg-turbo without its SIMD code, which the instrumentation cannot see into.
cmake -S libjpeg-turbo-*/ -B jpeg-build -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON
ninja -C jpeg-build -j "$JOBS" install

# libtiff with the codecs the program's files use (LZW, PackBits, CCITT, JPEG, Deflate)
# and none that would pull in further libraries.
cmake -S tiff-*/ -B tiff-build -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -Djpeg=ON -DJPEG_INCLUDE_DIR="$PREFIX/include" \
    -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a" -Dzlib=ON -Dlibdeflate=OFF -Dzstd=OFF -Dwebp=OFF \
    -Dlerc=OFF -Djbig=OFF -Dlzma=OFF -Dpixarlog=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
    -Dtiff-contrib=OFF -Dtiff-docs=OFF
ninja -C tiff-build -j "$JOBS" install

echo "Instrumented libraries in $PREFIX/lib; configure the fuzzing build with"
echo "  -DCMAKE_PREFIX_PATH=$PREFIX -DJPEG_LIBRARY=$PREFIX/lib/libjpeg.a \\"
echo "  -DTIFF_LIBRARY=$PREFIX/lib/libtiff.a \\"
echo "  -DCMAKE_CXX_STANDARD_LIBRARIES=\"$PREFIX/lib/libjpeg.a -lz -lm\""
