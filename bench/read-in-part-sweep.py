#!/usr/bin/env python3
"""Measures the read-in-part rule over many real files.

After ffmpeg exits 0 the application fails an item whose input was evidently
read only in part: ffmpeg's input-error words or the file's own structure say
so, and a stream it exports was written clearly shorter than the input states.
Whole files with a few damaged packets are to export, cut files to fail. This
sweep makes small inputs of many kinds with ffmpeg from lavfi sources
(the basic kinds at 1, 2, 4 and 25 fps, plus DNxHR MXF OP1a and OP-Atom, raw
and UtVideo AVI, the application's own FLV, an M4A, a 0.5 fps MJPEG MOV, a
WMV and a tagless Matroska whose sound is shorter than the picture, an MP4
whose last frame is held 5 s and a 1 fps time-lapse), changes each of them
(whole; damaged: 300 bytes of 0xA5 at 1/4, 1/2 and 3/4; dented: 30 bytes
there; cut at 50, 95 and 97 % plus 77 bytes; the MJPEG MOV also cut just
before its last frame's data) and exports every changed input to the nine
formats with export-bench, one batch per input and format. Each item's ffmpeg
command (from --commands) is then run again with plain ffmpeg into the work
folder, for a measure independent of the application's verdict: mediainfo's
Duration, FrameRate, Duration_Source, Source_Duration, Duration_LastFrame and
StreamOrder of the input's and the output's first video and audio stream,
and the input-error words in ffmpeg's stderr. Shortfall is the input
stream's stated Duration minus the output's for the same kind of stream (the
output file's Duration when the stream has none of its own, as the video of
a WMV; all of it when the stream is missing).
MP4, MOV and M4A inputs (but the fragmented MP4) are written with their index
first (+faststart), so that a cut leaves ffmpeg something to read. A fixture
ffmpeg cannot make (MPEG-2 in MXF at 1, 2 or 4 fps, for one) is reported and
skipped.

    bench/read-in-part-sweep.py [--build DIR] [-j N] [--work DIR] [--csv FILE]
                                [--kinds K,...] [--rates R,...] [--formats N,...]

Prints the CSV (one row per changed input and format; to FILE with --csv) on
stdout and the summary on stderr (both also kept in the work folder, as
sweep.csv and summary.txt): whole, damaged and dented exports the application
refused, cut exports it passed, the largest shortfall among whole files by
input frame rate and format, the smallest among the cut files it failed, and
the times.
The inputs stay in the work folder (default: a new folder in /tmp) and are
used again by the next run there, against another build for instance.
--rates picks among the kinds made at several rates; the others keep their
own. Python 3 standard library, ffmpeg, ffprobe and mediainfo.
"""

import argparse
import concurrent.futures
import csv
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FORMATS = {0: "mov", 1: "avi", 2: "mp4", 3: "flv", 4: "mkv", 5: "m4v", 6: "mpg", 7: "wmv", 8: "webm"}
RATES = ["1", "2", "4", "25"]
SIZE = "160x120"

# The words with which ffmpeg's demuxers and decoders say that they could not
# read an input whole.
INPUT_ERROR_WORDS = [
    "partial file",
    "File ended prematurely",
    "corrupt input packet",
    "Invalid data found",
    "Packet corrupt",
    "corrupt decoded frame",
    "error while decoding",
    "Truncating packet",
    "PES packet size mismatch",
    "broken or empty index",
]

STREAM_FIELDS = ["Duration", "FrameRate", "Duration_Source", "Source_Duration", "Duration_LastFrame", "StreamOrder"]
WHOLE_CHANGES = ("whole", "damaged", "dented")

FIXTURE_TIMEOUT = 900
EXPORT_TIMEOUT = 3600
FFMPEG_TIMEOUT = 900
PROBE_TIMEOUT = 120

print_lock = threading.Lock()


def say(text):
    with print_lock:
        print(text, file=sys.stderr, flush=True)


class FixtureError(Exception):
    pass


# ---------------------------------------------------------------- fixtures

def video(rate, seconds, size=SIZE):
    return ["-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}:duration={seconds}"]


def sound(seconds, sample_rate=48000):
    return ["-f", "lavfi", "-i", f"sine=frequency=440:sample_rate={sample_rate}:duration={seconds}"]


