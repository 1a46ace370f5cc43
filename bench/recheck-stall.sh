#!/bin/sh
# Makes two files that take long to analyse, and prints how long the thread
# running an export batch stalls when the batch comes to one of them after it
# changed since it was queued (recheck-stall: the median of the runs' longest
# stalls, and the worst), beside an idle event loop over the same time and
# the same batch with the file unchanged (references):
#   - a 20-minute 64x48 MP4 written one fragment per frame (30,000 fragments);
#   - a 2-second MP4 followed by 999,000 empty 8-byte "free" boxes (8 MB).
# Target: the median longest stall under 100 ms for each, changed.
# Ends with "all targets met" (exit 0) or "TARGETS MISSED" (exit 1).
#   bench/recheck-stall.sh [build-dir] [--runs N]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
case "${1:-}" in
    '' | --*) ;;
    *) BUILD=$1; shift ;;
esac
cmake --build "$BUILD" --target recheck-stall >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=64x48:rate=25:duration=1200" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -movflags frag_every_frame "$WORK/fragments.mp4"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=64x48:rate=25:duration=2" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$WORK/free boxes.mp4"
perl -e 'print "\0\0\0\x08free" x 999000' >>"$WORK/free boxes.mp4"

OUT=$("$BUILD/bench/recheck-stall" "$@" "$WORK/fragments.mp4" "$WORK/free boxes.mp4")
echo "$OUT"
# "<file>\tchanged: longest stall S ms, ..."
echo "$OUT" | awk -F '\t' '
    {
        split($2, words, " "); stall = words[4] + 0
        if (stall >= 100) { printf "%s: %.1f ms, target under 100 ms\n", $1, stall; missed = 1 }
    }
    END { if (missed) { print "TARGETS MISSED"; exit 1 } else print "all targets met" }'
