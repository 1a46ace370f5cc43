#include "mediainfo/ContainerLength.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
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
// Matroska file's top-level elements, an FLV's tags before its first frame)
// looked at, at most.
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
quint16 be16(QByteArrayView data, qsizetype at) { return qFromBigEndian<quint16>(bytesOf(data, at)); }
quint32 be24(QByteArrayView data, qsizetype at) { return quint32(data[at] & 0xff) << 16 | be16(data, at + 1); }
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
constexpr const char *MxfHeaderStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its MXF header states");
constexpr const char *MxfFooterStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its MXF footer states");
constexpr const char *FlvMetadataStates =
    QT_TRANSLATE_NOOP("ContainerLength", "the file holds %1 of the %2 bytes its FLV metadata states");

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

// --- MXF ------------------------------------------------------------------

// A partition pack's key: these 13 bytes, then its kind, its status (open
// or closed, incomplete or complete: 1 to 4) and a zero.
const QByteArray &mxfPartitionKey()
{
    static const QByteArray key = QByteArray::fromHex("060e2b34020501010d01020101");
    return key;
}
constexpr char MxfHeaderKind = 0x02;
constexpr char MxfFooterKind = 0x04;
// A run-in before the header partition is shorter than 64 KB.
constexpr qint64 MostMxfRunIn = 65535;
// The fewest bytes a partition pack takes: its key, a one-byte length and
// its fields up to an empty batch of essence containers.
constexpr quint64 SmallestMxfPack = 16 + 1 + 88;

// Where an MXF file's header partition starts (after its run-in, if any);
// none when it has none.
std::optional<qint64> mxfRunIn(Reader &reader)
{
    const QByteArray headerKey = mxfPartitionKey() + MxfHeaderKind;
    const qsizetype at = reader.bytes(0, MostMxfRunIn + headerKey.size()).indexOf(headerKey);
    return at < 0 ? std::nullopt : std::optional<qint64>(at);
}

struct BerLength
{
    quint64 value = 0;
    int bytes = 0; // the bytes it takes
};

// The BER length at `at` in data: one byte under 128, or 0x80 plus the
// count of big-endian bytes that follow (1 to 8).
Parsed berLengthIn(QByteArrayView data, qsizetype at, BerLength &length)
{
    if (data.size() <= at)
        return Parsed::CutShort;
    const auto first = quint8(data[at]);
    const int following = first < 0x80 ? 0 : first & 0x7f;
    if (first == 0x80 || following > 8)
        return Parsed::Garbage;
    if (data.size() < at + 1 + following)
        return Parsed::CutShort;
    length.value = first < 0x80 ? first : 0;
    for (int i = 1; i <= following; ++i)
        length.value = length.value << 8 | quint8(data[at + i]);
    length.bytes = 1 + following;
    return Parsed::Element;
}

struct MxfPartition
{
    quint64 end = 0;        // where its pack ends
    quint64 self = 0;       // ThisPartition
    quint64 footer = 0;     // FooterPartition: 0 when not known
    quint64 contentEnd = 0; // where the header metadata and index after it end, at least
};

// The partition pack of the kind given at `at`: a key, a BER length, then
// big-endian fields: versions (2 x u16), KAG size (u32), ThisPartition,
// PreviousPartition, FooterPartition, HeaderByteCount and IndexByteCount
// (u64 each), and so on. Its header metadata (HeaderByteCount bytes) and
// index segments (IndexByteCount bytes) follow it after a fill item, if any.
// Element when the pack lies whole in the file; CutShort when the file ends
// inside its key or length, or Element with an end past the file's when it
// ends inside the rest of it.
Parsed mxfPartitionAt(Reader &reader, qint64 at, char kind, MxfPartition &partition)
{
    const qint64 size = reader.size();
    const QByteArrayView key = reader.bytes(at, 16 + 9);
    if (key.size() < std::min<qint64>(size - at, 16 + 9))
        return Parsed::Garbage;
    if (!mxfPartitionKey().startsWith(part(key, 0, mxfPartitionKey().size())))
        return Parsed::Garbage;
    if (key.size() < 17)
        return key.size() <= 13 || key[13] == kind ? Parsed::CutShort : Parsed::Garbage;
    if (key[13] != kind || key[14] < 1 || key[14] > 4 || key[15] != 0)
        return Parsed::Garbage;
    BerLength length;
    if (const Parsed parsed = berLengthIn(key, 16, length); parsed != Parsed::Element)
        return parsed;
    if (length.value < SmallestMxfPack - 17)
        return Parsed::Garbage;
    const qint64 valueAt = at + 16 + length.bytes;
    partition.end = endOf(quint64(valueAt), length.value);
    if (partition.end > quint64(size))
        return Parsed::Element;
    const QByteArrayView value = reader.bytes(valueAt, 48);
    if (value.size() < 48)
        return Parsed::Garbage;
    partition.self = be64(value, 8);
    partition.footer = be64(value, 24);
    const quint64 headerBytes = be64(value, 32);
    const quint64 indexBytes = be64(value, 40);
    // A fill item (its key's version byte aside) after the pack, whole in
    // the file, is not counted in HeaderByteCount.
    quint64 contentStart = partition.end;
    const QByteArrayView fill = reader.bytes(qint64(partition.end), 16 + 9);
    BerLength fillLength;
    if (fill.size() >= 16 && fill.first(7) == QByteArrayView("\x06\x0e\x2b\x34\x01\x01\x01", 7)
        && fill.sliced(8, 8) == QByteArrayView("\x03\x01\x02\x10\x01\x00\x00\x00", 8)
        && berLengthIn(fill, 16, fillLength) == Parsed::Element) {
        contentStart = endOf(partition.end + 16 + fillLength.bytes, fillLength.value);
    }
    partition.contentEnd = endOf(endOf(contentStart, headerBytes), indexBytes);
    return Parsed::Element;
}

