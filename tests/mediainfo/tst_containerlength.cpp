#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "mediainfo/ContainerLength.h"

#include <QBuffer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <optional>

namespace {

// --- Real files -----------------------------------------------------------

// A 2 s 160x90 clip written by ffmpeg in the fixture folder, with a 440 Hz
// sound or none; extra goes before the output (codecs, muxer options). An
// extra that ends in "pipe:1" has ffmpeg write the clip to a pipe, as a
// writer that cannot go back to the file's start, and keeps what came out.
QString madeClip(const QString &name, bool withSound, const QStringList &extra = {})
{
    const QString path = QDir(Fixtures::directory()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=160x90:rate=25")};
    if (withSound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=44100");
    arguments << QStringLiteral("-t") << QStringLiteral("2") << extra;
    if (!extra.endsWith(QStringLiteral("pipe:1")))
        return Fixtures::runFfmpeg(arguments << path) ? path : QString();
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.setStandardOutputFile(path);
    ffmpeg.start(Fixtures::ffmpegExecutable(),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error")}
                     + arguments);
    if (ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
        return path;
    QFile::remove(path);
    return QString();
}

// The fixture clip for a name ("clip.avi"), with sound or without
// ("clip-silent.avi").
QString clipPath(const QString &name, bool sound)
{
    const QString base = QFileInfo(name).completeBaseName() + (sound ? QString() : QStringLiteral("-silent"));
    return QDir(Fixtures::directory()).filePath(base + QLatin1Char('.') + QFileInfo(name).suffix());
}

// The bytes of that clip, made with the options; none when it cannot be.
QByteArray clipBytes(const QString &name, bool sound, const QStringList &options)
{
    QFile file(madeClip(QFileInfo(clipPath(name, sound)).fileName(), sound, options));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where ffprobe says the video's packets lie in the file (for an AVI, where
// each chunk's data starts, after its 8-byte header).
QList<qint64> videoPacketPositions(const QString &path)
{
    static QMap<QString, QList<qint64>> asked;
    if (asked.contains(path))
        return asked.value(path);
    QProcess probe;
    probe.start(Fixtures::ffprobeExecutable(),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                 QStringLiteral("-show_entries"), QStringLiteral("packet=pos"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(60000);
    QList<qint64> positions;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const qint64 position = line.trimmed().toLongLong(&ok);
        if (ok)
            positions << position;
    }
    asked.insert(path, positions);
    return positions;
}

// Where the file is cut, by what lies there.
enum class Cut {
    Whole,
    Half,
    OneByteShort,
    PacketStart,       // where the first video packet past the middle starts
    PacketHeader,      // 3 bytes into it
    AviChunkStart,     // where the header of the first video chunk past the middle starts
    AviChunkHeader,    // 3 bytes into that header
    ClusterStart,      // where the first Matroska cluster past the middle starts
    ClusterHeader,     // 3 bytes into its header
    BoxStart,          // where the named MP4 box starts (between two top-level boxes)
    BoxHeader,         // 3 bytes into its header
    Share,             // the named share of the file, in percent
    MxfHeaderMetadata, // 3 bytes into an MXF file's header metadata (its primer pack)
    MxfFooter,         // where an MXF file's footer partition starts
    MxfFooterIndex,    // 3 bytes into the index table segment after it
};

// How many bytes of the whole file at path the cut keeps; what names the
// type of MP4 box and which of them (the second "moof" for "moof 2"), or
// the share of the file in percent ("97").
qint64 cutLength(const QString &path, const QByteArray &whole, Cut cut, const QString &what)
{
    const qint64 half = whole.size() / 2;
    const auto packetPastHalf = [&] {
        for (qint64 position : videoPacketPositions(path)) {
            if (position >= half)
                return position;
        }
        return qint64(-1);
    };
    const auto boxStart = [&] {
        const QStringList parts = what.split(QLatin1Char(' '));
        qsizetype at = -1;
        for (int nth = parts.value(1, QStringLiteral("1")).toInt(); nth > 0; --nth)
            at = whole.indexOf(parts.first().toLatin1(), at + 1);
        return at < 4 ? qint64(-1) : qint64(at - 4);
    };
    const auto clusterPastHalf = [&] { return qint64(whole.indexOf(QByteArray::fromHex("1f43b675"), half)); };
    // The keys of MXF's footer partition pack and index table segment.
    const auto mxfFooter = [&] { return qint64(whole.indexOf(QByteArray::fromHex("060e2b34020501010d01020101040400"))); };
    const auto mxfFooterIndex = [&] {
        const QByteArray indexKey = QByteArray::fromHex("060e2b34025301010d01020101100100");
        return mxfFooter() < 0 ? qint64(-1) : qint64(whole.indexOf(indexKey, mxfFooter()));
    };
    // 3 bytes into what starts at start, when it is there.
    const auto into = [](qint64 start) { return start < 0 ? start : start + 3; };
    switch (cut) {
    case Cut::Whole:
        return whole.size();
    case Cut::Half:
        return half;
    case Cut::OneByteShort:
        return whole.size() - 1;
    case Cut::PacketStart:
        return packetPastHalf();
    case Cut::PacketHeader:
        return into(packetPastHalf());
    case Cut::AviChunkStart:
        return packetPastHalf() - 8;
    case Cut::AviChunkHeader:
        return into(packetPastHalf() - 8);
    case Cut::ClusterStart:
        return clusterPastHalf();
    case Cut::ClusterHeader:
        return into(clusterPastHalf());
    case Cut::BoxStart:
        return boxStart();
    case Cut::BoxHeader:
        return into(boxStart());
    case Cut::Share:
        return whole.size() * what.toInt() / 100;
    case Cut::MxfHeaderMetadata:
        return into(whole.indexOf(QByteArray::fromHex("060e2b34020501010d01020101050100")));
    case Cut::MxfFooter:
        return mxfFooter();
    case Cut::MxfFooterIndex:
        return into(mxfFooterIndex());
    }
    return -1;
}

// H.264 video and MP3 sound, as an FLV takes them.
QStringList flvOptions()
{
    return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
}

// --- Made-up files --------------------------------------------------------

template<typename Number>
QByteArray littleEndian(Number value)
{
    QByteArray bytes(sizeof(Number), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

template<typename Number>
QByteArray bigEndian(Number value)
{
    QByteArray bytes(sizeof(Number), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value) { return littleEndian(value); }
QByteArray le64(quint64 value) { return littleEndian(value); }
QByteArray be16(quint16 value) { return bigEndian(value); }
QByteArray be24(quint32 value) { return bigEndian(value).mid(1); }
QByteArray be32(quint32 value) { return bigEndian(value); }
QByteArray be64(quint64 value) { return bigEndian(value); }

// A RIFF chunk with its data, padded to an even length.
QByteArray chunk(const char *id, const QByteArray &data)
{
    return QByteArray(id, 4) + le32(quint32(data.size())) + data + QByteArray(data.size() % 2, '\0');
}

QByteArray riffList(const char *id, const char *type, const QByteArray &children)
{
    return chunk(id, QByteArray(type, 4) + children);
}

// An MP4 box with a 32-bit size, or the size given.
QByteArray box(const char *type, const QByteArray &data)
{
    return be32(quint32(8 + data.size())) + QByteArray(type, 4) + data;
}

// An AVI with one stream whose part index has entries entries in use, of
// longsPerEntry 32-bit words, and room for 4; the first at offset and size.
QByteArray aviWithPartIndex(quint16 longsPerEntry, quint32 entries, quint64 offset, quint32 size)
{
    QByteArray index(4, '\0');
    qToLittleEndian(longsPerEntry, index.data());
    index += le32(entries) + QByteArray("00dc") + QByteArray(12, '\0');
    index += le64(offset) + le32(size) + le32(25) + QByteArray(3 * 16, '\0');
    return riffList("RIFF", "AVI ", riffList("LIST", "hdrl", riffList("LIST", "strl", chunk("indx", index)))
                                        + riffList("LIST", "movi", QByteArray(200, '\0')));
}

const QByteArray Ftyp = box("ftyp", QByteArrayLiteral("isom\0\0\2\0isomiso2mp41"));

// A Matroska file's EBML header (its version only) and a segment header whose
// size is written in sizeBytes (with its length marker).
const QByteArray EbmlHeader = QByteArray::fromHex("1a45dfa3" "84" "42868101");

QByteArray segment(const QByteArray &sizeBytes, const QByteArray &data)
{
    return QByteArray::fromHex("18538067") + sizeBytes + data;
}

// An ASF file of total bytes: its header object with a file properties object
// stating statedSize and the flags, then zeros.
QByteArray asfFile(qint64 total, quint64 statedSize, quint32 flags)
{
    QByteArray properties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365") + le64(104) + QByteArray(16, '\1')
        + le64(statedSize) + le64(0) + le64(50) + le64(20000000) + le64(20000000) + le64(0) + le32(flags)
        + le32(3200) + le32(3200) + le32(1000000);
    const QByteArray header = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c") + le64(30 + properties.size())
        + le32(1) + QByteArray("\1\2", 2) + properties;
    return header + QByteArray(std::max<qint64>(0, total - header.size()), '\0');
}

// --- MXF

// A partition pack of the kind given (2 header, 3 body, 4 footer) with its
// fields, its 88-byte value's length in 4 bytes (0x83 and 3 more).
QByteArray mxfPack(char kind, quint64 self, quint64 footer, quint64 headerBytes, quint64 indexBytes)
{
    const QByteArray value = be16(1) + be16(3) + be32(512) + be64(self) + be64(0) + be64(footer) + be64(headerBytes)
        + be64(indexBytes) + be32(0) + be64(0) + be32(1) + QByteArray(16, '\1') + be32(0) + be32(16);
    return QByteArray::fromHex("060e2b34020501010d01020101") + kind + QByteArray("\4\0", 2) + "\x83"
        + be24(quint32(value.size())) + value;
}

// A fill item of the given length.
QByteArray mxfFill(int length)
{
    return QByteArray::fromHex("060e2b34010101020301021001000000") + "\x83" + be24(quint32(length))
        + QByteArray(length, '\0');
}

// What an MXF file made up holds, and what its partition packs state.
struct MxfLayout
{
    int runInBytes = 0;
    std::optional<quint64> statedFooter; // none: where the footer lies
    quint64 statedHeaderBytes = 100;
    int fillBytes = 0; // of a fill item after the header pack, 0: none
    quint64 footerIndexBytes = 0;
    std::optional<quint64> footerSelf; // none: where it lies

    MxfLayout &runIn(int bytes) { runInBytes = bytes; return *this; }
    MxfLayout &footerAt(quint64 at) { statedFooter = at; return *this; }
    MxfLayout &headerBytes(quint64 bytes) { statedHeaderBytes = bytes; return *this; }
    MxfLayout &fill(int bytes) { fillBytes = bytes; return *this; }
    MxfLayout &footerIndex(quint64 bytes) { footerIndexBytes = bytes; return *this; }
    MxfLayout &footerSaysItIsAt(quint64 at) { footerSelf = at; return *this; }
};

// An MXF file: the run-in, a header partition pack, 100 bytes of header
// metadata, 1000 of essence, a footer partition pack and its index.
QByteArray mxfFile(const MxfLayout &layout = {})
{
    const QByteArray fill = layout.fillBytes > 0 ? mxfFill(layout.fillBytes) : QByteArray();
    const quint64 footerAt = mxfPack(2, 0, 0, 0, 0).size() + fill.size() + 100 + 1000;
    const QByteArray header = mxfPack(2, 0, layout.statedFooter.value_or(footerAt), layout.statedHeaderBytes, 0) + fill;
    return QByteArray(layout.runInBytes, '\x5a') + header + QByteArray(100, '\2') + QByteArray(1000, '\3')
        + mxfPack(4, layout.footerSelf.value_or(footerAt), footerAt, 0, layout.footerIndexBytes)
        + QByteArray(qsizetype(layout.footerIndexBytes), '\4');
}

// --- FLV

// AMF0 values, and an object's or ECMA array's pairs.
QByteArray amfNumber(double value) { return '\0' + be64(std::bit_cast<quint64>(value)); }
QByteArray amfString(const QByteArray &text) { return '\2' + be16(quint16(text.size())) + text; }
QByteArray amfPair(const QByteArray &name, const QByteArray &value)
{
    return be16(quint16(name.size())) + name + value;
}
QByteArray amfObject(const QByteArray &pairs) { return '\3' + pairs + QByteArray("\0\0\x09", 3); }
QByteArray amfEcmaArray(quint32 count, const QByteArray &pairs)
{
    return '\x08' + be32(count) + pairs + QByteArray("\0\0\x09", 3);
}

// An FLV tag of the type given (8 audio, 9 video, 18 script) at a time in
// milliseconds, with the size of the previous tag after it.
QByteArray flvTag(char type, quint32 milliseconds, const QByteArray &data)
{
    const QByteArray tag = type + be24(quint32(data.size())) + be24(milliseconds & 0xffffff)
        + char(milliseconds >> 24) + be24(0) + data;
    return tag + be32(quint32(tag.size()));
}

// An FLV header, its first "previous tag size" and the tags.
QByteArray flvFile(const QByteArray &tags)
{
    return QByteArray("FLV\x01\x05", 5) + be32(9) + be32(0) + tags;
}

// An onMetaData script tag whose ECMA array holds the pairs.
QByteArray flvMetadata(const QByteArray &pairs)
{
    return flvTag(18, 0, amfString("onMetaData") + amfEcmaArray(2, pairs));
}

// Tags of a frame of MP3 sound, and of H.264 video (a key frame, shown the
// composition time after its timestamp) with its configuration before it.
QByteArray mp3Frame(quint32 milliseconds) { return flvTag(8, milliseconds, QByteArray("\x2f\xff\xfb", 3)); }
QByteArray avcFrame(quint32 milliseconds, qint32 composition)
{
    return flvTag(9, milliseconds, QByteArray("\x17\x00\0\0\0", 5)) // configuration
        + flvTag(9, milliseconds, QByteArray("\x17\x01", 2) + be24(quint32(composition) & 0xffffff) + "\0\0\0");
}

// A file of a given size that holds zeros but for some bytes planted in it:
// a large file's headers without its gigabytes.
class SparseFile : public QIODevice
{
public:
    explicit SparseFile(qint64 size) : m_size(size) {}

    void plant(qint64 at, const QByteArray &bytes) { m_planted.insert(at, bytes); }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 from = pos();
        const qint64 count = std::max<qint64>(0, std::min(maxSize, m_size - from));
        std::fill(data, data + count, '\0');
        for (auto planted = m_planted.cbegin(); planted != m_planted.cend(); ++planted) {
            const qint64 start = std::max(from, planted.key());
            const qint64 end = std::min(from + count, planted.key() + planted->size());
            if (start < end)
                std::copy_n(planted->constData() + (start - planted.key()), end - start, data + (start - from));
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    QMap<qint64, QByteArray> m_planted;
};

// A buffer that cannot seek, as a pipe.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};

QString truncationOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ContainerLength::truncation(buffer);
}

double secondsOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ContainerLength::wholeFileSeconds(buffer);
}

constexpr qint64 GiB = qint64(1) << 30;

} // namespace

class TestContainerLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Cut>("cut");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("statesCut");

        const QStringList plain;
        const auto addRows = [&](const QString &name, bool sound, const QStringList &options,
                                 const QList<std::tuple<const char *, Cut, QString, bool>> &cuts) {
            for (const auto &[title, cut, what, statesCut] : cuts) {
                QTest::addRow("%s%s, %s", qPrintable(name), sound ? "" : " without sound", title)
                    << name << sound << options << cut << what << statesCut;
            }
        };
        // An AVI's RIFF size; ffmpeg reads one cut where a chunk starts or
        // inside a chunk's header to the cut without a word.
        for (bool sound : {true, false}) {
            addRows(QStringLiteral("clip.avi"), sound, plain,
                    {{"whole", Cut::Whole, {}, false},
                     {"half", Cut::Half, {}, true},
                     {"at a chunk", Cut::AviChunkStart, {}, true},
                     {"in a chunk header", Cut::AviChunkHeader, {}, true},
                     {"one byte short", Cut::OneByteShort, {}, true}});
        }
        // An MP4's or QuickTime file's top-level box running past the end;
        // one cut exactly between two boxes states nothing.
        for (const QString &name : {QStringLiteral("clip.mp4"), QStringLiteral("clip.mov")}) {
            for (bool sound : {true, false}) {
                addRows(name, sound, plain,
                        {{"whole", Cut::Whole, {}, false},
                         {"half", Cut::Half, {}, true},
                         {"at a sample", Cut::PacketStart, {}, true},
                         {"one byte short", Cut::OneByteShort, {}, true},
                         {"at its index", Cut::BoxStart, QStringLiteral("moov"), false},
                         {"in its index's header", Cut::BoxHeader, QStringLiteral("moov"), true}});
            }
        }
        addRows(QStringLiteral("faststart.mp4"), true, {QStringLiteral("-movflags"), QStringLiteral("+faststart")},
                {{"whole", Cut::Whole, {}, false},
                 {"half", Cut::Half, {}, true},
                 {"at its media data", Cut::BoxStart, QStringLiteral("mdat"), false},
                 {"one byte short", Cut::OneByteShort, {}, true}});
        // Fragments a key frame each (ten a second); ffmpeg reads the last
        // one cut at a sample without a word.
        addRows(QStringLiteral("fragmented.mp4"), true,
                {QStringLiteral("-g"), QStringLiteral("10"), QStringLiteral("-movflags"),
                 QStringLiteral("frag_keyframe+empty_moov")},
                {{"whole", Cut::Whole, {}, false},
                 {"half", Cut::Half, {}, true},
                 {"at a sample", Cut::PacketStart, {}, true},
                 {"between fragments", Cut::BoxStart, QStringLiteral("moof 3"), false},
                 {"in a fragment's header", Cut::BoxHeader, QStringLiteral("moof 3"), true},
                 {"before its fragment index", Cut::BoxStart, QStringLiteral("mfra"), false},
                 {"one byte short", Cut::OneByteShort, {}, true}});
        // A Matroska or WebM segment of known size, in clusters of half a
        // second.
        for (const QString &name : {QStringLiteral("clip.mkv"), QStringLiteral("clip.webm")}) {
            for (bool sound : {true, false}) {
                addRows(name, sound, {QStringLiteral("-cluster_time_limit"), QStringLiteral("500")},
                        {{"whole", Cut::Whole, {}, false},
                         {"half", Cut::Half, {}, true},
                         {"at a cluster", Cut::ClusterStart, {}, true},
                         {"in a cluster header", Cut::ClusterHeader, {}, true},
                         {"one byte short", Cut::OneByteShort, {}, true}});
            }
        }
        // An ASF file's stated size: ffmpeg reads one cut anywhere in its
        // data packets without a word.
        for (bool sound : {true, false}) {
            addRows(QStringLiteral("clip.wmv"), sound, plain,
                    {{"whole", Cut::Whole, {}, false},
                     {"half", Cut::Half, {}, true},
                     {"at a data packet", Cut::PacketStart, {}, true},
                     {"in a data packet's header", Cut::PacketHeader, {}, true},
                     {"one byte short", Cut::OneByteShort, {}, true}});
        }
        // ASF framed for streaming over MMS is not a file of ASF objects.
        addRows(QStringLiteral("stream.asf"), true, {QStringLiteral("-f"), QStringLiteral("asf_stream")},
                {{"whole", Cut::Whole, {}, false}, {"half", Cut::Half, {}, false}});
        // An MXF file's header partition states where its footer partition
        // lies: ffmpeg reads one cut inside a picture's KLV without a word.
        // The random index pack at its end is not stated.
        const QList<std::tuple<const char *, Cut, QString, bool>> mxfCuts{
            {"whole", Cut::Whole, {}, false},
            {"in its header metadata", Cut::MxfHeaderMetadata, {}, true},
            {"30 %", Cut::Share, QStringLiteral("30"), true},
            {"at a picture", Cut::PacketStart, {}, true},
            {"in a picture's key", Cut::PacketHeader, {}, true},
            {"97 %", Cut::Share, QStringLiteral("97"), true},
            {"at its footer", Cut::MxfFooter, {}, true},
            {"one byte short (its random index)", Cut::OneByteShort, {}, false}};
        const QList<std::tuple<const char *, Cut, QString, bool>> inFooterIndex{
            {"in its footer's index", Cut::MxfFooterIndex, {}, true}};
        const QStringList mpeg2{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"),
                                QStringLiteral("pcm_s16le"), QStringLiteral("-ar"), QStringLiteral("48000")};
        const QStringList dnxhr{QStringLiteral("-s"),       QStringLiteral("320x180"),    QStringLiteral("-c:v"),
                                QStringLiteral("dnxhd"),    QStringLiteral("-profile:v"), QStringLiteral("dnxhr_lb"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv422p")};
        addRows(QStringLiteral("clip.mxf"), true, mpeg2, mxfCuts + inFooterIndex);
        addRows(QStringLiteral("dnxhr.mxf"), false, dnxhr, mxfCuts);
        addRows(QStringLiteral("opatom.mxf"), false,
                dnxhr + QStringList{QStringLiteral("-f"), QStringLiteral("mxf_opatom")}, mxfCuts + inFooterIndex);
        // Written to a pipe, its header partition stays open and knows no
        // footer: only its header metadata is stated.
        addRows(QStringLiteral("piped.mxf"), true,
                mpeg2 + QStringList{QStringLiteral("-f"), QStringLiteral("mxf"), QStringLiteral("pipe:1")},
                {{"whole", Cut::Whole, {}, false},
                 {"in its header metadata", Cut::MxfHeaderMetadata, {}, true},
                 {"half", Cut::Half, {}, false}});
        // An FLV's onMetaData states the file's size; MediaInfo measures one
        // cut anywhere as if it were whole.
        for (bool sound : {true, false}) {
            addRows(QStringLiteral("clip.flv"), sound, flvOptions(),
                    {{"whole", Cut::Whole, {}, false},
                     {"60 %", Cut::Share, QStringLiteral("60"), true},
                     {"90 %", Cut::Share, QStringLiteral("90"), true},
                     {"at a video tag", Cut::PacketStart, {}, true},
                     {"97 %", Cut::Share, QStringLiteral("97"), true},
                     {"one byte short", Cut::OneByteShort, {}, true}});
        }
        addRows(QStringLiteral("sound.flv"), true, QStringList{QStringLiteral("-vn")} + flvOptions(),
                {{"whole", Cut::Whole, {}, false},
                 {"60 %", Cut::Share, QStringLiteral("60"), true},
                 {"97 %", Cut::Share, QStringLiteral("97"), true}});
        // Written to a pipe (as live), it states no size.
        addRows(QStringLiteral("piped.flv"), true,
                flvOptions() + QStringList{QStringLiteral("-f"), QStringLiteral("flv"), QStringLiteral("pipe:1")},
                {{"whole", Cut::Whole, {}, false}, {"60 %", Cut::Share, QStringLiteral("60"), false}});
        // An MPEG transport stream states nothing of its length.
        addRows(QStringLiteral("clip.ts"), true, plain,
                {{"whole", Cut::Whole, {}, false},
                 {"half", Cut::Half, {}, false},
                 {"one byte short", Cut::OneByteShort, {}, false}});
    }

    void realFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, sound);
        QFETCH(QStringList, options);
        QFETCH(Cut, cut);
        QFETCH(QString, what);
        QFETCH(bool, statesCut);

        const QByteArray bytes = clipBytes(name, sound, options);
        QVERIFY(!bytes.isEmpty());
        const QString path = clipPath(name, sound);
        const qint64 length = cutLength(path, bytes, cut, what);
        QVERIFY2(length > 0 && length <= bytes.size(), "the place to cut is not in the file");

        QTemporaryDir dir;
        QFile cutFile(dir.filePath(QStringLiteral("cut.") + QFileInfo(name).suffix()));
        QVERIFY(cutFile.open(QIODevice::ReadWrite));
        QCOMPARE(cutFile.write(bytes.left(length)), length);
        QVERIFY(cutFile.seek(7));
        const QString reason = ContainerLength::truncation(cutFile);
        QVERIFY2(reason.isEmpty() != statesCut,
                 qPrintable(QStringLiteral("cut to %1 of %2 bytes: \"%3\"").arg(length).arg(bytes.size()).arg(reason)));
        QCOMPARE(cutFile.pos(), qint64(7));
    }

    // Written for broadcast (its flag set in a real file's properties), an
    // ASF file's header does not know its size.
    void broadcastAsf()
    {
        const QString path = madeClip(QStringLiteral("clip.wmv"), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        const qsizetype properties = bytes.indexOf(QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365"));
        QVERIFY(properties > 0);
        QVERIFY(!truncationOf(bytes.left(bytes.size() / 2)).isEmpty());
        bytes[properties + 88] = char(bytes.at(properties + 88) | 1);
        QCOMPARE(truncationOf(bytes.left(bytes.size() / 2)), QString());
        QCOMPARE(truncationOf(bytes), QString());
    }

    // Each names the bytes the file holds and where its structure says it
    // ends (the whole file, for the chunk, segment or header that spans it).
    void reasons_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        QTest::newRow("AVI") << riffList("RIFF", "AVI ", QByteArray(100, '\0')).left(60)
                             << QStringLiteral("the file holds 60 of the 112 bytes its AVI header states");
        QTest::newRow("MP4 media data") << (Ftyp + box("mdat", QByteArray(2000, '\0'))).left(1500)
                                        << QStringLiteral("the file holds 1\u00a0500 of the 2\u00a0036 bytes its media data "
                                                          "states");
        QTest::newRow("MP4 index") << (Ftyp + box("moov", QByteArray(100, '\0'))).left(50)
                                   << QStringLiteral("the file holds 50 of the 136 bytes its “moov” box states");
        QTest::newRow("a box's header") << (Ftyp + box("moov", QByteArray(100, '\0'))).left(Ftyp.size() + 5)
                                        << QStringLiteral("the file ends inside a header, after 33 bytes");
        QTest::newRow("Matroska") << EbmlHeader + segment(QByteArray::fromHex("4400"), QByteArray(10, '\0'))
                                  << QStringLiteral("the file holds 25 of the 1\u00a0039 bytes its Matroska segment "
                                                    "states");
        QTest::newRow("ASF") << asfFile(5000, 1234567, 2)
                             << QStringLiteral("the file holds 5\u00a0000 of the 1\u00a0234\u00a0567 bytes its ASF header "
                                               "states");
        QTest::newRow("ASF of 16 digits") << asfFile(5000, 1234567890123456, 2)
                                          << QStringLiteral("the file holds 5\u00a0000 of the "
                                                            "1\u00a0234\u00a0567\u00a0890\u00a0123\u00a0456 bytes its ASF "
                                                            "header states");
        // The footer pack past the end takes 105 bytes at least.
        QTest::newRow("MXF footer") << mxfFile().left(500)
                                    << QStringLiteral("the file holds 500 of the 1\u00a0313 bytes its MXF header states");
        QTest::newRow("MXF header metadata") << mxfFile().left(150)
                                             << QStringLiteral("the file holds 150 of the 208 bytes its MXF header states");
        QTest::newRow("MXF footer's index") << mxfFile(MxfLayout().footerIndex(200)).chopped(50)
                                            << QStringLiteral("the file holds 1\u00a0466 of the 1\u00a0516 bytes its MXF "
                                                              "footer states");
        QTest::newRow("MXF header key") << mxfFile().left(15)
                                        << QStringLiteral("the file ends inside a header, after 15 bytes");
        QTest::newRow("FLV") << flvFile(flvMetadata(amfPair("filesize", amfNumber(100000))) + avcFrame(0, 0)).left(90)
                             << QStringLiteral("the file holds 90 of the 100\u00a0000 bytes its FLV metadata states");
        QTest::newRow("FLV metadata tag") << flvFile(flvMetadata(amfPair("filesize", amfNumber(100000)))).left(30)
                                          << QStringLiteral("the file ends inside a header, after 30 bytes");
    }

    void reasons()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString said = truncationOf(bytes);
        // (A plain space, where a line may break, inside a number.)
        QVERIFY2(!said.contains(QRegularExpression(QStringLiteral("\\d \\d"))), qPrintable(said));
        QCOMPARE(said, reason);
    }

    // The length an FLV states for the whole file, from its first frame on;
    // no other container's. Each clip lasts 2 s, or 20 at one frame a
    // second (whose first frame x264 shows 2 s after its timestamp).
    void realFileSeconds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("percentKept");
        QTest::addColumn<double>("seconds");

        const QStringList oneASecond = QStringList{QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-t"),
                                                   QStringLiteral("20")}
            + flvOptions();
        const QStringList piped =
            flvOptions() + QStringList{QStringLiteral("-f"), QStringLiteral("flv"), QStringLiteral("pipe:1")};
        for (int percent : {100, 60}) {
            QTest::addRow("FLV, %d %%", percent) << QStringLiteral("clip.flv") << true << flvOptions() << percent << 2.0;
            QTest::addRow("FLV without sound, %d %%", percent)
                << QStringLiteral("clip.flv") << false << flvOptions() << percent << 2.0;
            QTest::addRow("FLV of sound alone, %d %%", percent)
                << QStringLiteral("sound.flv") << true << QStringList{QStringLiteral("-vn")} + flvOptions() << percent
                << 2.0;
            QTest::addRow("FLV at a frame a second, %d %%", percent)
                << QStringLiteral("second.flv") << false << oneASecond << percent << 20.0;
        }
        QTest::newRow("FLV written to a pipe") << QStringLiteral("piped.flv") << true << piped << 100 << 2.0;
        QTest::newRow("MP4") << QStringLiteral("clip.mp4") << true << QStringList() << 100 << 0.0;
        QTest::newRow("AVI") << QStringLiteral("clip.avi") << true << QStringList() << 100 << 0.0;
    }

    void realFileSeconds()
    {
        QFETCH(QString, name);
        QFETCH(bool, sound);
        QFETCH(QStringList, options);
        QFETCH(int, percentKept);
        QFETCH(double, seconds);

        const QByteArray bytes = clipBytes(name, sound, options);
        QVERIFY(!bytes.isEmpty());
        QBuffer file;
        file.setData(bytes.left(bytes.size() * percentKept / 100));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.seek(7));
        const double stated = ContainerLength::wholeFileSeconds(file);
        QVERIFY2(std::abs(stated - seconds) <= 0.1, qPrintable(QString::number(stated)));
        QCOMPARE(file.pos(), qint64(7));
    }

    // An FLV's onMetaData as other writers or a hostile one may write it:
    // "duration" after values of each type AMF0 has, or after one that
    // cannot be skipped; a duration that is no length; first frames at
    // various times.
    void madeUpSeconds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("seconds");

        const QByteArray frames = avcFrame(0, 0) + mp3Frame(0);
        const QByteArray duration = amfPair("duration", amfNumber(10));
        const auto stating = [](const QByteArray &pairs, const QByteArray &tags) {
            return flvFile(flvMetadata(pairs) + tags);
        };
        QTest::newRow("duration alone") << stating(duration, frames) << 10.0;
        // Objects within objects, n deep.
        const auto nested = [](int depth) {
            const QByteArray opening = '\3' + amfPair("a", {});
            return opening.repeated(depth) + amfNumber(1) + QByteArray("\0\0\x09", 3).repeated(depth);
        };
        const QList<std::pair<const char *, QByteArray>> before{
            {"a number", amfNumber(1)},
            {"a boolean", QByteArray("\x01\x01", 2)},
            {"a string", amfString("Lavf59.27.100")},
            {"a long string", '\x0c' + be32(5) + "abcde"},
            {"an object holding a duration of its own",
             amfObject(amfPair("a", amfNumber(1)) + amfPair("duration", amfNumber(99)))},
            {"an ECMA array", amfEcmaArray(1, amfPair("b", amfString("x")))},
            {"a strict array", '\x0a' + be32(2) + amfNumber(1) + amfString("y")},
            {"a date", '\x0b' + be64(0) + be16(0)},
            {"null", QByteArray("\x05")},
            {"undefined", QByteArray("\x06")},
            {"objects 60 deep", nested(60)}};
        for (const auto &[what, value] : before)
            QTest::addRow("after %s", what) << stating(amfPair("before", value) + duration, frames) << 10.0;
        QTest::newRow("in an object") << flvFile(flvTag(18, 0, amfString("onMetaData") + amfObject(duration)) + frames)
                                      << 10.0;
        QTest::newRow("an ECMA array of a wrong count")
            << flvFile(flvTag(18, 0, amfString("onMetaData") + amfEcmaArray(0, duration)) + frames) << 10.0;
        QTest::newRow("after another script tag")
            << flvFile(flvTag(18, 0, amfString("onCuePoint") + amfObject({})) + flvMetadata(duration) + frames) << 10.0;

        const QList<std::pair<const char *, QByteArray>> stopping{
            {"a reference", QByteArray("\x07\x00\x01", 3)},
            {"an AMF3 value", QByteArray("\x11\x04\x01", 3)},
            {"a string running past the data", '\x02' + be16(60000) + "ab"},
            {"a strict array of 4 billion values", '\x0a' + be32(0xffffffff) + amfNumber(1)},
            {"objects 100 000 deep", nested(100000)}};
        for (const auto &[what, value] : stopping)
            QTest::addRow("after %s", what) << stating(amfPair("before", value) + duration, frames) << 0.0;
        QTest::newRow("inside an object only") << stating(amfPair("o", amfObject(duration)), frames) << 0.0;
        QTest::newRow("a string") << stating(amfPair("duration", amfString("10")), frames) << 0.0;
        QTest::newRow("none") << stating(amfPair("width", amfNumber(160)), frames) << 0.0;
        QTest::newRow("not a number") << stating(amfPair("duration", amfNumber(std::nan(""))), frames) << 0.0;
        QTest::newRow("infinite") << stating(amfPair("duration", amfNumber(INFINITY)), frames) << 0.0;
        QTest::newRow("negative") << stating(amfPair("duration", amfNumber(-10)), frames) << 0.0;
        QTest::newRow("0") << stating(amfPair("duration", amfNumber(0)), frames) << 0.0;
        QTest::newRow("2^32 ms") << stating(amfPair("duration", amfNumber(4294967.296)), frames) << 4294967.296;
        QTest::newRow("past 2^32 ms") << stating(amfPair("duration", amfNumber(4294967.297)), frames) << 0.0;

        QTest::newRow("first frame at 2 s") << stating(duration, avcFrame(2000, 0) + mp3Frame(2000)) << 8.0;
        QTest::newRow("sound at 1.975 s, then video at 2 s")
            << stating(amfPair("duration", amfNumber(22.016)), mp3Frame(1975) + avcFrame(2000, 0)) << 20.041;
        QTest::newRow("first frame shown 2 s after its timestamp")
            << stating(amfPair("duration", amfNumber(22)), avcFrame(0, 2000) + avcFrame(1000, 5000)) << 20.0;
        QTest::newRow("a frame shown before the first one's")
            << stating(amfPair("duration", amfNumber(22)), avcFrame(0, 2000) + avcFrame(40, 1000)) << 20.96;
        QTest::newRow("sound's configuration at 0, its first frame at 1 s")
            << stating(duration, flvTag(8, 0, QByteArray("\xaf\x00\x12\x10", 4))
                                     + flvTag(8, 1000, QByteArray("\xaf\x01\x21", 3)))
            << 9.0;
        QTest::newRow("first frame at 16 777.216 s (a timestamp's 4th byte)")
            << stating(amfPair("duration", amfNumber(16787.216)), avcFrame(16777216, 0)) << 10.0;
        QTest::newRow("first frame past its duration") << stating(duration, avcFrame(12000, 0)) << 0.0;
        QTest::newRow("no frame") << stating(duration, {}) << 10.0;
        QTest::newRow("metadata after the first frame") << flvFile(frames + flvMetadata(duration)) << 0.0;
        QTest::newRow("metadata cut") << stating(duration, frames).left(40) << 0.0;
        QTest::newRow("MP4") << Ftyp + box("mdat", QByteArray(100, '\0')) << 0.0;
    }

    void madeUpSeconds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, seconds);
        QCOMPARE(secondsOf(bytes), seconds);
    }

