#pragma once

#include <QString>

class QIODevice;

// Whether a file's container states how long its streams are in its own
// headers, or leaves the length to be measured from the timestamps it holds.
// A cut copy of the first kind still states its whole length; one of the
// second kind is measured at its cut length, as if it were whole.
namespace ContainerLength {

// Whether a container, by the analysis' general Format ("MPEG-4" for MP4,
// QuickTime, M4V and 3GP, "Matroska", "WebM", "AVI"), states its streams'
// lengths: in its track headers, its segment information or its stream
// headers. MPEG-TS, MPEG-PS and the others state none.
bool formatStatesLength(const QString &format);

// Whether an MPEG-4 file's index states its length: an ordinary file's does;
// a fragmented file's (one whose index announces fragments) only when it
// gives the fragments' whole length (a movie extends header with a duration,
// or a movie header duration). A fragmented file written as a live stream
// gives neither. True when the file has no index to look at: there is
// nothing to go by, and ffmpeg says so itself.
bool mp4IndexStatesLength(QIODevice &file);

} // namespace ContainerLength