H264 = ["-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"]
FASTSTART = ["-movflags", "+faststart"]


def one_command(args):
    return lambda out, scratch: [args + [out]]


def rated_kind(kind, rate):
    """The ffmpeg arguments (before the output) of a kind made at a rate."""
    seconds = 10 if rate == "25" else 20
    av = video(rate, seconds) + sound(seconds)
    return {
        "mp4": (".mp4", av + H264 + ["-c:a", "aac"] + FASTSTART),
        "mov": (".mov", av + H264 + ["-c:a", "aac"] + FASTSTART),
        "mp4-bframes": (".mp4", av + ["-c:v", "libx264", "-preset", "medium", "-bf", "3", "-pix_fmt", "yuv420p",
                                      "-c:a", "aac"] + FASTSTART),
        "mov-timecode": (".mov", av + H264 + ["-c:a", "aac", "-timecode", "10:00:00:00"] + FASTSTART),
        "mp4-fragmented": (".mp4", av + H264 + ["-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"]),
        "mkv": (".mkv", av + H264 + ["-c:a", "libvorbis"]),
        "webm": (".webm", av + ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "200k",
                                "-c:a", "libopus"]),
        "avi": (".avi", av + ["-c:v", "mpeg4", "-c:a", "libmp3lame"]),
        "wmv": (".wmv", av + ["-c:v", "wmv2", "-c:a", "wmav2"]),
        "mxf": (".mxf", av + ["-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"]),
    }[kind]


RATED_KINDS = ["mp4", "mov", "mp4-bframes", "mov-timecode", "mp4-fragmented", "mkv", "webm", "avi", "wmv", "mxf"]


def held_frame(out, scratch):
    """30 fps, the last frame held 5 s, with 8.5 s of sound."""
    v107 = os.path.join(scratch, "v107.mp4")
    hv = os.path.join(scratch, "hv.mp4")
    return [
        ["-f", "lavfi", "-i", f"testsrc=size={SIZE}:rate=30", "-frames:v", "107", "-vf",
         "setpts='if(lt(N,106),N/30,8.5)/TB'", "-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-bf", "0", v107],
        ["-i", v107, "-frames:v", "106", "-c:v", "copy", hv],
        ["-i", hv] + sound("8.5") + ["-c:v", "copy", "-c:a", "aac"] + FASTSTART + [out],
    ]


def tagless_matroska(out, scratch):
    """A Matroska without its streams' DURATION tags: 8 s of picture, 4 s of sound."""
    tagged = os.path.join(scratch, "tagged.mkv")

    def untag():
        with open(tagged, "rb") as f:
            data = f.read()
        if b"DURATION" not in data:
            raise FixtureError("no DURATION tag to rename")
        with open(out, "wb") as f:
            f.write(data.replace(b"DURATION", b"DURATIOX"))

    return [video("25", "8") + sound("4") + H264 + ["-c:a", "libvorbis", tagged], untag]


# name -> (rate label, extension, builder(out, scratch) -> steps); a step is
# ffmpeg's arguments or a function.
EXTRA_KINDS = {
    "dnxhr-op1a": ("25", ".mxf", one_command(
        video("25", "2", "1280x720") + sound("2")
        + ["-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p", "-c:a", "pcm_s16le", "-ar", "48000"])),
    "dnxhr-opatom": ("25", ".mxf", one_command(
        video("25", "2", "1280x720")
        + ["-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p", "-f", "mxf_opatom"])),
    "avi-rawvideo": ("25", ".avi", one_command(video("25", "4") + ["-c:v", "rawvideo", "-pix_fmt", "yuv420p"])),
    "avi-utvideo": ("25", ".avi", one_command(video("25", "4") + ["-c:v", "utvideo"])),
    "flv": ("25", ".flv", one_command(
        video("25", "10") + sound("10", 44100)
        + ["-f", "flv", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "libmp3lame", "-ar", "44100"])),
    "m4a": ("-", ".m4a", one_command(sound("20") + ["-c:a", "aac"] + FASTSTART)),
    "mov-mjpeg": ("0.5", ".mov", one_command(video("1/2", "48") + ["-c:v", "mjpeg"] + FASTSTART)),
    "wmv-short-sound": ("25", ".wmv", one_command(video("25", "8") + sound("4") + ["-c:v", "wmv2", "-c:a", "wmav2"])),
    "mkv-tagless-short-sound": ("25", ".mkv", tagless_matroska),
    "mp4-held-frame": ("30", ".mp4", held_frame),
    "mp4-timelapse": ("1", ".mp4", one_command(
        video("25", "20") + sound("20") + ["-vf", "fps=1"] + H264 + ["-c:a", "aac"] + FASTSTART)),
}