    // Headers a file of garbage or of a hostile writer might hold: sizes that
    // overflow, that loop, that say nothing.
    void madeUpHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("statesCut");

        const QByteArray avi = riffList("RIFF", "AVI ", QByteArray(100, '\0'));
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("RIFF alone") << QByteArray("RIFF") << false;
        QTest::newRow("a WAVE file cut") << riffList("RIFF", "WAVE", QByteArray(100, '\0')).left(60) << false;
        QTest::newRow("AVI whole") << avi << false;
        QTest::newRow("AVI with junk after it") << avi + QByteArray("JUNK\xff\xff\xff\xff", 8) << false;
        QTest::newRow("AVI of an odd size, padded") << riffList("RIFF", "AVI ", QByteArray(101, '\0')) << false;
        QTest::newRow("AVI of an odd size, unpadded") << riffList("RIFF", "AVI ", QByteArray(101, '\0')).chopped(1) << false;
        QTest::newRow("AVI of an unfinished writer, all ones")
            << QByteArray("RIFF\xff\xff\xff\xff" "AVI ", 12) + QByteArray(100, '\0') << false;
        QTest::newRow("AVI of an unfinished writer, zero") << QByteArray("RIFF\0\0\0\0AVI ", 12) + QByteArray(100, '\0')
                                                           << false;
        QTest::newRow("AVI, the next RIFF's first byte") << avi + "R" << true;
        QTest::newRow("AVI, the next RIFF's id") << avi + "RIFF" << true;
        QTest::newRow("AVI, the next RIFF's size") << avi + "RIFF" + le32(1000) << true;
        QTest::newRow("AVI, another form after it") << avi + riffList("RIFF", "WAVE", QByteArray(100, '\0')).left(60)
                                                    << false;
        QTest::newRow("AVI, a header list past its RIFF chunk")
            << riffList("RIFF", "AVI ", QByteArray("LIST") + le32(0xfffffff0) + "hdrl" + QByteArray(100, '\0')) << false;
        QTest::newRow("AVI, a part index within the file") << aviWithPartIndex(4, 2, 50, 16) << false;
        QTest::newRow("AVI, a part index past the end") << aviWithPartIndex(4, 2, 50, 400) << true;
        QTest::newRow("AVI, a part index of all-ones offsets") << aviWithPartIndex(4, 2, ~quint64(0), 16) << true;
        QTest::newRow("AVI, a part index of 4 billion entries") << aviWithPartIndex(4, 0xffffffff, 50, 16) << false;
        QTest::newRow("AVI, a part index of 3 longs an entry") << aviWithPartIndex(3, 2, 50, 400) << false;

