#!/bin/sh
# Sets up (Debian packages), builds, and runs every test.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh" "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure --timeout 600 -j"$(nproc)" "$@"
