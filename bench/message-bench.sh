#!/bin/sh
# Opens the end-of-batch message with 1,000 and 5,000 failure reasons (long
# paths, ffmpeg's own lines) over a main window and prints, for each, the time
# from the call until the listing has painted, with the window's thread busy
# all along (target: under 1 s at 1,000, under 3 s at 5,000); the longest the
# thread then stays busy in the two seconds after, and the time the message
# takes to be laid out and painted again after a change of font (no targets).
# Ends with "all targets met" (exit 0) or "TARGETS MISSED" (exit 1).
#   bench/message-bench.sh [build-dir] [--runs N]
# On Xvfb (a 1600x1000 screen) when it is installed, else offscreen.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
case "${1:-}" in
    '' | --*) ;;
    *) BUILD=$1; shift ;;
esac
BENCH="$BUILD/bench/message-bench"
cmake --build "$BUILD" --target message-bench >/dev/null

if command -v xvfb-run >/dev/null 2>&1; then
    OUT=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$BENCH" "$@" 1000 5000)
else
    OUT=$(QT_QPA_PLATFORM=offscreen "$BENCH" "$@" 1000 5000)
fi
echo "$OUT"
# "N reasons: open T ms, ..."
echo "$OUT" | awk '
    /reasons: open/ {
        n = $1; t = $4 + 0
        limit = (n <= 1000) ? 1000 : 3000
        if (t < 0 || t >= limit) { printf "%d reasons: %d ms, target under %d ms\n", n, t, limit; missed = 1 }
    }
    END { if (missed) { print "TARGETS MISSED"; exit 1 } else print "all targets met" }'