        QTest::newRow("MP4 whole") << Ftyp + box("moov", QByteArray(40, '\0')) + box("mdat", QByteArray(100, '\0'))
                                   << false;
        QTest::newRow("MP4 media data to the end (size 0)") << Ftyp + be32(0) + "mdat" + QByteArray(100, '\0') << false;
        QTest::newRow("MP4 64-bit size, whole") << Ftyp + be32(1) + "mdat" + be64(116) + QByteArray(100, '\0') << false;
        QTest::newRow("MP4 64-bit size, past the end") << Ftyp + be32(1) + "mdat" + be64(117) + QByteArray(100, '\0')
                                                       << true;
        QTest::newRow("MP4 64-bit size over 4 GB, past the end")
            << Ftyp + be32(1) + "mdat" + be64((quint64(1) << 32) + 116) + QByteArray(100, '\0') << true;
        QTest::newRow("MP4 64-bit size of all ones") << Ftyp + be32(1) + "mdat" + be64(~quint64(0)) << true;
        QTest::newRow("MP4 64-bit size cut in its header") << Ftyp + be32(1) + "mdat" + be64(1000).left(4) << true;
        QTest::newRow("MP4 64-bit size smaller than its header") << Ftyp + be32(1) + "mdat" + be64(15) << false;
        QTest::newRow("MP4 size smaller than its header") << Ftyp + be32(7) + "mdat" + QByteArray(100, '\0') << false;
        QTest::newRow("MP4 garbage after its boxes") << Ftyp + QByteArray("\xff\xff\xff\xff\x01\x02\x03\x04xxxx", 12)
                                                     << false;
        QTest::newRow("MP4 one box, past the end") << box("ftyp", QByteArray(100, '\0')).left(50) << true;
        QTest::newRow("MP4 the first box not one a file starts with") << box("abcd", QByteArray(100, '\0')).left(50)
                                                                       << false;
        {
            QByteArray many = Ftyp;
            for (int i = 0; i < 200000; ++i)
                many += box("free", {});
            QTest::newRow("MP4 200 000 boxes, whole") << many + box("mdat", QByteArray(10, '\0')) << false;
            QTest::newRow("MP4 200 000 boxes, the last cut") << many + box("mdat", QByteArray(10, '\0')).chopped(1)
                                                             << true;
        }