ALL_KINDS = RATED_KINDS + list(EXTRA_KINDS)


class Fixture:
    def __init__(self, kind, rate, ext, builder):
        self.kind = kind
        self.rate = rate
        self.ext = ext
        self.builder = builder
        self.name = f"{kind} {rate}fps" if kind in RATED_KINDS else kind
        self.changed = []  # ChangedInput
        self.error = ""


class ChangedInput:
    def __init__(self, fixture, change, path):
        self.fixture = fixture
        self.change = change
        self.path = path
        self.info = {}


def run(args, timeout, **kwargs):
    return subprocess.run(args, stdin=subprocess.DEVNULL, timeout=timeout, **kwargs)


def run_ffmpeg_step(args):
    try:
        done = run(["ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"] + args, FIXTURE_TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
    except subprocess.TimeoutExpired:
        raise FixtureError("ffmpeg took too long")
    if done.returncode != 0:
        lines = [line for line in done.stderr.splitlines() if line.strip()]
        raise FixtureError(f"ffmpeg exited {done.returncode}: " + (lines[0] if lines else "no message"))


def make_fixture(fixture, folder):
    """The fixture's file in folder (made once, kept for later runs)."""
    path = os.path.join(folder, fixture.name + fixture.ext)
    if os.path.isfile(path) and os.path.getsize(path) > 0:
        return path
    scratch = tempfile.mkdtemp(prefix="making ", dir=folder)
    try:
        part = os.path.join(scratch, "made" + fixture.ext)
        for step in fixture.builder(part, scratch):
            if callable(step):
                step()
            else:
                run_ffmpeg_step(step)
        if not os.path.isfile(part) or os.path.getsize(part) == 0:
            raise FixtureError("ffmpeg wrote nothing")
        os.replace(part, path)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return path


def last_video_packet_offset(path):
    try:
        done = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_packets", "-show_entries",
                    "packet=pos", "-of", "csv=p=0", path], PROBE_TIMEOUT, capture_output=True, text=True)
    except subprocess.TimeoutExpired:
        raise FixtureError("ffprobe took too long")
    positions = [int(p) for p in done.stdout.split() if p.strip().lstrip("-").isdigit() and int(p) >= 0]
    if not positions:
        raise FixtureError("ffprobe gave no packet offsets")
    return max(positions)


