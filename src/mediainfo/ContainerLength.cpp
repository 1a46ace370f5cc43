#include "mediainfo/ContainerLength.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

namespace ContainerLength {

bool formatStatesLength(const QString &format)
{
    for (const char *stating : {"MPEG-4", "Matroska", "WebM", "AVI", "Windows Media", "MXF"}) {
        if (format.compare(QLatin1String(stating), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

// Steps of a walk through a file's top-level boxes or chunks, at most: one
// MP4 fragment a frame makes some 200 000 boxes an hour.
constexpr int MostSteps = 1000000;
// Entries of a header (an AVI's header list, an ASF header's objects, a
// Matroska file's top-level elements) looked at, at most.
constexpr int MostHeaderEntries = 4096;
// Entries of an AVI's part index read at once (16 bytes each), and at most.
constexpr qint64 PartIndexEntriesAtOnce = 256;
constexpr qint64 MostPartIndexEntries = 65536;

constexpr quint64 Farthest = std::numeric_limits<quint64>::max();

// The bytes read at once by a walk: the smallest when it jumps from one
// place to another (a QFile reads 16 KB at each seek in any case), twice
// as many each time it walks on past the end of what it read, up to the
// largest.
constexpr qint64 SmallestWindow = 16 * 1024;
constexpr qint64 LargestWindow = 1024 * 1024;

// A file's bytes read a window at a time: a walk through many small headers
// one after the other finds them in the window read last, with no seek and
// no read of its own.
class Reader
{
public:
    explicit Reader(QIODevice &file) : m_file(file), m_size(file.size()) {}

    qint64 size() const { return m_size; }

    // Up to count bytes of the file from offset at (fewer at its end), valid
    // until the next call; none when it cannot go there.
    QByteArrayView bytes(qint64 at, qint64 count)
    {
        if (at < 0 || at >= m_size || count <= 0)
            return {};
        const qint64 windowEnd = m_start + m_window.size();
        const bool inWindow = m_start >= 0 && at >= m_start && at <= windowEnd;
        if (!inWindow || (at + count > windowEnd && !m_windowAtEnd)) {
            const bool walkingOn = inWindow || (m_start >= 0 && at > windowEnd && at - windowEnd < m_span);
            m_span = walkingOn ? std::min(m_span * 2, LargestWindow) : SmallestWindow;
            if (!read(at, std::max(count, m_span)))
                return {};
        }
        return QByteArrayView(m_window).sliced(at - m_start, std::min(count, m_start + m_window.size() - at));
    }

private:
    bool read(qint64 at, qint64 count)
    {
        m_start = -1;
        m_window.resize(count);
        const qint64 got = m_file.seek(at) ? m_file.read(m_window.data(), count) : -1;
        if (got <= 0)
            return false;
        m_window.resize(got);
        m_start = at;
        m_windowAtEnd = got < count;
        return true;
    }

    QIODevice &m_file;
    const qint64 m_size;
    QByteArray m_window;
    qint64 m_start = -1; // -1: nothing read
    bool m_windowAtEnd = false;
    qint64 m_span = SmallestWindow;
};

const uchar *bytesOf(QByteArrayView data, qsizetype at)
{
    return reinterpret_cast<const uchar *>(data.data()) + at;
}

quint16 le16(QByteArrayView data, qsizetype at) { return qFromLittleEndian<quint16>(bytesOf(data, at)); }
quint32 le32(QByteArrayView data, qsizetype at) { return qFromLittleEndian<quint32>(bytesOf(data, at)); }
quint64 le64(QByteArrayView data, qsizetype at) { return qFromLittleEndian<quint64>(bytesOf(data, at)); }
quint32 be32(QByteArrayView data, qsizetype at) { return qFromBigEndian<quint32>(bytesOf(data, at)); }
quint64 be64(QByteArrayView data, qsizetype at) { return qFromBigEndian<quint64>(bytesOf(data, at)); }

// Up to count bytes of data from at; none past its end.
QByteArrayView part(QByteArrayView data, qsizetype at, qsizetype count)
{
    return at >= data.size() ? QByteArrayView() : data.sliced(at, std::min(count, data.size() - at));
}

// at + length, or Farthest when that does not fit.
quint64 endOf(quint64 at, quint64 length)
{
    return length > Farthest - at ? Farthest : at + length;
}

// A count of bytes in groups of three digits, without the locale as the
// reason's seconds, each group joined to the next by a no-break space so
// that a line never breaks inside the number: "10 040 000".
QString bytesText(quint64 bytes)
{
    QString digits = QString::number(bytes);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00a0));
    return digits;
}

// The reasons for a file of %1 bytes whose header says it ends at %2.
constexpr const char *AviHeaderStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its AVI header states");
constexpr const char *AviIndexStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its AVI index states");
constexpr const char *MediaDataStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its media data states");
constexpr const char *SegmentStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its Matroska segment states");
constexpr const char *MatroskaHeaderStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its Matroska header states");
constexpr const char *AsfHeaderStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its ASF header states");

// The reason for a file of held bytes whose header says it ends at stated,
// by one of the texts above.
QString heldOfStated(const char *text, qint64 held, quint64 stated)
{
    return QCoreApplication::translate("ContainerLength", text).arg(bytesText(quint64(held)), bytesText(stated));
}

QString endsInHeader(qint64 held)
{
    return QCoreApplication::translate("ContainerLength", "the file ends inside a header, after %1 bytes")
        .arg(bytesText(quint64(held)));
}

enum class Parsed { Element, CutShort, Garbage };

// --- AVI -------------------------------------------------------------------

// The chunks of a RIFF list from start to end (each an id, a little-endian
// size and its data, padded to an even length), until visit returns false,
// the list ends, a chunk runs past it or steps runs out. Visit gets the
// chunk's first 12 bytes (its id, size and a list's type).
template<typename Visit>
void forEachChunk(Reader &reader, qint64 start, qint64 end, int &steps, Visit visit)
{
    for (qint64 at = start; at + 8 <= end && steps > 0; --steps) {
        const QByteArray header = reader.bytes(at, 12).toByteArray();
        if (header.size() < 8)
            return;
        const qint64 length = le32(header, 4);
        const qint64 next = at + 8 + length + (length & 1);
        if (at + 8 + length > end || !visit(header, at + 8, at + 8 + length))
            return;
        at = next;
    }
}

// Where the farthest part of an AVI file that an OpenDML part index (an
// "indx" index of indexes) points to ends; 0 when it points nowhere. Each
// entry gives where one RIFF part's own index chunk starts and its size.
quint64 partIndexEnd(Reader &reader, qint64 start, qint64 end)
{
    const QByteArrayView header = reader.bytes(start, 24);
    if (header.size() < 24)
        return 0;
    constexpr quint8 IndexOfIndexes = 0;
    if (le16(header, 0) != 4 || quint8(header[3]) != IndexOfIndexes)
        return 0;
    const qint64 entries = std::min({qint64(le32(header, 4)), (end - start - 24) / 16, MostPartIndexEntries});
    quint64 farthest = 0;
    for (qint64 first = 0; first < entries; first += PartIndexEntriesAtOnce) {
        const qint64 count = std::min(PartIndexEntriesAtOnce, entries - first);
        const QByteArrayView block = reader.bytes(start + 24 + first * 16, count * 16);
        for (qsizetype at = 0; at + 16 <= block.size(); at += 16) {
            const quint64 offset = le64(block, at);
            if (offset != 0)
                farthest = std::max(farthest, endOf(offset, le32(block, at + 8)));
        }
        if (block.size() < count * 16)
            break;
    }
    return farthest;
}

// Where the farthest part that the part indexes of an AVI's streams point to
// ends (in the stream lists of its header list, the first list of its first
// RIFF chunk); 0 when it has none: a file under 1 GB, or one not written
// with OpenDML's index.
quint64 aviPartsEnd(Reader &reader, qint64 firstRiffEnd)
{
    quint64 farthest = 0;
    int steps = MostHeaderEntries;
    forEachChunk(reader, 12, firstRiffEnd, steps, [&](const QByteArray &list, qint64 listStart, qint64 listEnd) {
        if (!list.startsWith("LIST") || list.mid(8, 4) != "hdrl")
            return false;
        forEachChunk(reader, listStart + 4, listEnd, steps, [&](const QByteArray &entry, qint64 entryStart,
                                                                qint64 entryEnd) {
            if (entry.startsWith("LIST") && entry.mid(8, 4) == "strl") {
                forEachChunk(reader, entryStart + 4, entryEnd, steps,
                             [&](const QByteArray &chunk, qint64 chunkStart, qint64 chunkEnd) {
                                 if (chunk.startsWith("indx"))
                                     farthest = std::max(farthest, partIndexEnd(reader, chunkStart, chunkEnd));
                                 return true;
                             });
            }
            return true;
        });
        return false;
    });
    return farthest;
}

// An AVI is a chain of RIFF chunks: one "AVI " chunk, then "AVIX" chunks in
// a file over 1 GB, each giving its size. A writer that never finished
// leaves its placeholder size (0 or all ones), which states nothing.
QString aviTruncation(Reader &reader)
{
    const qint64 size = reader.size();
    qint64 at = 0;
    qint64 firstEnd = 0;
    for (int steps = 0; at < size && steps < MostSteps; ++steps) {
        const QByteArrayView header = reader.bytes(at, 12);
        if (header.size() < std::min<qint64>(size - at, 8))
            return QString();
        if (header.size() < 8) {
            // Some bytes of the next chunk's header: whatever follows the
            // chain is not looked at, only a header cut short.
            return QByteArrayView("RIFF").startsWith(part(header, 0, 4)) ? endsInHeader(size) : QString();
        }
        if (!header.startsWith("RIFF") || (header.size() == 12 && header.sliced(8) != (at == 0 ? "AVI " : "AVIX")))
            break;
        const quint32 length = le32(header, 4);
        if (length == 0 || length == 0xffffffff)
            return QString();
        const qint64 end = at + 8 + length;
        if (end > size)
            return heldOfStated(AviHeaderStates, size, quint64(end));
        if (at == 0)
            firstEnd = end;
        at = end + (length & 1);
    }
    // A file cut exactly where one RIFF chunk ends and the next starts.
    if (const quint64 partsEnd = aviPartsEnd(reader, firstEnd); partsEnd > quint64(size)) {
        return heldOfStated(AviIndexStates, size, partsEnd);
    }
    return QString();
}

// --- MP4 and QuickTime ---------------------------------------------------

// Four letters, digits, blanks or punctuation, as box types are ("©too" in
// QuickTime's metadata).
bool isBoxType(QByteArrayView type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        const auto byte = uchar(c);
        return (byte >= 0x20 && byte < 0x7f) || byte == 0xa9;
    });
}

bool startsAsIsoFile(QByteArrayView start)
{
    if (start.size() < 8)
        return false;
    const QByteArrayView type = start.sliced(4, 4);
    for (const char *first : {"ftyp", "styp", "moov", "moof", "mdat", "free", "skip", "wide", "pnot", "sidx"}) {
        if (type == first)
            return true;
    }
    return false;
}

// Top-level boxes one after the other, each giving its size (32 bits, or
// 64 after a size of 1; 0 for one running to the end of the file).
QString isoTruncation(Reader &reader)
{
    const qint64 size = reader.size();
    qint64 at = 0;
    for (int steps = 0; at < size && steps < MostSteps; ++steps) {
        const qint64 room = size - at;
        const QByteArrayView header = reader.bytes(at, 16);
        if (header.size() < std::min<qint64>(room, 16))
            return QString();
        // (Of a header cut short, the letters of its type that are there.)
        const QByteArrayView type = part(header, 4, 4);
        if (!isBoxType(type))
            return QString();
        if (room < 8)
            return endsInHeader(size);
        quint64 length = be32(header, 0);
        quint64 headerLength = 8;
        if (length == 0)
            return QString();
        if (length == 1) {
            if (room < 16)
                return endsInHeader(size);
            length = be64(header, 8);
            headerLength = 16;
        }
        if (length < headerLength)
            return QString();
        if (length > quint64(room)) {
            const quint64 stated = endOf(quint64(at), length);
            if (type == "mdat") {
                return heldOfStated(MediaDataStates, size, stated);
            }
            return QCoreApplication::translate("ContainerLength", "the file holds %1 of the %2 bytes its “%3” box states")
                .arg(bytesText(quint64(size)), bytesText(stated), QString::fromLatin1(type));
        }
        at += qint64(length);
    }
    return QString();
}

// --- Matroska and WebM ---------------------------------------------------

constexpr quint32 EbmlHeaderId = 0x1a45dfa3;
constexpr quint32 SegmentId = 0x18538067;
constexpr quint32 VoidId = 0xec;
constexpr quint32 Crc32Id = 0xbf;

struct Element
{
    quint32 id = 0;
    qint64 headerLength = 0;
    std::optional<quint64> length; // none: unknown (all ones)
};

// The element whose header (an id of 1 to 4 bytes and a size of 1 to 8,
// each with its length in its leading zeros) starts data.
Parsed elementIn(QByteArrayView data, Element &element)
{
    if (data.isEmpty())
        return Parsed::CutShort;
    const int idLength = std::countl_zero(quint8(data[0])) + 1;
    if (idLength > 4)
        return Parsed::Garbage;
    if (data.size() <= idLength)
        return Parsed::CutShort;
    const int sizeLength = std::countl_zero(quint8(data[idLength])) + 1;
    if (sizeLength > 8)
        return Parsed::Garbage;
    if (data.size() < idLength + sizeLength)
        return Parsed::CutShort;
    element.id = 0;
    for (int i = 0; i < idLength; ++i)
        element.id = element.id << 8 | quint8(data[i]);
    const quint8 marker = 0xff >> sizeLength;
    quint64 length = quint8(data[idLength]) & marker;
    bool allOnes = length == marker;
    for (int i = 1; i < sizeLength; ++i) {
        const quint8 byte = quint8(data[idLength + i]);
        length = length << 8 | byte;
        allOnes = allOnes && byte == 0xff;
    }
    element.headerLength = idLength + sizeLength;
    element.length = allOnes ? std::nullopt : std::optional<quint64>(length);
    return Parsed::Element;
}

// An EBML header, then a segment (or, rarely, several) giving its size: all
// ones for one written live, whose size is not known.
QString matroskaTruncation(Reader &reader)
{
    const qint64 size = reader.size();
    qint64 at = 0;
    bool segments = false;
    for (int steps = 0; at < size && steps < MostHeaderEntries; ++steps) {
        const QByteArrayView header = reader.bytes(at, 12);
        if (header.size() < std::min<qint64>(size - at, 12))
            return QString();
        Element element;
        switch (elementIn(header, element)) {
        case Parsed::Garbage:
            return QString();
        case Parsed::CutShort:
            return endsInHeader(size);
        case Parsed::Element:
            break;
        }
        if (element.id != EbmlHeaderId && element.id != SegmentId && element.id != VoidId && element.id != Crc32Id)
            return QString();
        if (!element.length)
            return QString();
        const quint64 end = endOf(quint64(at + element.headerLength), *element.length);
        if (end > quint64(size)) {
            return heldOfStated(element.id == SegmentId ? SegmentStates : MatroskaHeaderStates, size, end);
        }
        segments = segments || element.id == SegmentId;
        at = qint64(end);
    }
    if (!segments && at == size)
        return QCoreApplication::translate("ContainerLength", "the file ends after its Matroska header");
    return QString();
}

// --- ASF (WMV, WMA) -------------------------------------------------------

const QByteArray &asfHeaderId()
{
    static const QByteArray id = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    return id;
}

// The header object (its id, 64-bit size and number of objects, two
// reserved bytes), whose file properties object states the whole file's
// size unless the file was written for broadcast (flag 1), when it is not
// known.
QString asfTruncation(Reader &reader)
{
    static const QByteArray filePropertiesId = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    constexpr quint32 Broadcast = 1;
    const qint64 size = reader.size();
    const QByteArray header = reader.bytes(0, 30).toByteArray();
    if (header.size() < std::min<qint64>(size, 30))
        return QString();
    if (header.size() < 24)
        return endsInHeader(size);
    const quint64 headerEnd = le64(header, 16);
    if (header.size() == 30) {
        const quint32 objects = std::min<quint32>(le32(header, 24), MostHeaderEntries);
        const quint64 objectsEnd = std::min(headerEnd, quint64(size));
        quint64 at = 30;
        for (quint32 object = 0; object < objects && at < objectsEnd && objectsEnd - at >= 24; ++object) {
            const QByteArrayView properties = reader.bytes(qint64(at), 104);
            if (properties.size() < 24)
                break;
            const quint64 length = le64(properties, 16);
            if (length < 24)
                break;
            if (properties.startsWith(filePropertiesId) && properties.size() == 104 && at + 104 <= headerEnd) {
                const quint64 stated = le64(properties, 40);
                if ((le32(properties, 88) & Broadcast) || stated == 0)
                    return QString();
                if (stated > quint64(size)) {
                    return heldOfStated(AsfHeaderStates, size, stated);
                }
                break;
            }
            at = endOf(at, length);
        }
    }
    if (headerEnd > quint64(size))
        return heldOfStated(AsfHeaderStates, size, headerEnd);
    return QString();
}

// Opened, readable and able to seek, as a walk through a file's structure
// needs.
bool canWalk(QIODevice &file)
{
    return file.isOpen() && file.isReadable() && !file.isSequential();
}

} // namespace

QString truncation(QIODevice &file)
{
    if (!canWalk(file))
        return QString();
    const qint64 position = file.pos();
    Reader reader(file);
    const QByteArray start = reader.bytes(0, 16).toByteArray();
    QString reason;
    if (start.size() >= 12 && start.startsWith("RIFF") && start.mid(8, 4) == "AVI ")
        reason = aviTruncation(reader);
    else if (startsAsIsoFile(start))
        reason = isoTruncation(reader);
    else if (start.startsWith("\x1a\x45\xdf\xa3"))
        reason = matroskaTruncation(reader);
    else if (start.startsWith(asfHeaderId()))
        reason = asfTruncation(reader);
    file.seek(position);
    return reason;
}

double wholeFileSeconds(QIODevice &)
{
    return 0.0;
}

} // namespace ContainerLength