        QTest::newRow("Matroska whole") << EbmlHeader + segment(QByteArray::fromHex("8a"), QByteArray(10, '\0')) << false;
        QTest::newRow("Matroska 8-byte size, whole")
            << EbmlHeader + segment(QByteArray::fromHex("010000000000000a"), QByteArray(10, '\0')) << false;
        QTest::newRow("Matroska segment of unknown size")
            << EbmlHeader + segment(QByteArray::fromHex("01ffffffffffffff"), QByteArray(10, '\0')) << false;
        QTest::newRow("Matroska segment of unknown size, short form")
            << EbmlHeader + segment(QByteArray::fromHex("ff"), QByteArray(10, '\0')) << false;
        QTest::newRow("Matroska segment near 2^56 bytes")
            << EbmlHeader + segment(QByteArray::fromHex("01fffffffffffffe"), QByteArray(10, '\0')) << true;
        QTest::newRow("Matroska size of no length") << EbmlHeader + segment(QByteArray::fromHex("00"), QByteArray(10, '\0'))
                                                    << false;
        QTest::newRow("Matroska header alone") << EbmlHeader << true;
        QTest::newRow("Matroska header cut") << EbmlHeader.left(6) << true;
        QTest::newRow("Matroska segment's id cut") << EbmlHeader + QByteArray::fromHex("1853") << true;
        QTest::newRow("Matroska garbage after the header") << EbmlHeader + QByteArray(20, '\xab') << false;
        QTest::newRow("Matroska void, then a segment cut")
            << EbmlHeader + QByteArray::fromHex("ec82" "0000") + segment(QByteArray::fromHex("8a"), QByteArray(5, '\0'))
            << true;

