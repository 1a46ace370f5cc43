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

} // namespace ContainerLength
