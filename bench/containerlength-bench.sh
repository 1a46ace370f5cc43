#!/bin/sh
# Times ContainerLength::truncation on files whose structure it walks step by
# step, each whole and cut in half (the cut ones end the walk early or late):
#
#   boxes.mp4      an 8 MB MP4 followed by 999 000 8-byte "free" boxes
#   fragments.mp4  an MP4 of one fragment (moof + mdat) per frame, MINUTES
#                  long at 25 frames a second (default 10; 60 for an hour),
#                  small frames (some 3 KB): many headers in each window read
#   large-fragments.mp4
#                  2 minutes of it with frames of some 40 KB: a jump past the
#                  window read at each fragment
#   clip.avi, clip.mkv, clip.mxf, clip.flv
#                  an 8 MB clip of each, as a reference
#
# Files are made in a temporary folder and removed at the end.
#   bench/containerlength-bench.sh [build-dir]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
MINUTES=${MINUTES:-10}
cmake --build "$BUILD" --target containerlength-bench >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

clip() { # name, then output options
    name=$1
    shift
    # (Noise keeps the encoders at the bit rate asked: some 8 MB in 20 s.)
    ffmpeg -v error -nostdin -f lavfi -i "testsrc=size=640x360:rate=25,noise=alls=12:allf=t" -t 20 "$@" "$WORK/$name"
}
clip boxes.mp4 -c:v mpeg4 -b:v 3200k
python3 -c "import sys; sys.stdout.buffer.write(b'\0\0\0\x08free' * 999000)" >>"$WORK/boxes.mp4"
ffmpeg -v error -nostdin -f lavfi -i testsrc=size=160x90:rate=25 -t $((MINUTES * 60)) \
    -c:v libx264 -preset ultrafast -g 1 -movflags frag_keyframe+empty_moov "$WORK/fragments.mp4"
clip large-fragments.mp4 -t 120 -c:v mpeg4 -b:v 8000k -g 1 -movflags frag_keyframe+empty_moov
clip clip.avi -c:v mpeg4 -b:v 3200k
clip clip.mkv -c:v mpeg4 -b:v 3200k
clip clip.mxf -c:v mpeg2video -b:v 3200k
clip clip.flv -c:v flv1 -b:v 3200k

for whole in "$WORK"/*.*; do
    size=$(stat -c %s "$whole")
    head -c $((size / 2)) "$whole" >"${whole%.*}-half.${whole##*.}"
done
"$BUILD/bench/containerlength-bench" "$WORK"/*.*