        QTest::newRow("ASF whole") << asfFile(5000, 5000, 2) << false;
        QTest::newRow("ASF with more than it states") << asfFile(5000, 4000, 2) << false;
        QTest::newRow("ASF one byte short") << asfFile(5000, 5001, 2) << true;
        QTest::newRow("ASF broadcast") << asfFile(5000, 50000, 3) << false;
        QTest::newRow("ASF size unknown") << asfFile(5000, 0, 2) << false;
        QTest::newRow("ASF cut in its header") << asfFile(5000, 5000, 2).left(100) << true;
        QTest::newRow("ASF header of all-ones size") << asfFile(5000, 5000, 2).left(16) + le64(~quint64(0)) << true;
        {
            QByteArray looping = asfFile(5000, 5000, 2);
            looping.replace(24, 4, le32(0xffffffff));                 // objects
            looping.replace(30 + 16, 8, le64(0));                     // the first one of no size
            QTest::newRow("ASF objects of no size") << looping << false;
        }
        // Objects whose sizes take the walk to the end of 64-bit offsets,
        // where 24 more would wrap to a small number.
        for (const quint64 length : {~quint64(0), ~quint64(0) - 30 - 10}) {
            QByteArray farthest = asfFile(5000, 5000, 2);
            farthest.replace(24, 4, le32(2));
            farthest.insert(30, QByteArray(16, '\x11') + le64(length));
            QTest::addRow("ASF an object of %llu bytes", length) << farthest.left(5000) << false;
        }