// An MXF file's header partition pack states where its footer partition
// starts (from the header partition's start), once the writer knew it: 0
// in an open header partition of a file written as it goes. The header
// metadata after each pack is there in a whole file, and so is the footer
// partition pack.
QString mxfTruncation(Reader &reader, qint64 runIn)
{
    const qint64 size = reader.size();
    MxfPartition header;
    switch (mxfPartitionAt(reader, runIn, MxfHeaderKind, header)) {
    case Parsed::Garbage:
        return QString();
    case Parsed::CutShort:
        return endsInHeader(size);
    case Parsed::Element:
        break;
    }
    if (header.end > quint64(size))
        return heldOfStated(MxfHeaderStates, size, header.end);
    if (header.contentEnd > quint64(size))
        return heldOfStated(MxfHeaderStates, size, header.contentEnd);
    const quint64 footerAt = endOf(quint64(runIn), header.footer);
    // (No footer stated, or one said to lie in the header partition.)
    if (header.footer == 0 || footerAt < header.contentEnd)
        return QString();
    if (footerAt >= quint64(size))
        return heldOfStated(MxfHeaderStates, size, endOf(footerAt, SmallestMxfPack));
    MxfPartition footer;
    switch (mxfPartitionAt(reader, qint64(footerAt), MxfFooterKind, footer)) {
    case Parsed::Garbage:
        return QString();
    case Parsed::CutShort:
        return heldOfStated(MxfHeaderStates, size, endOf(footerAt, SmallestMxfPack));
    case Parsed::Element:
        break;
    }
    if (footer.end > quint64(size))
        return heldOfStated(MxfHeaderStates, size, footer.end);
    if (footer.self != header.footer)
        return QString();
    if (footer.contentEnd > quint64(size))
        return heldOfStated(MxfFooterStates, size, footer.contentEnd);
    return QString();
}

// --- FLV ------------------------------------------------------------------

// Bytes of a script tag read, at most: ffmpeg's onMetaData takes some
// 300; other writers add an index of key frames.
constexpr qint64 MostScriptBytes = 1024 * 1024;
// Objects within objects in AMF data, at most.
constexpr int MostAmfDepth = 64;

// AMF0 values, as an FLV's script tags hold them: a type marker, then the
// value's bytes. Each read is checked against the end of the data.
class Amf0
{
public:
    enum Marker : quint8 {
        Number = 0x00,
        Boolean = 0x01,
        String = 0x02,
        Object = 0x03,
        Null = 0x05,
        Undefined = 0x06,
        EcmaArray = 0x08,
        ObjectEnd = 0x09,
        StrictArray = 0x0a,
        Date = 0x0b,
        LongString = 0x0c,
    };

    explicit Amf0(QByteArrayView data) : m_data(data) {}

    std::optional<quint8> marker()
    {
        if (!has(1))
            return std::nullopt;
        return quint8(m_data[m_at++]);
    }

    std::optional<double> number()
    {
        if (!has(8))
            return std::nullopt;
        const double value = std::bit_cast<double>(be64(m_data, m_at));
        m_at += 8;
        return value;
    }

    bool skipBytes(qint64 count)
    {
        if (!has(count))
            return false;
        m_at += count;
        return true;
    }

    // A string's bytes after its length of 2 (or, long, 4) bytes.
    std::optional<QByteArrayView> string(bool isLong = false)
    {
        const int lengthBytes = isLong ? 4 : 2;
        if (!has(lengthBytes))
            return std::nullopt;
        const qint64 length = isLong ? be32(m_data, m_at) : be16(m_data, m_at);
        m_at += lengthBytes;
        if (!has(length))
            return std::nullopt;
        const QByteArrayView text = m_data.sliced(m_at, length);
        m_at += length;
        return text;
    }