def changes_for(fixture):
    """(change name, function(bytes) -> bytes) for the fixture."""
    def damaged(count):
        def change(data):
            data = bytearray(data)
            for quarter in (1, 2, 3):
                at = len(data) * quarter // 4
                data[at:at + count] = b"\xA5" * len(data[at:at + count])
            return bytes(data)
        return change

    def cut(percent):
        return lambda data: data[:min(len(data) - 1, len(data) * percent // 100 + 77)]

    changes = [("whole", lambda data: data), ("damaged", damaged(300)), ("dented", damaged(30)),
               ("cut 50", cut(50)), ("cut 95", cut(95)), ("cut 97", cut(97))]
    if fixture.kind == "mov-mjpeg":
        changes.append(("cut before last frame", None))
    return changes


def media_info(path, template):
    """{"Video": {field: value}, "Audio": {...}, "General": {"Duration": ...}} of the file's first video and
    audio stream and of the file as a whole."""
    info = {}
    try:
        done = run(["mediainfo", "--Inform=file://" + template, path], PROBE_TIMEOUT, capture_output=True,
                   text=True, errors="replace")
    except subprocess.TimeoutExpired:
        return info
    for line in done.stdout.splitlines():
        fields = line.split("|")
        if len(fields) != len(STREAM_FIELDS) + 1 or fields[0] not in ("General", "Video", "Audio") or fields[0] in info:
            continue
        info[fields[0]] = dict(zip(STREAM_FIELDS, fields[1:]))
    return info


def prepare(fixture, inputs_folder, template):
    """Makes the fixture and its changed inputs; sets fixture.error on failure."""
    started = time.monotonic()
    try:
        original = make_fixture(fixture, inputs_folder)
        folder = os.path.join(inputs_folder, fixture.name)
        os.makedirs(folder, exist_ok=True)
        with open(original, "rb") as f:
            data = f.read()
        for change, function in changes_for(fixture):
            path = os.path.join(folder, f"{fixture.name} {change}{fixture.ext}")
            try:
                if function is None:
                    changed = data[:last_video_packet_offset(original)]
                else:
                    changed = function(data)
                with open(path, "wb") as f:
                    f.write(changed)
            except FixtureError as error:
                say(f"  {fixture.name}: {change} not made: {error}")
                continue
            item = ChangedInput(fixture, change, path)
            item.info = media_info(path, template)
            fixture.changed.append(item)
        say(f"made {fixture.name} ({len(data)} bytes, {time.monotonic() - started:.1f} s)")
    except (FixtureError, OSError) as error:
        fixture.error = str(error)
        say(f"NOT MADE {fixture.name}: {error}")


# ---------------------------------------------------------------- exports

def parse_bench_output(text, inputs):
    """{input path: (output, status, seconds, reason)} from export-bench's lines."""
    results = {}
    current = None
    for line in text.splitlines():
        fields = line.split("\t")
        if fields[0] in inputs and len(fields) >= 4:
            current = fields[0]
            results[current] = [fields[1], fields[2], fields[3], "\t".join(fields[4:])]
        elif fields[0] == "batch":
            current = None
        elif current is not None:  # a reason of several lines
            results[current][3] += " / " + line
    return results


def read_commands(path):
    """{output path: arguments} from export-bench's --commands file."""
    commands = {}
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.strip():
                    arguments = shlex.split(line)
                    commands[arguments[-1]] = arguments
    except (OSError, ValueError):
        pass
    return commands


def export_batch(bench, option, inputs, out_folder, commands_file):
    """Runs one export-bench batch; returns ({input: result}, commands, message)."""
    args = [bench, "--option", str(option), "--out", out_folder, "--commands", commands_file, "--replace"] + inputs
    try:
        done = run(args, EXPORT_TIMEOUT, capture_output=True, text=True, errors="replace")
    except subprocess.TimeoutExpired:
        return {}, {}, "export-bench took too long"
    results = parse_bench_output(done.stdout, set(inputs))
    message = ""
    if not results:
        lines = [line for line in done.stderr.splitlines() if line.strip()]
        message = f"export-bench exited {done.returncode}" + (": " + " / ".join(lines[-3:]) if lines else "")
    return results, read_commands(commands_file), message


def words_in(log_path):
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            text = f.read().lower()
    except OSError:
        return ""
    return ";".join(words for words in INPUT_ERROR_WORDS if words.lower() in text)


def seconds_of(milliseconds):
    try:
        return float(milliseconds) / 1000.0
    except (TypeError, ValueError):
        return None


def frame_time(rate):
    try:
        return 1.0 / float(rate)
    except (TypeError, ValueError, ZeroDivisionError):
        return None


def export_group(fixture, option, bench, runs_folder, template):
    """Exports the fixture's changed inputs to one format; returns its CSV rows."""
    fmt = FORMATS[option]
    app_folder = os.path.join(runs_folder, "app", fixture.name, f"{option} {fmt}")
    plain_folder = os.path.join(runs_folder, "plain", fixture.name, f"{option} {fmt}")
    for folder in (app_folder, plain_folder):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    inputs = [item.path for item in fixture.changed]
    commands_file = os.path.join(runs_folder, "app", fixture.name, f"{option} {fmt}.commands")
    results, commands, message = export_batch(bench, option, inputs, app_folder, commands_file)
    if not results and len(inputs) > 1:
        # The batch did not start: each input alone, so that one refused
        # input does not hide the others.
        results, commands = {}, {}
        for i, path in enumerate(inputs):
            one, cmds, one_message = export_batch(bench, option, [path], app_folder, f"{commands_file}.{i}")
            results.update(one)
            commands.update(cmds)
            if not one:
                results[path] = ["", "not started", "", one_message]

    rows = []
    for item in fixture.changed:
        output, status, seconds, reason = results.get(item.path, ["", "not started", "", message])
        row = {
            "fixture": fixture.name, "kind": fixture.kind, "rate": fixture.rate, "change": item.change,
            "class": "whole" if item.change in WHOLE_CHANGES else "cut", "input": item.path,
            "option": option, "format": fmt, "app_status": status, "app_seconds": seconds, "app_reason": reason,
        }
        arguments = commands.get(output) if output else None
        out_info = {}
        if arguments:
            plain_out = os.path.join(plain_folder, os.path.basename(output))
            log_path = plain_out + ".log"
            plain = arguments[:-1] + [plain_out]
            started = time.monotonic()
            with open(log_path, "wb") as log:
                try:
                    rc = run(plain, FFMPEG_TIMEOUT, stdout=subprocess.DEVNULL, stderr=log).returncode
                except subprocess.TimeoutExpired:
                    rc = "timeout"
                except OSError as error:
                    rc = f"not run: {error}"
            row["ffmpeg_exit"] = rc
            row["ffmpeg_seconds"] = f"{time.monotonic() - started:.3f}"
            row["input_error_words"] = words_in(log_path)
            if os.path.isfile(plain_out):
                out_info = media_info(plain_out, template)
            row["command"] = shlex.join(arguments)
        notes = []
        for kind in ("Video", "Audio"):
            for side, info in (("in", item.info), ("out", out_info)):
                stream = info.get(kind, {})
                for field in STREAM_FIELDS:
                    row[f"{side}_{kind.lower()}_{field}"] = stream.get(field, "")
            stated = seconds_of(item.info.get(kind, {}).get("Duration"))
            if stated is not None and arguments and row["ffmpeg_exit"] == 0:
                written = seconds_of(out_info.get(kind, {}).get("Duration"))
                if kind not in out_info:
                    # A stream missing from the output lost all of its length.
                    written = 0.0
                    notes.append(f"{kind.lower()} missing from the output")
                elif written is None:
                    # A stream without a length of its own (MediaInfo gives
                    # none to the video of a WMV): the file's length.
                    written = seconds_of(out_info.get("General", {}).get("Duration"))
                    notes.append(f"output {kind.lower()} measured by the file's Duration")
                if written is not None:
                    row[f"{kind.lower()}_shortfall"] = f"{stated - written:.3f}"
        row["shortfall_notes"] = "; ".join(notes)
        row["in_frame_time"] = fmt_seconds(frame_time(item.info.get("Video", {}).get("FrameRate")))
        row["out_frame_time"] = fmt_seconds(frame_time(out_info.get("Video", {}).get("FrameRate")))
        rows.append(row)
    return rows


def fmt_seconds(value):
    return "" if value is None else f"{value:.3f}"


COLUMNS = (["fixture", "kind", "rate", "change", "class", "input", "option", "format", "app_status", "app_seconds",
            "app_reason", "ffmpeg_exit", "ffmpeg_seconds", "input_error_words"]
           + [f"{side}_{kind}_{field}" for kind in ("video", "audio") for side in ("in", "out")
              for field in STREAM_FIELDS]
           + ["video_shortfall", "audio_shortfall", "shortfall_notes", "in_frame_time", "out_frame_time", "command"])


# ---------------------------------------------------------------- summary

def shortfall(row):
    """The row's largest stream shortfall and its stream, or (None, "")."""
    best = (None, "")
    for kind in ("video", "audio"):
        value = row.get(f"{kind}_shortfall", "")
        if value != "" and (best[0] is None or float(value) > best[0]):
            best = (float(value), kind)
    return best


def exited_0(row):
    return str(row.get("ffmpeg_exit", "")) == "0"


def describe(row):
    return f"{row['fixture']} / {row['change']} -> {row['format']}"


def rate_key(rate):
    try:
        return float(rate)
    except ValueError:
        return float("inf")


def extreme(label, rows, pick):
    """A line naming the row with the largest (pick=max) or smallest shortfall; none without one."""
    measured = [(shortfall(r), r) for r in rows if shortfall(r)[0] is not None]
    if not measured:
        return []
    (value, kind), r = pick(measured, key=lambda m: m[0][0])
    return [f"  {label}: {value:.3f} s ({kind}) {describe(r)}, input frame time {r['in_frame_time'] or '-'} s, "
            f"output frame time {r['out_frame_time'] or '-'} s, app status {r['app_status']}"
            + (f": {r['app_reason']}" if r["app_reason"] else "")]


def summary(rows, fixtures, options, jobs, times):
    lines = []
    made = [f for f in fixtures if not f.error]
    lines.append(f"Inputs: {len(made)} of {len(fixtures)} fixtures made, "
                 f"{sum(len(f.changed) for f in made)} changed inputs, {len(rows)} exports "
                 f"to {len(options)} formats")
    for f in fixtures:
        if f.error:
            lines.append(f"  not made: {f.name}: {f.error}")

    whole = [r for r in rows if r["class"] == "whole"]
    cut = [r for r in rows if r["class"] == "cut"]
    refused = [r for r in whole if r["app_status"] != "0"]
    lines.append("")
    lines.append(f"Whole files (whole/damaged/dented) refused by the app: {len(refused)} of {len(whole)} "
                 f"({sum(1 for r in refused if exited_0(r))} where plain ffmpeg exited 0)")
    for r in refused:
        lines.append(f"  {describe(r)}: status {r['app_status']}, plain ffmpeg exit {r.get('ffmpeg_exit', '-')}: "
                     f"{r['app_reason']}")
    passed = sorted((r for r in cut if r["app_status"] == "0"), key=lambda r: -(shortfall(r)[0] or 0.0))
    lost = [r for r in passed if (shortfall(r)[0] or 0.0) > 0.25]
    lines.append("")
    lines.append(f"Cut files passed by the app: {len(passed)} of {len(cut)} "
                 f"({len(lost)} of them written more than 0.25 s short)")
    for r in passed:
        value, kind = shortfall(r)
        lines.append(f"  {describe(r)}: shortfall {fmt_seconds(value) or '?'} s {kind}, "
                     f"ffmpeg words: {r.get('input_error_words') or '-'}")

    lines.append("")
    lines.append("Largest shortfall (s) among whole files (whole/damaged/dented), by input fps and format:")
    rates = sorted({r["rate"] for r in whole}, key=rate_key)
    names = [FORMATS[o] for o in options]
    lines.append("  " + "fps".ljust(6) + "".join(n.rjust(8) for n in names))
    for rate in rates:
        cells = []
        for name in names:
            values = [shortfall(r)[0] for r in whole if r["rate"] == rate and r["format"] == name]
            values = [v for v in values if v is not None]
            cells.append((f"{max(values):.3f}" if values else "-").rjust(8))
        lines.append("  " + rate.ljust(6) + "".join(cells))
    untouched = [r for r in whole if r["change"] == "whole"]
    lines += extreme("largest among whole files", whole, max)
    lines += extreme("largest among untouched files only", untouched, max)

    lines.append("")
    failed = [r for r in cut if r["app_status"] != "0"]
    by_rule = [r for r in failed if exited_0(r)]
    lines.append(f"Cut files failed by the app: {len(failed)} of {len(cut)} "
                 f"({len(by_rule)} where plain ffmpeg exited 0)")
    lines += extreme("smallest shortfall among them", by_rule, min)
    passed_with_words = [r for r in passed if r.get("input_error_words")]
    lines.append(f"  cut files passed although ffmpeg said input-error words: {len(passed_with_words)}")

    lines.append("")
    app_total = sum(float(r["app_seconds"]) for r in rows if r["app_seconds"] not in ("", None))
    plain_total = sum(float(r["ffmpeg_seconds"]) for r in rows if r.get("ffmpeg_seconds"))
    lines.append(f"Time: fixtures {times['fixtures']:.1f} s, exports and measures {times['exports']:.1f} s "
                 f"(-j {jobs}), whole sweep {times['total']:.1f} s; the app's items {app_total:.1f} s, "
                 f"plain ffmpeg runs {plain_total:.1f} s (summed over jobs)")
    return "\n".join(lines)


# ---------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser(description="Sweep of the read-in-part rule over many real files.")
    parser.add_argument("--build", default="build", help="the build folder (default ./build)")
    parser.add_argument("-j", "--jobs", type=int, default=4, help="parallel jobs (default 4)")
    parser.add_argument("--work", help="work folder (default: a new folder in /tmp)")
    parser.add_argument("--csv", help="write the CSV here in place of stdout")
    parser.add_argument("--kinds", help="comma-separated kinds: " + ",".join(ALL_KINDS))
    parser.add_argument("--rates", help="comma-separated rates for the kinds made at several (1,2,4,25)")
    parser.add_argument("--formats", help="comma-separated export options 0-8 (default all)")
    args = parser.parse_args()

    started = time.monotonic()
    bench = os.path.abspath(os.path.join(args.build, "bench", "export-bench"))
    if not os.access(bench, os.X_OK):
        sys.exit(f"{bench} is missing: build the project first")
    for program in ("ffmpeg", "ffprobe", "mediainfo"):
        if shutil.which(program) is None:
            sys.exit(f"{program} is needed")
    kinds = args.kinds.split(",") if args.kinds else ALL_KINDS
    unknown = [k for k in kinds if k not in ALL_KINDS]
    rates = args.rates.split(",") if args.rates else RATES
    try:
        options = [int(o) for o in args.formats.split(",")] if args.formats else list(FORMATS)
    except ValueError:
        options = [-1]
    if unknown or any(o not in FORMATS for o in options) or any(r not in RATES for r in rates) or args.jobs < 1:
        parser.error("unknown kind, rate or format")

    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="read-in-part-sweep ")
    inputs_folder = os.path.join(work, "inputs")
    runs_folder = os.path.join(work, "runs")
    os.makedirs(inputs_folder, exist_ok=True)
    os.makedirs(runs_folder, exist_ok=True)
    template = os.path.join(work, "streams.inform")
    with open(template, "w") as f:
        for kind in ("Video", "Audio"):
            f.write(f"{kind};{kind}|" + "|".join(f"%{field}%" for field in STREAM_FIELDS) + "\\n\n")
        f.write("General;General|%Duration%" + "|" * (len(STREAM_FIELDS) - 1) + "\\n\n")
    say(f"work folder: {work}")

    fixtures = []
    for kind in kinds:
        if kind in RATED_KINDS:
            for rate in rates:
                ext, arguments = rated_kind(kind, rate)
                fixtures.append(Fixture(kind, rate, ext, one_command(arguments)))
        else:
            rate, ext, builder = EXTRA_KINDS[kind]
            fixtures.append(Fixture(kind, rate, ext, builder))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(lambda f: prepare(f, inputs_folder, template), fixtures))
    fixtures_done = time.monotonic()

    groups = [(f, o) for f in fixtures if f.changed for o in options]
    rows = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {pool.submit(export_group, f, o, bench, runs_folder, template): (f, o) for f, o in groups}
        for count, future in enumerate(concurrent.futures.as_completed(futures), 1):
            f, o = futures[future]
            try:
                group_rows = future.result()
            except Exception as error:  # a measuring fault in one group does not end the sweep
                say(f"[{count}/{len(groups)}] {f.name} -> {FORMATS[o]}: not measured: {error!r}")
                continue
            rows.extend(group_rows)
            refused = sum(1 for r in group_rows if r["app_status"] != "0")
            say(f"[{count}/{len(groups)}] {f.name} -> {FORMATS[o]}: {len(group_rows)} items, {refused} failed")
    exports_done = time.monotonic()

    order = {id(f): i for i, f in enumerate(fixtures)}
    fixture_of = {f.name: f for f in fixtures}
    change_order = {c: i for i, c in enumerate(["whole", "damaged", "dented", "cut 50", "cut 95", "cut 97",
                                                "cut before last frame"])}
    rows.sort(key=lambda r: (order[id(fixture_of[r["fixture"]])], change_order[r["change"]], r["option"]))
    out = open(args.csv, "w", newline="", encoding="utf-8") if args.csv else sys.stdout
    writer = csv.DictWriter(out, COLUMNS, extrasaction="ignore", restval="")
    writer.writeheader()
    writer.writerows(rows)
    if args.csv:
        out.close()
    else:
        out.flush()
    with open(os.path.join(work, "sweep.csv"), "w", newline="", encoding="utf-8") as kept:
        csv_writer = csv.DictWriter(kept, COLUMNS, extrasaction="ignore", restval="")
        csv_writer.writeheader()
        csv_writer.writerows(rows)

    times = {"fixtures": fixtures_done - started, "exports": exports_done - fixtures_done,
             "total": time.monotonic() - started}
    text = summary(rows, fixtures, options, args.jobs, times)
    with open(os.path.join(work, "summary.txt"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    say("")
    say(text)
    say(f"\nCSV and summary kept in {work}")


if __name__ == "__main__":
    main()
