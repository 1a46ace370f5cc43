#!/bin/sh
# Builds the application, makes a folder of sample clips with ffmpeg, and
# takes the screenshots of docs/screenshots/ under a virtual X server:
# the main window with the queue, the text and image watermark panels, the
# inspector's two tabs, the progress sheet during a real export, and the main
# window again at 200 % scale.
#   tools/screenshot-tour.sh [output-folder]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build"
OUT=${1:-"$ROOT/docs/screenshots"}

cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target screenshot-tour

CLIPS=$(mktemp -d "${TMPDIR:-/tmp}/tour-clips-XXXXXX")
trap 'rm -rf "$CLIPS"' EXIT INT TERM

clip() { # name, video source, seconds, with audio (1/0)
    if [ "$4" = 1 ]; then
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$2" -f lavfi -i "sine=frequency=440:duration=$3" \
            -t "$3" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$CLIPS/$1"
    else
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$2" \
            -t "$3" -c:v libx264 -preset veryfast -pix_fmt yuv420p "$CLIPS/$1"
    fi
}
clip "Fractal zoom.mp4" "mandelbrot=s=640x360:r=25:start_scale=1.5:end_scale=0.6" 6 1
clip "Interview (portrait).mp4" "testsrc2=s=360x640:r=25" 5 1
clip "Colour bars.mov" "smptehdbars=s=1280x720:r=25" 4 0
clip "Garden, time-lapse.mkv" \
    "life=s=480x270:mold=10:r=25:ratio=0.1:death_color=#1E3C6E:life_color=#F0C850" 5 0

mkdir -p "$OUT"
run() { # screen size, then the tour's arguments
    size=$1
    shift
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD/tools/screenshot-tour" "$CLIPS" "$OUT" "$@"
}
TOUR_SELECT="Fractal zoom.mp4" run 1920x1200
TOUR_SELECT="Colour bars.mov" TOUR_PREFIX=scale200- QT_SCALE_FACTOR=2 run 3200x2000 main

# Keep the pictures small: a palette of 256 colours (without dithering) where
# the full one makes a file too large.
if command -v convert >/dev/null 2>&1; then
    for png in "$OUT"/*.png; do
        if [ "$(stat -c %s "$png")" -gt 200000 ]; then
            convert "$png" -dither None -colors 256 "PNG8:$png"
        fi
    done
fi
ls -l "$OUT"