    // Skips the value of the marker given; false when it cannot: the data
    // ends first, the objects lie too deep or the type is none of these.
    bool skip(quint8 type, int depth)
    {
        switch (type) {
        case Number:
            return skipBytes(8);
        case Boolean:
            return skipBytes(1);
        case String:
        case LongString:
            return string(type == LongString).has_value();
        case Null:
        case Undefined:
            return true;
        case Date:
            return skipBytes(8 + 2);
        case EcmaArray:
            // (Its count, which writers do not always keep, then pairs as an
            // object's.)
            if (!skipBytes(4))
                return false;
            [[fallthrough]];
        case Object:
            if (depth >= MostAmfDepth)
                return false;
            for (;;) {
                const std::optional<QByteArrayView> name = string();
                if (!name)
                    return false;
                const std::optional<quint8> next = marker();
                if (!next)
                    return false;
                if (name->isEmpty() && *next == ObjectEnd)
                    return true;
                if (!skip(*next, depth + 1))
                    return false;
            }
        case StrictArray: {
            if (depth >= MostAmfDepth || !has(4))
                return false;
            quint32 count = be32(m_data, m_at);
            m_at += 4;
            // (Each value takes a byte at least, so the count is bounded by
            // the data.)
            for (; count > 0; --count) {
                const std::optional<quint8> next = marker();
                if (!next || !skip(*next, depth + 1))
                    return false;
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool has(qint64 count) const { return m_data.size() - m_at >= count; }

    QByteArrayView m_data;
    qsizetype m_at = 0;
};

struct FlvMetadata
{
    std::optional<double> duration;
    std::optional<double> fileSize;
};

// The "duration" and "filesize" numbers among the top-level entries of a
// script tag's data named "onMetaData"; none when it is another tag.
std::optional<FlvMetadata> onMetaData(QByteArrayView data)
{
    Amf0 amf(data);
    if (amf.marker() != Amf0::String || amf.string() != QByteArrayView("onMetaData"))
        return std::nullopt;
    FlvMetadata metadata;
    const std::optional<quint8> type = amf.marker();
    if (type == Amf0::EcmaArray) {
        if (!amf.skipBytes(4)) // (its count)
            return metadata;
    } else if (type != Amf0::Object) {
        return metadata;
    }
    for (int entries = 0; entries < MostHeaderEntries; ++entries) {
        const std::optional<QByteArrayView> name = amf.string();
        const std::optional<quint8> value = amf.marker();
        if (!name || !value || *value == Amf0::ObjectEnd)
            break;
        if (*value == Amf0::Number && (*name == "duration" || *name == "filesize")) {
            const std::optional<double> number = amf.number();
            std::optional<double> &into = *name == "duration" ? metadata.duration : metadata.fileSize;
            if (!into)
                into = number;
        } else if (!amf.skip(*value, 1)) {
            break;
        }
    }
    return metadata;
}

struct FlvHead
{
    std::optional<FlvMetadata> metadata;
    // When the first audio or video frame is shown, in milliseconds.
    std::optional<qint64> firstFrameMs;
    // The file ends inside a tag before the first frame.
    bool cutShort = false;
};

// A tag's timestamp in milliseconds: 24 bits, then 8 more above them.
qint64 flvTimestamp(QByteArrayView tag)
{
    return be24(tag, 4) | qint64(quint8(tag[7])) << 24;
}

// When the frame that an audio or video tag holds is shown (its timestamp,
// plus a composition time for H.264 and H.265 video), in milliseconds;
// none for a tag that holds a codec's configuration or no frame. tag holds
// the tag's header (11 bytes) and the first bytes of its data.
std::optional<qint64> flvFrameTime(QByteArrayView tag, quint32 dataSize)
{
    constexpr int Audio = 8;
    constexpr int Aac = 10;
    const qint64 timestamp = flvTimestamp(tag);
    const QByteArrayView data = part(tag, 11, dataSize);
    if (data.size() < 2)
        return std::nullopt;
    const auto first = quint8(data[0]);
    if ((tag[0] & 0x1f) == Audio) {
        const bool configuration = first >> 4 == Aac && data[1] == 0;
        return configuration ? std::nullopt : std::optional<qint64>(timestamp);
    }
    const int frameType = (first >> 4) & 0x07;
    constexpr int InfoFrame = 5;
    if (frameType == InfoFrame)
        return std::nullopt;
    const auto compositionAt = [&](qsizetype at) -> std::optional<qint64> {
        if (data.size() < at + 3)
            return std::nullopt;
        const qint32 composition = qint32(be24(data, at) << 8) >> 8; // signed, 24 bits
        return timestamp + composition;
    };
    if (first & 0x80) {
        // An extended header: a packet type in the low four bits, then the
        // codec's four letters; coded frames (1) of H.264 and H.265 carry a
        // composition time, coded frames without it (3) none, the other
        // types are no frames.
        const int packetType = first & 0x0f;
        if (packetType == 3)
            return timestamp;
        if (packetType != 1 || data.size() < 5)
            return std::nullopt;
        const QByteArrayView codec = data.sliced(1, 4);
        return codec == "avc1" || codec == "hvc1" ? compositionAt(5) : std::optional<qint64>(timestamp);
    }
    constexpr int Avc = 7;
    constexpr int Hevc = 12;
    if ((first & 0x0f) != Avc && (first & 0x0f) != Hevc)
        return timestamp;
    constexpr int Nalu = 1;
    return data[1] == Nalu ? compositionAt(2) : std::nullopt;
}

// The tags of an FLV file from its start: its onMetaData among the script
// tags before the first audio or video frame, and, when firstFrame, when
// its first frame is shown (the earliest of the frames whose timestamps do
// not pass that: a video whose frames are reordered shows its first one
// after it decodes it).
FlvHead flvHead(Reader &reader, bool firstFrame)
{
    const qint64 size = reader.size();
    FlvHead head;
    const QByteArrayView header = reader.bytes(0, 9);
    if (header.size() < 9) {
        head.cutShort = true;
        return head;
    }
    // The header's own size, then a first "previous tag size" of 0.
    qint64 at = qint64(be32(header, 5)) + 4;
    head.cutShort = at > size;
    for (int steps = 0; steps < MostHeaderEntries && at < size; ++steps) {
        const QByteArrayView tag = reader.bytes(at, 11 + 8);
        if (tag.size() < 11) {
            head.cutShort = !head.firstFrameMs;
            break;
        }
        constexpr int Audio = 8;
        constexpr int Video = 9;
        constexpr int Script = 18;
        const int type = tag[0] & 0x1f;
        const quint32 dataSize = be24(tag, 1);
        const qint64 dataAt = at + 11;
        if (type == Audio || type == Video) {
            if (head.firstFrameMs && (!firstFrame || flvTimestamp(tag) >= *head.firstFrameMs))
                break;
            if (const std::optional<qint64> shown = flvFrameTime(tag, dataSize))
                head.firstFrameMs = std::min(*shown, head.firstFrameMs.value_or(*shown));
        } else if (type == Script && !head.metadata && !head.firstFrameMs) {
            if (dataAt + dataSize > size) {
                head.cutShort = true;
                break;
            }
            head.metadata = onMetaData(reader.bytes(dataAt, std::min<qint64>(dataSize, MostScriptBytes)));
        }
        if (!head.firstFrameMs && dataAt + dataSize + 4 > size) {
            head.cutShort = true;
            break;
        }
        at = dataAt + dataSize + 4;
    }
    return head;
}

bool startsAsFlv(QByteArrayView start)
{
    return start.startsWith("FLV\x01");
}

// A stated number of bytes or seconds that means one: finite, positive and
// no larger than most.
std::optional<double> sensible(std::optional<double> value, double most)
{
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > most)
        return std::nullopt;
    return value;
}

// An FLV written by a writer that could go back to its start states the
// file's size in its onMetaData; one written live, none (or 0).
QString flvTruncation(Reader &reader)
{
    const qint64 size = reader.size();
    const FlvHead head = flvHead(reader, false);
    // Whole numbers of bytes are exact in a double up to 2^53.
    const std::optional<double> stated = sensible(head.metadata ? head.metadata->fileSize : std::nullopt, 0x1p53);
    if (stated && *stated > double(size))
        return heldOfStated(FlvMetadataStates, size, quint64(*stated));
    return head.cutShort ? endsInHeader(size) : QString();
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
    else if (startsAsFlv(start))
        reason = flvTruncation(reader);
    else if (const std::optional<qint64> runIn = mxfRunIn(reader))
        reason = mxfTruncation(reader, *runIn);
    file.seek(position);
    return reason;
}

double wholeFileSeconds(QIODevice &file)
{
    if (!canWalk(file))
        return 0.0;
    const qint64 position = file.pos();
    Reader reader(file);
    double seconds = 0.0;
    if (startsAsFlv(reader.bytes(0, 4))) {
        const FlvHead head = flvHead(reader, true);
        // An FLV's timestamps count milliseconds in 32 bits.
        const std::optional<double> duration =
            sensible(head.metadata ? head.metadata->duration : std::nullopt, 0x1p32 / 1000);
        if (duration)
            seconds = std::max(0.0, *duration - double(std::max<qint64>(0, head.firstFrameMs.value_or(0))) / 1000);
    }
    file.seek(position);
    return seconds;
}

} // namespace ContainerLength