        QTest::newRow("MXF whole") << mxfFile() << false;
        QTest::newRow("MXF whole after a run-in") << mxfFile(MxfLayout().runIn(1000)) << false;
        QTest::newRow("MXF after a run-in, cut at its footer") << mxfFile(MxfLayout().runIn(1000)).left(2208)
                                                               << true;
        QTest::newRow("MXF after a run-in of 64 KB less a byte, cut")
            << mxfFile(MxfLayout().runIn(65535)).chopped(200) << true;
        QTest::newRow("MXF after a run-in of 64 KB, cut") << mxfFile(MxfLayout().runIn(65536)).chopped(200)
                                                          << false;
        QTest::newRow("MXF in its essence") << mxfFile().left(700) << true;
        QTest::newRow("MXF at its footer") << mxfFile().left(1208) << true;
        QTest::newRow("MXF in its footer's key") << mxfFile().left(1210) << true;
        QTest::newRow("MXF in its footer's length") << mxfFile().left(1208 + 17) << true;
        QTest::newRow("MXF one byte short of its footer pack") << mxfFile().chopped(1) << true;
        QTest::newRow("MXF with more after its footer") << mxfFile() + QByteArray(100, '\0') << false;
        QTest::newRow("MXF open, no footer stated, cut") << mxfFile(MxfLayout().footerAt(0)).left(700) << false;
        QTest::newRow("MXF in its header pack's key") << mxfFile().left(14) << true;
        QTest::newRow("MXF in its header pack") << mxfFile().left(60) << true;
        QTest::newRow("MXF in its header metadata") << mxfFile().left(207) << true;
        QTest::newRow("MXF header metadata of all-ones size") << mxfFile(MxfLayout().headerBytes(~quint64(0))) << true;
        QTest::newRow("MXF header metadata after a fill, whole") << mxfFile(MxfLayout().footerAt(0).fill(300)) << false;
        QTest::newRow("MXF header metadata after a fill, cut")
            << mxfFile(MxfLayout().footerAt(0).fill(300)).left(108 + 20 + 300 + 99) << true;
        QTest::newRow("MXF footer of all-ones offset") << mxfFile(MxfLayout().footerAt(~quint64(0))) << true;
        QTest::newRow("MXF footer of all-ones offset after a run-in")
            << mxfFile(MxfLayout().runIn(1000).footerAt(~quint64(0))) << true;
        QTest::newRow("MXF footer stated inside the header") << mxfFile(MxfLayout().footerAt(150)).left(700) << false;
        QTest::newRow("MXF footer stated where no partition lies") << mxfFile(MxfLayout().footerAt(1000)) << false;
        QTest::newRow("MXF footer saying it lies elsewhere")
            << mxfFile(MxfLayout().footerIndex(200).footerSaysItIsAt(1000)).chopped(1) << false;
        QTest::newRow("MXF footer's index, whole") << mxfFile(MxfLayout().footerIndex(200)) << false;
        QTest::newRow("MXF footer's index cut") << mxfFile(MxfLayout().footerIndex(200)).chopped(1) << true;
        {
            const QByteArray whole = mxfFile();
            const auto changed = [&](qsizetype at, const QByteArray &bytes) {
                return QByteArray(whole).replace(at, bytes.size(), bytes).left(700);
            };
            QTest::newRow("MXF a body partition first") << changed(13, "\3") << false;
            QTest::newRow("MXF status 0") << changed(14, QByteArray(1, '\0')) << false;
            QTest::newRow("MXF length of indefinite form") << changed(16, "\x80") << false;
            QTest::newRow("MXF length in 9 bytes") << changed(16, "\x89") << false;
            QTest::newRow("MXF pack shorter than its fields") << changed(16, QByteArray::fromHex("83000040")) << false;
            QTest::newRow("MXF pack of all-ones length")
                << changed(16, QByteArray::fromHex("88ffffffffffffffff")) << true;
        }
        QTest::newRow("MXF pack of all-ones length, zeros after it")
            << QByteArray::fromHex("060e2b34020501010d01020101020400" "88ffffffffffffffff") + QByteArray(200, '\0') << true;

