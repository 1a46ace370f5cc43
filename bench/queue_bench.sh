#!/bin/sh
# Makes 1,000 small clips once (kept for later runs), then runs the queue
# benchmark on them and prints each figure beside its reference.
#   bench/queue_bench.sh [build-dir]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-"$ROOT/build"}
CLIPS="$BUILD/bench-clips-1000"
COUNT=1000

if [ "$(ls "$CLIPS" 2>/dev/null | grep -c '\.mp4$' || true)" -lt "$COUNT" ]; then
    echo "Making $COUNT one-second clips in $CLIPS (once)..."
    rm -rf "$CLIPS"
    mkdir -p "$CLIPS"
    # One ffmpeg run cut into one-second segments: distinct pictures, a
    # keyframe at each start.
    ffmpeg -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc=size=320x180:rate=25:duration=$COUNT" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$COUNT" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -force_key_frames "expr:gte(t,n_forced*1)" \
        -c:a aac -shortest \
        -f segment -segment_time 1 -reset_timestamps 1 "$CLIPS/clip%04d.mp4"
fi

cmake --build "$BUILD" --target queue_bench >/dev/null
if command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1600x1200x24" "$BUILD/bench/queue_bench" "$CLIPS"
else
    QT_QPA_PLATFORM=offscreen exec "$BUILD/bench/queue_bench" "$CLIPS"
fi
