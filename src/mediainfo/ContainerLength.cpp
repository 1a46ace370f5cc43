#include "mediainfo/ContainerLength.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <optional>

namespace ContainerLength {

namespace {

// An index larger than this is not read (a two-hour film's is a few MB).
constexpr qint64 LargestIndex = 256 * 1024 * 1024;
// Boxes looked at before the index, at most.
constexpr int MostTopLevelBoxes = 10000;

struct Box
{
    QByteArray type;
    qint64 start = 0; // of its contents
    qint64 end = 0;
};

// The box whose header starts at offset in data, in a container (or file)
// that ends at end, which may lie past the bytes at hand: its type, where its
// contents start and where it ends, which lies past end when the box was cut
// short. None when no whole header is there, or it makes no sense.
std::optional<Box> boxAt(const QByteArray &data, qint64 offset, qint64 end)
{
    const qint64 available = std::min<qint64>(end, data.size()) - offset;
    if (available < 8)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + offset;
    quint64 size = qFromBigEndian<quint32>(bytes);
    qint64 header = 8;
    if (size == 1) {
        if (available < 16)
            return std::nullopt;
        size = qFromBigEndian<quint64>(bytes + 8);
        header = 16;
    } else if (size == 0) {
        size = quint64(end - offset);
    }
    if (size < quint64(header))
        return std::nullopt;
    size = std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max() - offset));
    return Box{data.mid(offset + 4, 4), offset + header, offset + qint64(size)};
}

std::optional<Box> childOf(const QByteArray &data, const Box &parent, const char *type)
{
    for (qint64 at = parent.start; at < parent.end;) {
        const std::optional<Box> box = boxAt(data, at, parent.end);
        if (!box || box->end > parent.end)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

// The duration a full box gives after its version and flags and skip bytes
// (32 bits in version 0, 64 in version 1); 0 when it is too short.
quint64 durationIn(const QByteArray &data, const Box &box, qint64 skip0, qint64 skip1)
{
    if (box.end - box.start < 4)
        return 0;
    const bool wide = data.at(box.start) == 1;
    const qint64 at = box.start + 4 + (wide ? skip1 : skip0);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    if (at + (wide ? 8 : 4) > box.end)
        return 0;
    return wide ? qFromBigEndian<quint64>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
}

} // namespace

bool formatStatesLength(const QString &format)
{
    for (const char *stating : {"MPEG-4", "Matroska", "WebM", "AVI"}) {
        if (format.compare(QLatin1String(stating), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool mp4IndexStatesLength(QIODevice &file)
{
    if (!file.isOpen() || file.isSequential())
        return true;
    const qint64 size = file.size();
    qint64 at = 0;
    for (int boxes = 0; boxes < MostTopLevelBoxes && at < size; ++boxes) {
        if (!file.seek(at))
            return true;
        // Its header alone, to step over the box (the media data is most of
        // the file).
        const QByteArray header = file.read(16);
        const qint64 room = size - at;
        const std::optional<Box> box = boxAt(header, 0, room);
        if (!box)
            return true;
        if (box->type != "moov") {
            if (box->end >= room)
                return true;
            at += box->end;
            continue;
        }
        const qint64 length = std::min(box->end, room);
        if (length > LargestIndex || !file.seek(at))
            return true;
        const QByteArray moov = file.read(length);
        const Box index{QByteArrayLiteral("moov"), box->start, moov.size()};
        const std::optional<Box> extends = childOf(moov, index, "mvex");
        if (!extends)
            return true; // not fragmented: its track headers say how long
        if (const std::optional<Box> fragments = childOf(moov, *extends, "mehd");
            fragments && durationIn(moov, *fragments, 0, 0) > 0) {
            return true;
        }
        const std::optional<Box> movieHeader = childOf(moov, index, "mvhd");
        return movieHeader && durationIn(moov, *movieHeader, 12, 20) > 0;
    }
    return true;
}

} // namespace ContainerLength
