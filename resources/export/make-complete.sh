#!/bin/sh
# Makes complete.wav, the sound played when a batch export completes:
# two soft sine tones (A5, then E6) with a quick decay, 0.6 s, mono 16-bit.
set -eu
cd "$(dirname "$0")"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i \
  "aevalsrc='0.45*sin(2*PI*880*t)*exp(-9*t)*lt(t,0.14)+0.45*sin(2*PI*1318.51*t)*exp(-6*(t-0.12))*gte(t,0.12)*min(1,(t-0.12)*200)':s=22050:d=0.6" \
  -af "afade=t=in:d=0.005,afade=t=out:st=0.5:d=0.1" -c:a pcm_s16le -ac 1 -map_metadata -1 -fflags +bitexact complete.wav
