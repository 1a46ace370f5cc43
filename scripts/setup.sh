#!/bin/sh
# Installs every Debian package the application, its tests and its
# benchmarks need, then configures and builds the project.
#   scripts/setup.sh [--no-build] [build-dir]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR="$ROOT/build"
DO_BUILD=1
for arg in "$@"; do
    case "$arg" in
        --no-build) DO_BUILD=0 ;;
        *) BUILD_DIR=$arg ;;
    esac
done

PACKAGES="
build-essential binutils cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libqt6svg6-dev qt6-image-formats-plugins libxcb1-dev
libmediainfo-dev libzen-dev mediainfo
libmpv-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
ffmpeg
xvfb xauth x11-apps imagemagick libgl1-mesa-dri libglx-mesa0
fonts-dejavu-core
mpv
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing:$missing"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

if [ "$DO_BUILD" -eq 1 ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$BUILD_DIR" -j"$(nproc)"
fi
