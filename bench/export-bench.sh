#!/bin/sh
# Compares a batch of 10 clips exported through the application's export
# driver (export-bench) with the same ffmpeg commands run one by one by a
# shell loop, in the same run: five rounds each, alternating, medians compared.
#   bench/export-bench.sh [build-dir] [export-option] [watermark arguments]
# The watermark arguments go to export-bench as they are, for instance
#   bench/export-bench.sh build 0 --text "(c) Studio" --pos -0,-0
#   bench/export-bench.sh build 0 --image logo.png --pos 0.05,0.05
# and the shell loop then runs the same commands with the same watermark PNGs.
# Reference: the driver within 2% of plain ffmpeg (median of five).
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OPTION=${2:-0}
[ $# -ge 2 ] && shift 2 || shift $#
BENCH="$BUILD/bench/export-bench"
[ -x "$BENCH" ] || { echo "build the project first ($BENCH is missing)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/in" "$WORK/out"

i=1
while [ $i -le 10 ]; do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x360:rate=25:duration=3" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$WORK/in/clip $i.mp4"
    i=$((i + 1))
done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }
median() { sort -n | sed -n 3p; }

# A first batch writes the commands and warms the caches.
mkdir -p "$WORK/commands"
"$BENCH" --option "$OPTION" --out "$WORK/out" --replace --commands "$WORK/commands/commands.sh" "$@" "$WORK"/in/*.mp4 >/dev/null 2>&1

: >"$WORK/driver" ; : >"$WORK/batch" ; : >"$WORK/loop"
round=1
while [ $round -le 5 ]; do
    start=$(now)
    "$BENCH" --option "$OPTION" --out "$WORK/out" --replace "$@" "$WORK"/in/*.mp4 >"$WORK/report" 2>/dev/null
    end=$(now)
    elapsed "$start" "$end" >>"$WORK/driver"
    sed -n 's/^batch\t//p' "$WORK/report" >>"$WORK/batch"

    start=$(now)
    while IFS= read -r command; do
        eval "$command" </dev/null >/dev/null 2>&1
    done <"$WORK/commands/commands.sh"
    end=$(now)
    elapsed "$start" "$end" >>"$WORK/loop"
    round=$((round + 1))
done

loop=$(median <"$WORK/loop")
driver=$(median <"$WORK/driver")
batch=$(median <"$WORK/batch")
pct() { awk -v a="$1" -v b="$loop" 'BEGIN { printf "%.2f\n", (a / b - 1) * 100 }'; }
printf 'export option %s, 10 clips of 3 s 640x360, median of 5 rounds\n' "$OPTION"
[ $# -gt 0 ] && printf 'watermark: %s\n' "$*"
printf '%-40s %8.3f s\n' "plain ffmpeg, shell loop" "$loop"
printf '%-40s %8.3f s  %+6.2f%%  (reference: within 2%%)\n' "driver, batch (confirm to end)" "$batch" "$(pct "$batch")"
printf '%-40s %8.3f s  %+6.2f%%  (whole process, start-up included)\n' "driver, whole export-bench process" "$driver" "$(pct "$driver")"
