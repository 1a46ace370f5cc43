#!/bin/sh
# CPU use of the application while its preview plays a 1080p clip, beside
# mpv --vo=gpu playing the same clip in the same 800x450 size, both on the
# same virtual display in the same run. Reference: the application uses at
# most 1.3 times mpv's CPU. Xvfb has only a software OpenGL renderer, which
# mpv accepts only when told to (--gpu-sw).
#   bench/player_cpu.sh [build-dir] [seconds]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SECONDS_MEASURED=${2:-8}
BENCH="$BUILD/bench/player_cpu"
[ -x "$BENCH" ] || { echo "build first: $BENCH is missing" >&2; exit 1; }
command -v mpv >/dev/null || { echo "mpv is missing (scripts/setup.sh installs it)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/player-cpu-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
CLIP="$WORK/clip-1080p.mp4"
LENGTH=$((SECONDS_MEASURED + 4))
ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$LENGTH" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$LENGTH" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$CLIP"

cat > "$WORK/run.sh" <<INNER
#!/bin/sh
set -eu
# CPU seconds (all threads) of a process, from /proc.
cpu() { awk -v hz=\$(getconf CLK_TCK) '{ print (\$14 + \$15) / hz }' /proc/\$1/stat; }

"$BENCH" "$CLIP" "$SECONDS_MEASURED" > "$WORK/app.txt" 2> "$WORK/app.err"
"$BENCH" "$CLIP" "$SECONDS_MEASURED" opengl > "$WORK/app-gl.txt" 2>> "$WORK/app.err"

mpv --no-config --vo=gpu --gpu-sw --gpu-context=x11egl --hwdec=no --ao=null --geometry=800x450 --keep-open=no \
    --osd-level=0 --really-quiet "$CLIP" &
PID=\$!
sleep 1.5
A=\$(cpu \$PID); T0=\$(date +%s.%N)
sleep $SECONDS_MEASURED
B=\$(cpu \$PID); T1=\$(date +%s.%N)
kill \$PID 2>/dev/null || true
wait \$PID 2>/dev/null || true
echo "\$A \$B \$T0 \$T1" | awk '{ printf "cpu=%.3f seconds=%.2f\n", (\$2 - \$1) / (\$4 - \$3), \$4 - \$3 }' > "$WORK/mpv.txt"
INNER
chmod +x "$WORK/run.sh"
xvfb-run -a -s "-screen 0 1600x1200x24" "$WORK/run.sh"

APP=$(sed -n 's/.*cpu=\([0-9.]*\).*/\1/p' "$WORK/app.txt")
FPS=$(sed -n 's/.*frames=\([0-9.]*\).*/\1/p' "$WORK/app.txt")
DRAW=$(sed -n 's/.*renderer=\([a-z]*\).*/\1/p' "$WORK/app.txt")
GL=$(sed -n 's/.*cpu=\([0-9.]*\).*/\1/p' "$WORK/app-gl.txt")
GLFPS=$(sed -n 's/.*frames=\([0-9.]*\).*/\1/p' "$WORK/app-gl.txt")
MPV=$(sed -n 's/.*cpu=\([0-9.]*\).*/\1/p' "$WORK/mpv.txt")
[ -n "$APP" ] && [ -n "$MPV" ] || { echo "measurement failed"; cat "$WORK/app.err"; exit 1; }
awk -v app="$APP" -v mpv="$MPV" -v fps="$FPS" -v draw="$DRAW" -v gl="${GL:-0}" -v glfps="${GLFPS:-0}" -v s="$SECONDS_MEASURED" 'BEGIN {
    ratio = app / mpv
    printf "Preview playing a 1920x1080 30 fps H.264 clip in 800x450, %d s measured (Xvfb, software OpenGL)\n", s
    printf "  application (%s, its own choice here)  %6.1f %% of a core  (%.1f pictures drawn per second)\n", draw, app * 100, fps
    printf "  mpv --vo=gpu                           %6.1f %% of a core\n", mpv * 100
    printf "  ratio                                  %6.2f   reference: at most 1.30  %s\n", ratio, (ratio <= 1.3 ? "met" : "NOT MET")
    printf "  for information, the OpenGL view forced on this software OpenGL: %.1f %% of a core (%.1f pictures per second), %.2f x mpv\n", gl * 100, glfps, gl / mpv
}'
