#!/bin/sh
# Builds and runs the filter-chain benchmark: each filter and the whole chain
# on a 4000x3000 image, beside ImageMagick's convert doing the same operations
# in the same run. Extra arguments go to the program (--size WxH, --runs N).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target filterchain-bench >/dev/null
# The real convert, not a wrapper that may stand before it on the PATH.
CONVERT=${CONVERT:-$(command -v /usr/bin/convert || command -v convert || true)}
exec "$BUILD/bench/filterchain-bench" --convert "$CONVERT" "$@"
