#!/bin/sh
# Sets up (Debian packages), builds, and starts the application.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh" "$ROOT/build"
exec "$ROOT/build/video-watermark" "$@"
