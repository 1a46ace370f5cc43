#pragma once

#include <QString>

class QIODevice;

// Whether a file's container states how long its streams are in its own
// headers, or leaves the length to be measured from the timestamps it holds.
// A cut copy of the first kind still states its whole length; one of the
// second kind is measured at its cut length, as if it were whole.
namespace ContainerLength {

// Whether a container, by the analysis' general Format ("MPEG-4" for MP4,
// QuickTime, M4V and 3GP, "Matroska", "WebM", "AVI", "Windows Media" for ASF,
// "MXF"), states its streams' lengths: in its track headers (or, fragmented,
// in each fragment), its segment information, its stream headers, its file
// properties or its partitions. MPEG-TS, MPEG-PS and the others state none.
bool formatStatesLength(const QString &format);

// Why a file's own structure says it is longer than it is (it was cut off),
// in a few words for the end of a failure reason; empty when it is whole or
// its structure says nothing of its length.
//
// The container is told by the file's first bytes (an MXF file's by its
// header partition pack, after a run-in under 64 KB). An AVI's RIFF chunks
// (one, or a chain of "AVIX" ones past 1 GB) and the index of its parts, an
// MP4's or QuickTime file's top-level boxes, a Matroska or WebM file's
// segment of known size, an ASF file's stated file size, an MXF file's
// partition packs (the header metadata and index after each, and where the
// footer partition lies) and the file size in an FLV's onMetaData each say
// where the file ends; one that ends inside such a header was cut too. A
// file cut exactly between two MP4 boxes, an AVI whose writer never
// finished, a Matroska segment of unknown size (a live recording), an ASF
// file written for broadcast, an MXF file whose header does not know its
// footer, an FLV written live (no file size) and any other container state
// nothing: empty. So does a device that cannot seek. Only headers are read,
// a window of 16 KB to 1 MB at a time; the device's position is kept.
// Numbers are grouped by no-break spaces (U+00A0):
//   "the file holds 5 160 000 of the 10 040 000 bytes its AVI header states"
QString truncation(QIODevice &file);

// The length in seconds that a container states for the whole file only,
// where the analysis reads none of its own: an FLV's onMetaData "duration",
// from its first audio or video tag on. 0 when it states none.
//
// ffmpeg counts an FLV's duration from timestamp 0, while its first frame
// may be shown later (a video whose frames are reordered shows its first one
// some frames after it decodes it, and ffmpeg may shift every stream by that
// delay), so the time the first frame is shown is taken off: its tag's
// timestamp plus, for H.264 and H.265, its composition time. A duration
// that is not a number, not positive or past what an FLV's 32-bit
// milliseconds can count states none. The device's position is kept.
double wholeFileSeconds(QIODevice &file);

} // namespace ContainerLength
