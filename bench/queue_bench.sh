#!/bin/sh
# Makes COUNT small clips once (kept in the build folder for later runs), then
# adds them all to the queue of the real window and prints each figure beside
# its reference, measured in the same run:
#   - MediaInfoLib alone reading the clips one after the other (reference);
#   - queueing every clip, as a ratio of that reference (target: at most 1.5x);
#   - the longest event-loop stall while adding (target: under 100 ms);
#   - when every thumbnail had been made once, held or let go since;
#   - the memory of the window before adding, the thumbnails held at the end
#     and the cache's bound;
#   - the peak memory (target: at most 250 MB up to 1,000 clips, 400 MB above).
# Ends with "all targets met" (exit 0) or "TARGETS MISSED" (exit 1).
#   bench/queue_bench.sh [COUNT] [build-dir]      COUNT: 1000 by default
# For instance: bench/queue_bench.sh 5000; on two cores: taskset -c 0-1 bench/queue_bench.sh
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
COUNT=1000
case "${1:-}" in
    '' | *[!0-9]*) ;;
    *) COUNT=$1; shift ;;
esac
BUILD=${1:-"$ROOT/build"}
CLIPS="$BUILD/bench-clips-$COUNT"

if [ "$(ls "$CLIPS" 2>/dev/null | grep -c '\.mp4$' || true)" -ne "$COUNT" ]; then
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
        -f segment -segment_time 1 -reset_timestamps 1 "$CLIPS/clip%05d.mp4"
fi

cmake --build "$BUILD" --target queue_bench >/dev/null
if command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1600x1200x24" "$BUILD/bench/queue_bench" "$CLIPS"
else
    QT_QPA_PLATFORM=offscreen exec "$BUILD/bench/queue_bench" "$CLIPS"
fi
