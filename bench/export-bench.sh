#!/bin/sh
# Two comparisons, each measured in the same run as its reference:
#
# 1. A batch of 10 two-second 640x360 clips exported through the application's
#    export driver (export-bench) against the same ffmpeg commands run one by
#    one by a shell loop: nine rounds each, alternating (which one goes first
#    changes each round). The times printed are medians; each ratio is the
#    median of the nine rounds' own ratios, so that a slow spell of the
#    machine weighs on both sides of a round alike.
#    Prints the shell loop (reference), the driver's batch from confirmation
#    to end (reference: within 2% of the loop) and the whole export-bench
#    process, start-up and exit included, as a ratio of the loop
#    (target: at most 1.05x).
# 2. The application's start-up to its first painted window (first-window)
#    against a bare Qt Widgets window (bare-window): fifteen rounds each,
#    alternating, medians compared, on Xvfb when it is installed. Printed as a
#    ratio (no target).
#
# Ends with "all targets met" (exit 0) or "TARGETS MISSED" (exit 1).
#   bench/export-bench.sh [build-dir] [export-option] [watermark arguments]
# The watermark arguments go to export-bench as they are, for instance
#   bench/export-bench.sh build 0 --text "(c) Studio" --pos -0,-0
#   bench/export-bench.sh build 0 --image logo.png --pos 0.05,0.05
# and the shell loop then runs the same commands with the same watermark PNGs.
# On two cores: taskset -c 0-1 bench/export-bench.sh
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OPTION=${2:-0}
ROUNDS=9
[ $# -ge 2 ] && shift 2 || shift $#
BENCH="$BUILD/bench/export-bench"
for program in export-bench first-window bare-window; do
    [ -x "$BUILD/bench/$program" ] || { echo "build the project first ($BUILD/bench/$program is missing)" >&2; exit 2; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/in" "$WORK/out"

i=1
while [ $i -le 10 ]; do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x360:rate=25:duration=2" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$WORK/in/clip $i.mp4"
    i=$((i + 1))
done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }

# A first batch writes the commands and warms the caches.
mkdir -p "$WORK/commands"
"$BENCH" --option "$OPTION" --out "$WORK/out" --replace --commands "$WORK/commands/commands.sh" "$@" "$WORK"/in/*.mp4 >/dev/null 2>&1

: >"$WORK/driver" ; : >"$WORK/batch" ; : >"$WORK/loop"
run_driver() {
    rm -rf "$WORK/out" && mkdir -p "$WORK/out" # each round writes new files
    start=$(now)
    "$BENCH" --option "$OPTION" --out "$WORK/out" --replace "$@" "$WORK"/in/*.mp4 >"$WORK/report" 2>/dev/null
    end=$(now)
    elapsed "$start" "$end" >>"$WORK/driver"
    sed -n 's/^batch\t//p' "$WORK/report" >>"$WORK/batch"
}
run_loop() {
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    start=$(now)
    while IFS= read -r command; do
        eval "$command" </dev/null >/dev/null 2>&1
    done <"$WORK/commands/commands.sh"
    end=$(now)
    elapsed "$start" "$end" >>"$WORK/loop"
}
# Which of the two goes first changes from round to round, so that neither
# always follows the other.
round=1
while [ $round -le $ROUNDS ]; do
    if [ $((round % 2)) -eq 1 ]; then
        run_driver "$@"; run_loop
    else
        run_loop; run_driver "$@"
    fi
    round=$((round + 1))
done

# Start-up: each program ends itself once its window has painted.
cat >"$WORK/startup.sh" <<'EOF'
set -eu
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", b - a }'; }
"$1/bare-window" >/dev/null 2>&1; "$1/first-window" >/dev/null 2>&1 # warm the caches
round=1
while [ $round -le 15 ]; do
    for program in bare-window first-window; do
        start=$(now)
        "$1/$program" >/dev/null 2>&1
        end=$(now)
        elapsed "$start" "$end" >>"$2/$program"
    done
    round=$((round + 1))
done
EOF
: >"$WORK/bare-window" ; : >"$WORK/first-window"
if command -v xvfb-run >/dev/null 2>&1; then
    DISPLAY_KIND="Xvfb"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" sh "$WORK/startup.sh" "$BUILD/bench" "$WORK"
else
    DISPLAY_KIND="offscreen"
    QT_QPA_PLATFORM=offscreen sh "$WORK/startup.sh" "$BUILD/bench" "$WORK"
fi

loop=$(median <"$WORK/loop")
driver=$(median <"$WORK/driver")
batch=$(median <"$WORK/batch")
# The median of the rounds' ratios of a column to the loop.
paired() { paste "$1" "$WORK/loop" | awk '{ printf "%.6f\n", $1 / $2 }' | median; }
bare=$(median <"$WORK/bare-window")
first=$(median <"$WORK/first-window")
whole=$(paired "$WORK/driver" | xargs printf '%.3f')
batchratio=$(paired "$WORK/batch" | xargs printf '%.3f')
printf 'export option %s, 10 clips of 2 s 640x360, median of %s rounds; %s cores\n' "$OPTION" "$ROUNDS" "$(nproc)"
[ $# -gt 0 ] && printf 'watermark: %s\n' "$*"
printf '%-44s %8.3f s\n' "plain ffmpeg, shell loop" "$loop"
printf '%-44s %8.3f s  %6.3fx  (reference: within 2%%)\n' "driver, batch (confirm to end)" "$batch" "$batchratio"
printf '%-44s %8.3f s  %6.3fx  (target: at most 1.05x)\n' "driver, whole export-bench process" "$driver" "$whole"
printf 'start-up to the first painted window, median of 15 rounds on %s\n' "$DISPLAY_KIND"
printf '%-44s %8.3f s\n' "bare Qt Widgets window" "$bare"
printf '%-44s %8.3f s  %6.3fx  (no target)\n' "application's main window" "$first" "$(ratio "$first" "$bare")"
if awk -v r="$whole" 'BEGIN { exit !(r <= 1.05) }'; then
    echo "all targets met"
else
    echo "TARGETS MISSED"
    exit 1
fi