        {
            const QByteArray frames = avcFrame(0, 0) + mp3Frame(0);
            const qint64 size = flvFile(flvMetadata(amfPair("filesize", amfNumber(0))) + frames).size();
            const auto stating = [&](double fileSize) {
                return flvFile(flvMetadata(amfPair("filesize", amfNumber(fileSize))) + frames);
            };
            QTest::newRow("FLV whole") << stating(double(size)) << false;
            QTest::newRow("FLV one byte short") << stating(double(size + 1)) << true;
            QTest::newRow("FLV with more than it states") << stating(double(size - 1)) << false;
            QTest::newRow("FLV written live (size 0)") << stating(0) << false;
            QTest::newRow("FLV of no size") << flvFile(flvMetadata(amfPair("duration", amfNumber(2))) + frames) << false;
            QTest::newRow("FLV size not a number") << stating(std::nan("")) << false;
            QTest::newRow("FLV size infinite") << stating(INFINITY) << false;
            QTest::newRow("FLV size negative") << stating(-double(size) - 1) << false;
            QTest::newRow("FLV size of 2^53") << stating(0x1p53) << true;
            QTest::newRow("FLV size past 2^53") << stating(0x1p54) << false;
            QTest::newRow("FLV size a string") << flvFile(flvMetadata(amfPair("filesize", amfString("99999"))) + frames)
                                               << false;
            QTest::newRow("FLV metadata after the first frame")
                << flvFile(frames + flvMetadata(amfPair("filesize", amfNumber(99999)))) << false;
            QTest::newRow("FLV in its header") << flvFile({}).left(7) << true;
            QTest::newRow("FLV in its first tag size") << flvFile({}).left(11) << true;
            QTest::newRow("FLV of no tags") << flvFile({}) << false;
            QTest::newRow("FLV in its metadata") << stating(double(size)).left(40) << true;
            QTest::newRow("FLV in a tag before its first frame")
                << flvFile(flvMetadata(amfPair("duration", amfNumber(2))) + frames).left(70) << true;
            QTest::newRow("FLV header of all-ones size")
                << QByteArray("FLV\x01\x05", 5) + be32(0xffffffff) + QByteArray(100, '\0') << true;
        }
    }

    void madeUpHeaders()
    {
        // Quietly: no read where the device cannot go.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QFETCH(QByteArray, bytes);
        QFETCH(bool, statesCut);
        const QString reason = truncationOf(bytes);
        QVERIFY2(reason.isEmpty() != statesCut, qPrintable(QStringLiteral("\"%1\"").arg(reason)));
    }

    // An AVI over 1 GB is a chain of RIFF chunks, one of 1 GB, then "AVIX"
    // ones; its streams' part index (OpenDML's index of indexes) points to
    // each part's own index, at the end of each.
    void largeAvi_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<quint32>("secondRiffSize"); // 0: as it is
        QTest::addColumn<bool>("titled");            // a stream title of 3 bytes, padded, before the index
        QTest::addColumn<bool>("statesCut");

        const qint64 third = GiB + GiB / 2;
        const qint64 whole = third + GiB / 4;
        QTest::newRow("whole") << whole << true << 0u << false << false;
        QTest::newRow("whole, with junk after it") << whole + 100 << true << 0u << false << false;
        QTest::newRow("one byte short") << whole - 1 << true << 0u << false << true;
        QTest::newRow("in the last part") << third + 1000 << true << 0u << false << true;
        QTest::newRow("in the last part's header") << third + 5 << true << 0u << false << true;
        QTest::newRow("in the last part's form") << third + 10 << true << 0u << false << true;
        QTest::newRow("where the last part starts") << third << true << 0u << false << true;
        QTest::newRow("where the last part starts, no part index") << third << false << 0u << false << false;
        QTest::newRow("where the second part starts") << GiB << true << 0u << false << true;
        QTest::newRow("in the first part") << GiB / 2 << true << 0u << false << true;
        QTest::newRow("a middle part past the end") << whole << true << 0xffff0000u << false << true;
        QTest::newRow("a middle part unfinished") << whole << false << 0xffffffffu << false << false;
        // (ffmpeg's -metadata:s:v:0 title=ab writes a "strn" chunk of 3 bytes.)
        QTest::newRow("whole, titled") << whole << true << 0u << true << false;
        QTest::newRow("where the last part starts, titled") << third << true << 0u << true << true;
    }

    void largeAvi()
    {
        QFETCH(qint64, fileSize);
        QFETCH(bool, withIndex);
        QFETCH(quint32, secondRiffSize);
        QFETCH(bool, titled);
        QFETCH(bool, statesCut);

        const QList<qint64> starts{0, GiB, GiB + GiB / 2, GiB + GiB / 2 + GiB / 4};
        // Each part's own index in its last 4 KB.
        QByteArray partIndex = le32(0) /* 4 longs an entry, index of indexes */;
        partIndex[0] = 4;
        partIndex += le32(3) + QByteArray("00dc") + QByteArray(12, '\0');
        for (int part = 0; part < 3; ++part)
            partIndex += le64(quint64(starts[part + 1] - 4096)) + le32(4096) + le32(1000);
        const QByteArray streamList =
            riffList("LIST", "strl",
                     chunk("strh", QByteArray(56, '\0'))
                         + (titled ? chunk("strn", QByteArray("ab", 3)) : QByteArray())
                         + chunk(withIndex ? "indx" : "JUNK", partIndex));
        const QByteArray headerList = riffList("LIST", "hdrl", chunk("avih", QByteArray(56, '\0')) + streamList);

        SparseFile file(fileSize);
        file.plant(0, QByteArray("RIFF") + le32(quint32(GiB - 8)) + "AVI " + headerList
                          + QByteArray("LIST") + le32(quint32(GiB - 24 - headerList.size())) + "movi");
        for (int part = 1; part < 3; ++part) {
            const quint32 size = part == 1 && secondRiffSize ? secondRiffSize : quint32(starts[part + 1] - starts[part] - 8);
            file.plant(starts[part], QByteArray("RIFF") + le32(size) + "AVIX");
        }
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const QString reason = ContainerLength::truncation(file);
        QVERIFY2(reason.isEmpty() != statesCut, qPrintable(QStringLiteral("\"%1\"").arg(reason)));
    }

    // Random bytes, after each container's first bytes or none: never a
    // crash, and nothing said of a file of no known container.
    void garbage()
    {
        const QList<QByteArray> starts{QByteArray(),
                                       QByteArray("RIFF") + le32(1000) + "AVI ",
                                       Ftyp,
                                       be32(1000) + "mdat",
                                       EbmlHeader,
                                       QByteArray::fromHex("1a45dfa3"),
                                       asfFile(0, 0, 0).left(30),
                                       asfFile(0, 0, 0).left(46),
                                       mxfFile().left(16),
                                       mxfFile().left(40),
                                       flvFile({}),
                                       flvFile({}) + "\x12" + be24(200) + QByteArray(7, '\0') + amfString("onMetaData")};
        QRandomGenerator random(29);
        for (const QByteArray &start : starts) {
            for (int i = 0; i < 3000; ++i) {
                QByteArray bytes(random.bounded(600), Qt::Uninitialized);
                for (char &byte : bytes)
                    byte = char(random.bounded(256));
                const QString reason = truncationOf(start + bytes);
                secondsOf(start + bytes);
                if (start.isEmpty() && !bytes.startsWith("RIFF") && !bytes.startsWith("\x1a\x45\xdf\xa3"))
                    QVERIFY2(reason.isEmpty(), qPrintable(reason));
            }
        }
    }

    // Quietly: a device that cannot seek would warn at each try.
    void devicesThatCannotTell()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QByteArray cut = riffList("RIFF", "AVI ", QByteArray(100, '\0')).left(60);
        QVERIFY(!truncationOf(cut).isEmpty());

        QBuffer closed;
        closed.setData(cut);
        QVERIFY(ContainerLength::truncation(closed).isEmpty());

        SequentialBuffer pipe;
        pipe.setData(cut);
        QVERIFY(pipe.open(QIODevice::ReadOnly));
        QVERIFY(ContainerLength::truncation(pipe).isEmpty());

        QBuffer writeOnly;
        writeOnly.setData(cut);
        QVERIFY(writeOnly.open(QIODevice::WriteOnly | QIODevice::Append));
        QVERIFY(ContainerLength::truncation(writeOnly).isEmpty());
    }
};

RQ_GUI_TEST_MAIN(TestContainerLength)
#include "tst_containerlength.moc"
