/*
 * Checks the export logic with Qt Test, mostly as data-driven pairs. Each _data slot builds named
 * rows, and QTest runs the slot of the same name once per row, reading the columns back with
 * QFETCH. The areas covered are the option number's container and ffmpeg arguments, swapping an
 * encoder that the build lacks, output names and paths, private temporary files, metadata
 * arguments, progress read from ffmpeg's status lines, the failure reason picked from ffmpeg's
 * log, the check of whether an output ended with exit code 0 holds its input whole, and the
 * conflict check run before a batch. The slots share no state, except that temporaryPaths removes
 * and then brings back the private temporary folder.
 */
#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "core/Array+Extensions.h"
#include "core/ExportChecks.h"
#include "core/FfmpegOutput.h"
#include "core/String+Extensions.h"
#include "mediainfo/MetadataKeys.h"
#include "platform/FfmpegEncoders.h"
#include "platform/MainBundle.h"
#include "platform/PathExtensions.h"
#include "platform/PrivateTemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

#include <unistd.h>

using namespace StringExtensions;
using namespace ArrayExtensions;

namespace {

// Splits a Latin-1 literal on single spaces and drops empty parts, so an argument list can be
// written as one readable string; doubled or trailing spaces in the literals add no empty
// arguments.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Twenty words: 0 and 5 and every option outside the table expect this list, and its "-threads 0"
// pair appears twice on purpose, which listLengths counts. Zero-based index 13 is "libfaac", which
// the encoder-swap rows replace.
const char *const DefaultList = "-vcodec libx264 -threads 0 -vprofile main -preset medium -crf 18 -threads 0 "
                                "-acodec libfaac -ab 128k -ar 44100 -strict experimental";
// Eighteen words, expected for options 2 and 4, which differ only in extension; this list has the
// "-threads 0" pair once.
const char *const HighList = "-vcodec libx264 -vprofile high -preset slow -crf 18 -threads 0 -acodec libfaac "
                             "-ab 128k -ar 44100 -strict experimental";

} // namespace

// The export-option table, the output names, the metadata pairs, the
// progress taken from ffmpeg's output and the checks made before a batch.
class TestExportOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows pair an option number with the extension and the full argument list. Options 0 to 8 are
    // the nine table entries; 30 to 33 also map to m4v, and every other value, including negatives
    // and the qint64 extremes, falls back to mov with the default list rather than failing.
    void optionTable_data()
    {
        // Three columns: the option as qint64, the extension formatFromExportOption must give, and
        // the arguments argumentsFromExportOption must give.
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("arguments");
        // Built once and shared by several rows, so a change to a shared list shows up in every
        // option that uses it.
        const QStringList def = words(DefaultList);
        const QStringList high = words(HighList);
        // Options 0 and 5 share one argument list but write different containers, mov and m4v.
        QTest::newRow("0") << qint64(0) << "mov" << def;
        // The avi list has no "-strict experimental" and sets audio quality with -aq rather than a
        // bitrate.
        QTest::newRow("1 avi") << qint64(1) << "avi"
                               << words("-vcodec mpeg4 -mbd rd -flags +mv4+aic -trellis 2 -cmp 2 -subcmp 2 -g 300 "
                                        "-acodec libmp3lame -aq 4 -ar 44100");
        // mp4 and mkv (row 4) expect the same high-profile list.
        QTest::newRow("2 mp4") << qint64(2) << "mp4" << high;
        // The flv list forces the muxer with "-f flv" and ends with "-max_interleave_delta 0"; it
        // carries no -threads pair.
        QTest::newRow("3 flv") << qint64(3) << "flv"
                               << words("-f flv -vcodec libx264 -vprofile main -preset medium -crf 18 "
                                        "-acodec libmp3lame -aq 4 -ar 44100 -max_interleave_delta 0");
        QTest::newRow("4 mkv") << qint64(4) << "mkv" << high;
        QTest::newRow("5 m4v") << qint64(5) << "m4v" << def;
        // The mpg list is the longest, 34 words, as listLengths also checks.
        QTest::newRow("6 mpg") << qint64(6) << "mpg"
                               << words("-vcodec mpeg1video -trellis 2 -me_range 16 -i_qfactor 0.71 -b_strategy 1 "
                                        "-g 250 -qmin 3 -qmax 51 -qdiff 4 -sc_threshold 40 -crf 18 -threads 0 "
                                        "-acodec libmp3lame -ab 128k -ar 44100 -ac 2 -strict experimental");
        // The wmv list uses wmv2 for video and wmav2 for sound, 30 words.
        QTest::newRow("7 wmv") << qint64(7) << "wmv"
                               << words("-vcodec wmv2 -trellis 2 -me_range 16 -i_qfactor 0.71 -g 250 -qmin 3 "
                                        "-qmax 51 -qdiff 4 -sc_threshold 40 -crf 18 -acodec wmav2 -ab 128k "
                                        "-ar 44100 -ac 2 -strict experimental");
        // The webm list samples sound at 22050 rather than the 44100 used elsewhere, 32 words.
        QTest::newRow("8 webm") << qint64(8) << "webm"
                                << words("-vcodec libvpx -me_range 16 -i_qfactor 0.71 -b_strategy 1 -qmin 3 "
                                         "-qmax 51 -qdiff 4 -sc_threshold 40 -crf 18 -threads 0 -acodec libvorbis "
                                         "-ab 128k -aq 4 -ar 22050 -ac 2 -strict experimental");
        // 9 is the first value past the table and gets the mov fallback.
        QTest::newRow("9") << qint64(9) << "mov" << def;
        QTest::newRow("29") << qint64(29) << "mov" << def;
        // The range 30 to 33 maps to m4v; addRow takes a printf format, so the option is cast to
        // long long to match %lld whatever type qint64 is on the platform.
        for (qint64 option = 30; option <= 33; ++option)
            QTest::addRow("%lld", static_cast<long long>(option)) << option << "m4v" << def;
        // 34, just past that range, drops back to mov.
        QTest::newRow("34") << qint64(34) << "mov" << def;
        // Negative and extreme values must not index the table; each falls back to mov with the
        // default list.
        QTest::newRow("-1") << qint64(-1) << "mov" << def;
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "mov" << def;
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << "mov" << def;
    }

    // Both functions get the same option, so the extension and the argument list are checked to
    // agree row by row.
    void optionTable()
    {
        QFETCH(qint64, option);
        QFETCH(QString, extension);
        QFETCH(QStringList, arguments);
        // formatFromExportOption returns the bare extension, without a dot.
        QCOMPARE(formatFromExportOption(option), extension);
        QCOMPARE(argumentsFromExportOption(option), arguments);
    }

    // Counts the words per option independently of optionTable, so a stray space or a changed
    // literal shows up as a length mismatch.
    void listLengths()
    {
        // Indexed by option: lengths.at(option) is the expected word count for options 0 to 8.
        const QList<qsizetype> lengths{20, 20, 18, 18, 18, 20, 34, 30, 32};
        for (qint64 option = 0; option <= 8; ++option)
            QCOMPARE(argumentsFromExportOption(option).size(), lengths.at(option));
        // The default list keeps both "-threads", "0" pairs (positions 3-4 and 11-12, from 1).
        const QStringList def = argumentsFromExportOption(0);
        // mid takes zero-based positions, so mid(2, 2) covers words 3 and 4 counted from one.
        QCOMPARE(def.mid(2, 2), (QStringList{"-threads", "0"}));
        QCOMPARE(def.mid(10, 2), (QStringList{"-threads", "0"}));
        // Exactly two "-threads" words: none is removed as a duplicate.
        QCOMPARE(def.count(QStringLiteral("-threads")), 2);
    }

    // argumentsForAvailableEncoders gets an argument list and the set of encoder names the ffmpeg
    // build offers, and returns the list with an unavailable encoder swapped.
    void missingEncoderIsReplaced_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("encoders");
        QTest::addColumn<QStringList>("expected");
        const QStringList def = words(DefaultList);
        // Index 13 is the "libfaac" that follows "-acodec" in the default list; the expected list
        // has "aac" there and is otherwise unchanged.
        QStringList withAac = def;
        withAac[13] = QStringLiteral("aac");
        // libfaac is absent from the set, so it becomes aac even though another encoder, libx264,
        // is listed.
        QTest::newRow("no libfaac") << def << QStringList{"aac", "libx264"} << withAac;
        // libfaac is present, so the list comes back unchanged.
        QTest::newRow("has libfaac") << def << QStringList{"aac", "libfaac"} << def;
        // An empty set, as from an encoder list that could not be read, still counts as libfaac
        // missing, so the list gets aac rather than being kept unchanged.
        QTest::newRow("no list could be read") << def << QStringList{} << withAac;
        // Only the word right after "-acodec" is replaced; the same text used as a "-metadata"
        // value stays unchanged.
        QTest::newRow("only after -acodec") << QStringList{"-metadata", "libfaac", "-acodec", "libfaac"}
                                            << QStringList{"aac"}
                                            << QStringList{"-metadata", "libfaac", "-acodec", "aac"};
        // libmp3lame is absent from the set too but stays unchanged: in these rows only libfaac is
        // replaced.
        QTest::newRow("other codecs kept") << words("-acodec libmp3lame") << QStringList{"aac"}
                                           << words("-acodec libmp3lame");
    }

    // The encoder column is a QStringList; the iterator constructor builds the QSet the function
    // takes.
    void missingEncoderIsReplaced()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, encoders);
        QFETCH(QStringList, expected);
        // Compared as whole lists, so the order and the count of the words are checked as well.
        QCOMPARE(argumentsForAvailableEncoders(arguments, QSet<QString>(encoders.begin(), encoders.end())), expected);
    }

    // parseEncoderList reads ffmpeg's encoder listing. The legend lines before the dashes, such as
    // " V..... = Video", are not taken as encoders; only the name in the second field of each line
    // after the separator is.
    void encoderList()
    {
        const QString text = QStringLiteral("Encoders:\n V..... = Video\n A..... = Audio\n ------\n"
                                            " V....D libx264              libx264 H.264\n"
                                            " A..... aac                  AAC (Advanced Audio Coding)\n");
        QCOMPARE(FfmpegEncoders::parseEncoderList(text), (QSet<QString>{"libx264", "aac"}));
        // Text without the listing's structure gives an empty set rather than stray words.
        QVERIFY(FfmpegEncoders::parseEncoderList(QStringLiteral("garbage")).isEmpty());

        // Asks the ffmpeg executable the application would run, so the encoders the default lists
        // need must really be there for the test to pass.
        const QString ffmpeg = MainBundle::pathForAuxiliaryExecutable(QStringLiteral("ffmpeg"));
        const QSet<QString> real = Fixtures::encodersAnswered(ffmpeg);
        QVERIFY(real.contains(QStringLiteral("aac")));
        QVERIFY(real.contains(QStringLiteral("libx264")));
        // An ffmpeg that cannot be run answers with an empty set, which the swap above treats as
        // libfaac missing.
        QVERIFY(Fixtures::encodersAnswered(QStringLiteral("/nonexistent/ffmpeg")).isEmpty());
    }

    // replaceFilenameWithString puts the input's base name, without its last extension, in place
    // of each "Filename" token in the output name. The match is case-sensitive and goes left to
    // right.
    void names_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<QString>("expected");
        // Both tokens are replaced: "FilenameFilename" becomes "triptrip".
        QTest::newRow("twice") << "/in/trip.avi" << "FilenameFilename(watermarked)" << "triptrip(watermarked)";
        // Lower-case "filename" is not the token and is left as it is.
        QTest::newRow("case counts") << "/in/trip.avi" << "filename(watermarked)" << "filename(watermarked)";
        QTest::newRow("no token") << "/in/trip.avi" << "holiday" << "holiday";
        // Spaces in the input name are kept, and the token may sit mid-string.
        QTest::newRow("middle") << "/in/a b.mov" << "x-Filename-y" << "x-a b-y";
        // The inserted name is not searched again, so an input named "Filename" gives "FilenameX"
        // once and stops.
        QTest::newRow("no re-scan") << "/in/Filename.mov" << "FilenameX" << "FilenameX";
        // After the first full token, "Filenam" is too short to match and stays, so the result is
        // "zFilenam".
        QTest::newRow("no overlap") << "/in/z.mov" << "FilenameFilenam" << "zFilenam";
        // Only the last extension is removed: "clip.final.mov" gives "clip.final".
        QTest::newRow("dots") << "/in/clip.final.mov" << "Filename" << "clip.final";
    }

    // Each row compares the whole result string.
    void names()
    {
        QFETCH(QString, input);
        QFETCH(QString, outputName);
        QFETCH(QString, expected);
        QCOMPARE(replaceFilenameWithString(input, outputName), expected);
    }

    // outputFilenameWithString appends a suffix to the base name without its last extension, or to
    // the whole name if it has none. outputFilePathFor joins the folder, the name with its token
    // replaced, and the option's extension.
    void proposedAndOutputPaths()
    {
        // "/Movies/Holiday.mov" with "(watermarked)" gives "Holiday(watermarked)"; the folder is
        // dropped.
        QCOMPARE(outputFilenameWithString(QStringLiteral("/Movies/Holiday.mov"), QStringLiteral("(watermarked)")),
                 QStringLiteral("Holiday(watermarked)"));
        QCOMPARE(outputFilenameWithString(QStringLiteral("/a/b/clip.final.mov"), QStringLiteral("(converted)")),
                 QStringLiteral("clip.final(converted)"));
        QCOMPARE(outputFilenameWithString(QStringLiteral("/a/b/README"), QStringLiteral("(converted)")),
                 QStringLiteral("README(converted)"));
        // Worked example: trip.avi with "Filename-small" in /out, option 8 (webm), gives
        // "/out/trip-small.webm".
        QCOMPARE(outputFilePathFor(QStringLiteral("/in/trip.avi"), QStringLiteral("/out"), QStringLiteral("Filename-small"), 8),
                 QStringLiteral("/out/trip-small.webm"));
        // With "/" as the folder the join yields "/trip.mov", not a doubled slash.
        QCOMPARE(outputFilePathFor(QStringLiteral("/in/trip.avi"), QStringLiteral("/"), QStringLiteral("Filename"), 0),
                 QStringLiteral("/trip.mov"));
        // A folder with a trailing slash also gets a single separator, and option 31 falls in the
        // m4v range.
        QCOMPARE(outputFilePathFor(QStringLiteral("/in/trip.avi"), QStringLiteral("/out/"), QStringLiteral("x"), 31),
                 QStringLiteral("/out/x.m4v"));
        // A confirmed save path gives the folder and the name without its extension.
        QCOMPARE(PathExtensions::deletingLastPathComponent(QStringLiteral("/Out/Filename.mov")), QStringLiteral("/Out"));
        // outputNameFromPath keeps the file name without its last extension, whatever that
        // extension is.
        QCOMPARE(outputNameFromPath(QStringLiteral("/Out/Filename.mov")), QStringLiteral("Filename"));
        // ".final" is no known container, yet it is removed all the same.
        QCOMPARE(outputNameFromPath(QStringLiteral("/Out/Filename.final")), QStringLiteral("Filename"));
        // A typed name that starts with its only full stop keeps it.
        QCOMPARE(outputNameFromPath(QStringLiteral("/Out/.hidden")), QStringLiteral(".hidden"));
        // With a second dot, only the last extension goes, so ".hidden.mov" gives ".hidden".
        QCOMPARE(outputNameFromPath(QStringLiteral("/Out/.hidden.mov")), QStringLiteral(".hidden"));
    }

    // tempFilePath hands out a fresh path in the application's private folder without creating the
    // file.
    void temporaryPaths()
    {
        // Two calls in a row must differ, so the name cannot be derived from the time alone.
        const QString a = tempFilePath();
        const QString b = tempFilePath();
        QVERIFY(!a.isEmpty() && a != b);
        const QFileInfo ia(a), ib(b);
        QCOMPARE(ia.absolutePath(), ib.absolutePath());
        // The name is a fixed eight-character prefix ending in a hyphen, then a UUID, then ".png".
        QVERIFY(ia.fileName().startsWith(QLatin1String("Renquil-")) && ia.fileName().endsWith(QLatin1String(".png")));
        // mid(8, 36) skips the prefix and takes the 36 characters of a textual UUID: upper-case
        // hex in the standard five groups, hence four hyphens.
        const QString uuid = ia.fileName().mid(8, 36);
        QCOMPARE(uuid, uuid.toUpper());
        QCOMPARE(uuid.count(QLatin1Char('-')), 4);
        // Only the path is made; the file itself does not exist yet.
        QVERIFY(!ia.exists());

        // The folder is the application's own, not the shared temporary directory.
        const QString folder = PrivateTemporaryDirectory::path();
        // The path's folder is the one PrivateTemporaryDirectory reports.
        QCOMPARE(ia.absolutePath(), folder);
        QVERIFY(QDir(folder) != QDir(QDir::tempPath()));
        // Masks the group and other bits; the folder must have none of them, so only its owner can
        // read, write or enter it.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                    | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFileDevice::Permissions());

        // An empty file is created so that removal has to delete a folder that is not empty.
        QFile png(a);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.close();
        // remove deletes the folder together with the files in it, as the two checks after it
        // show.
        PrivateTemporaryDirectory::remove();
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(folder));
        // Used again, it comes back.
        QVERIFY(QFileInfo(QFileInfo(tempFilePath()).absolutePath()).isDir());
    }

    // metadataArguments turns a map of metadata keys to values into "-metadata" "key=value" pairs
    // in an order of its own. The author becomes both author= and artist=, and keys it does not
    // know are dropped.
    void metadataPairs_data()
    {
        QTest::addColumn<QStringList>("keysAndValues");
        QTest::addColumn<QStringList>("expected");
        // An empty map gives no arguments at all.
        QTest::newRow("none") << QStringList{} << QStringList{};
        // The title is listed before the author in the input, yet author and artist come out
        // first; the name is copied as one argument, spaces included.
        QTest::newRow("author and title")
            << QStringList{RQMetadataTitle, "Trip", RQMetadataAuthor, "Ann Lee"}
            << QStringList{"-metadata", "author=Ann Lee", "-metadata", "artist=Ann Lee", "-metadata", "title=Trip"};
        // Quotes, a semicolon and "$(x)" reach the value unchanged: nothing is escaped.
        QTest::newRow("comments only") << QStringList{RQMetadataComments, "a \"quoted\"; $(x)"}
                                       << QStringList{"-metadata", "comment=a \"quoted\"; $(x)"};
        QTest::newRow("all in order")
            << QStringList{RQMetadataComments, "8", RQMetadataGenre, "7", RQMetadataTrack, "6", RQMetadataAlbum, "5",
                           RQMetadataDescription, "4", RQMetadataTitle, "3", RQMetadataCopyright, "2",
                           RQMetadataAuthor, "1"}
            << QStringList{"-metadata", "author=1", "-metadata", "artist=1", "-metadata", "copyright=2",
                           "-metadata", "title=3", "-metadata", "description=4", "-metadata", "album=5",
                           "-metadata", "track=6", "-metadata", "genre=7", "-metadata", "comment=8"};
        // A key outside the known set adds nothing and is no error.
        QTest::newRow("unknown keys ignored") << QStringList{"RQMetadataOther", "x"} << QStringList{};
    }

    // The flat column is read two at a time; the i + 1 < size bound drops an odd trailing key
    // rather than reading past the end.
    void metadataPairs()
    {
        QFETCH(QStringList, keysAndValues);
        QFETCH(QStringList, expected);
        QMap<QString, QString> dict;
        for (qsizetype i = 0; i + 1 < keysAndValues.size(); i += 2)
            dict.insert(keysAndValues.at(i), keysAndValues.at(i + 1));
        QCOMPARE(metadataArguments(dict), expected);
    }

    // With a format passed, metadataArguments may add container options after the pairs; the rows
    // check that only mov with tags gains "-movflags use_metadata_tags".
    void metadataKeptByTheContainer_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("withTags");
        QTest::addColumn<QStringList>("afterThePairs");
        QTest::newRow("QuickTime keeps every tag") << "mov" << true
                                                   << QStringList{"-movflags", "use_metadata_tags"};
        // mov with an empty map adds no flag, so a file without tags gets no -movflags.
        QTest::newRow("QuickTime without tags") << "mov" << false << QStringList{};
        // mp4 and m4v keep the tags without any extra flag.
        QTest::newRow("MPEG-4 keeps them as it is") << "mp4" << true << QStringList{};
        QTest::newRow("m4v keeps them as it is") << "m4v" << true << QStringList{};
    }

    void metadataKeptByTheContainer()
    {
        QFETCH(QString, format);
        QFETCH(bool, withTags);
        QFETCH(QStringList, afterThePairs);
        QMap<QString, QString> dict;
        // Two tags are enough to make the map non-empty; their values do not matter to the check.
        if (withTags)
            dict = {{RQMetadataTrack, "3/12"}, {RQMetadataDescription, "About"}};
        // The format-aware result must be the plain pairs plus the tail, so the format only
        // appends and never changes or reorders the pairs themselves.
        QCOMPARE(metadataArguments(dict, format), metadataArguments(dict) + afterThePairs);
    }

    // FfmpegOutput::progress reads the first "time=" in a chunk, hours:minutes:seconds with
    // fractions, and divides it by the duration in whole seconds. It gives no value when there is
    // no duration, no time or too few fields, or when the duration rounds down to zero.
    void progress_data()
    {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<qint64>("durationMs"); // -1: the item has no duration
        QTest::addColumn<double>("expected");   // -1: the bar stays as it was
        // A full ffmpeg status line. Worked: time 90.5 s over 181900 ms, which gives 181 whole
        // seconds by integer division, is exactly 0.5.
        const QString line = QStringLiteral("frame=   90 fps= 30 q=28.0 size=     512kB time=00:01:30.50 bitrate=  46.3kbits/s");
        QTest::newRow("the example") << line << qint64(181900) << 0.5;
        // A trailing carriage return, as ffmpeg ends status lines, changes nothing.
        QTest::newRow("ended by \\r") << line + QLatin1Char('\r') << qint64(181900) << 0.5;
        // Two status lines in one chunk: only the first, 90.5 s, counts, not the later 120 s.
        QTest::newRow("two lines, first counts")
            << line + QStringLiteral("\rframe=  120 time=00:02:00.00 bitrate=1\r") << qint64(181900) << 0.5;
        // Without a following "bitrate=", the time is still read up to the line's end: 5 s of 10
        // s.
        QTest::newRow("no bitrate") << QStringLiteral("time=00:00:05.00\r") << qint64(10000) << 0.5;
        // The hours field counts: one hour of a two-hour duration is 0.5.
        QTest::newRow("hours") << QStringLiteral("time=01:00:00.00 bitrate=") << qint64(7200000) << 0.5;
        // "time=N/A" gives no value, so the bar keeps its last position.
        QTest::newRow("N/A") << QStringLiteral("size=0kB time=N/A bitrate=N/A") << qint64(10000) << -1.0;
        // Only two colon fields: no value rather than reading minutes as hours.
        QTest::newRow("too few fields") << QStringLiteral("time=01:30 bitrate=1") << qint64(10000) << -1.0;
        QTest::newRow("no time") << QStringLiteral("Stream mapping:\n") << qint64(10000) << -1.0;
        // A field that is not a number counts as zero, so "xx:00:05.00" reads as 5 s.
        QTest::newRow("field without a number") << QStringLiteral("time=xx:00:05.00 bitrate=") << qint64(10000) << 0.5;
        // 800 ms is 0 whole seconds; no value is given rather than dividing by zero.
        QTest::newRow("under a second") << QStringLiteral("time=00:00:00.40 bitrate=") << qint64(800) << -1.0;
        // 10900 ms truncates to 10 s, so 10.00 s already reaches 1.
        QTest::newRow("10.9 s reaches 1 at 10 s") << QStringLiteral("time=00:00:10.00 bitrate=") << qint64(10900) << 1.0;
        // The fraction is not capped at 1: 10.8 s of 10 s gives 1.08.
        QTest::newRow("past the end") << QStringLiteral("time=00:00:10.80 bitrate=") << qint64(10900) << 1.08;
        // A duration of -1 becomes nullopt, and then no value comes back even for a good line.
        QTest::newRow("no duration") << line << qint64(-1) << -1.0;
    }

    // Builds the optional duration from the row's milliseconds and checks either that no value
    // came back or that the value is within 1e-9 of the expected one.
    void progress()
    {
        QFETCH(QString, chunk);
        QFETCH(qint64, durationMs);
        QFETCH(double, expected);
        // A negative duration column stands for no duration at all, not for a negative time.
        const std::optional<MovieTime> duration =
            durationMs < 0 ? std::nullopt : std::optional<MovieTime>(MovieTime::fromMilliseconds(durationMs));
        const std::optional<double> value = FfmpegOutput::progress(chunk, duration);
        if (expected < 0) {
            QVERIFY(!value);
        } else {
            QVERIFY(value);
            QVERIFY2(qAbs(*value - expected) < 1e-9, qPrintable(QString::number(*value)));
        }
    }

    // MovieTime here holds a value, a scale and a flag; progress divides the value by the scale to
    // get whole seconds.
    void progressWithZeroTimeScale()
    {
        MovieTime zero{5000, 0, MovieTime::None};
        // A zero scale gives no value rather than dividing by zero, even though the value is 5000.
        QVERIFY(!FfmpegOutput::progress(QStringLiteral("time=00:00:01.00 bitrate="), zero));
        // Whole seconds by integer division of the time value by its scale.
        MovieTime odd{1999, 1000, MovieTime::None};
        // 1999 over 1000 truncates to 1 s, so 0.5 s of progress is exactly half.
        QCOMPARE(*FfmpegOutput::progress(QStringLiteral("time=00:00:00.50 bitrate="), odd), 0.5);
    }

    // Endings of real ffmpeg runs (5.1), and the line that says why each failed.
    void failureReason_data()
    {
        // failureReason picks from ffmpeg's log the line that says why a run failed, prefixing it
        // with the cut that the input's structure reports when there is one. unfinishedOutput is
        // non-empty when the output is not whole even though ffmpeg exited with 0.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("unfinished"); // whether the output is not whole although ffmpeg exits with 0
        QTest::addColumn<QString>("truncation"); // what the input's structure says of a cut
        // ffmpeg's opening lines, put before several outputs; no reason is ever taken from them.
        const QString banner = QStringLiteral(
            "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
            "  built with gcc 12 (Debian 12.2.0-14+deb12u1)\n"
            "  configuration: --prefix=/usr --extra-version=0+deb12u1 --toolchain=hardened --enable-gpl\n"
            "  libavutil      57. 28.100 / 57. 28.100\n");
        // The encoder's summary after an orderly end; none of these lines may be picked as the
        // reason.
        const QString x264Statistics = QStringLiteral(
            "video:8kB audio:9kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 9.947188%\n"
            "[libx264 @ 0x5610cd982d80] frame I:1     Avg QP: 9.92  size:  5320\n"
            "[libx264 @ 0x5610cd982d80] mb P  I16..4:  4.8%  1.5%  0.4%  P16..4: 11.5%  1.5%  1.0%  0.0%  0.0%    skip:79.2%\n"
            "[libx264 @ 0x5610cd982d80] 8x8 transform intra:5.3% inter:51.5%\n"
            "[libx264 @ 0x5610cd982d80] coded y,uvDC,uvAC intra: 7.2% 29.0% 19.1% inter: 0.2% 6.0% 0.5%\n"
            "[libx264 @ 0x5610cd982d80] Weighted P-Frames: Y:0.0% UV:0.0%\n"
            "[libx264 @ 0x5610cd982d80] ref B L1: 94.9%  5.1%\n"
            "[libx264 @ 0x5610cd982d80] kb/s:218.54\n");

        // The disk-full run has two "No space left" lines; the later one, about closing the file,
        // is chosen, and this is the only row whose output counts as unfinished.
        QTest::newRow("disk full")
            << QStringLiteral("frame=   91 fps= 15 q=23.0 size=       0kB time=00:00:03.90 bitrate=   0.1kbits/s speed=0.638x    \r"
                              "Error writing trailer of /out/.clip.part-1A2B3C4D.mp4: No space left on device\n"
                              "frame=  100 fps= 16 q=-1.0 Lsize=       0kB time=00:00:04.01 bitrate=   0.1kbits/s speed=0.632x    \n"
                              "video:22kB audio:54kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
                              "Error closing file /out/.clip.part-1A2B3C4D.mp4: No space left on device\n"
                              "[libx264 @ 0x55f7c4563180] kb/s:44.40\n"
                              "[aac @ 0x55d19bb6c540] Qavg: 53620.340\n")
            << "Error closing file /out/.clip.part-1A2B3C4D.mp4: No space left on device" << true << QString();
        // Stopped by a signal: the "Exiting normally" line is the reason, the statistics before it
        // are skipped, and the output is not reported as unfinished.
        QTest::newRow("stopped")
            << QStringLiteral("frame=    4 fps=1.5 q=0.0 size=       0kB time=00:00:00.41 bitrate=   0.9kbits/s speed=0.161x    \r"
                              "frame=    7 fps=1.7 q=-1.0 Lsize=      19kB time=00:00:00.58 bitrate= 261.1kbits/s speed=0.143x    \n")
                   + x264Statistics
                   + QStringLiteral("[aac @ 0x5610cd96aac0] Qavg: 2843.845\nExiting normally, received signal 15.\n")
            << "Exiting normally, received signal 15." << false << QString();
        // A missing input: ffmpeg's own path-and-error line is given verbatim.
        QTest::newRow("missing input")
            << banner + QStringLiteral("  libpostproc    56.  6.100 / 56.  6.100\n/tmp/in/missing.mp4: No such file or directory\n")
            << "/tmp/in/missing.mp4: No such file or directory" << false << QString();
        // With the low-score misdetection warning present, the plain "Invalid data" line is given
        // rather than the moov line.
        QTest::newRow("invalid data")
            << banner + QStringLiteral(
                   "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55e059ac9640] Format mov,mp4,m4a,3gp,3g2,mj2 detected only with low score of 1, misdetection possible!\n"
                   "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55e059ac9640] moov atom not found\n"
                   "notes.mp4: Invalid data found when processing input\n")
            << "notes.mp4: Invalid data found when processing input" << false << QString();
        // "moov atom not found" alone is rewritten as an incomplete file whose index was never
        // written; the demuxer tag keeps its name but drops " @ " and the address.
        QTest::newRow("index never written")
            << banner + QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x556c7cf2d700] moov atom not found\n"
                                       "cut.mp4: Invalid data found when processing input\n")
            << "The file is incomplete: its index was never written ([mov,mp4,m4a,3gp,3g2,mj2] moov atom not found)"
            << false << QString();
        // The stream listing before the error is not taken; the last line, "Permission denied",
        // is.
        QTest::newRow("permission denied")
            << banner + QStringLiteral(
                   "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'error log.mp4':\n"
                   "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s (default)\n"
                   "    Metadata:\n"
                   "      handler_name    : SoundHandler\n"
                   "locked/p.mp4: Permission denied\n")
            << "locked/p.mp4: Permission denied" << false << QString();
        // The encoder's specific line is preferred over the generic "Error initializing output
        // stream" and "Conversion failed!" after it, and is shown as "[libvpx]" without the
        // address.
        QTest::newRow("alpha for VP8")
            << QStringLiteral(
                   "Codec AVOption b_strategy (Strategy to choose between I/P/B-frames) specified for output file #0 (o.webm) has not been used for any stream. The most likely reason is either wrong type (e.g. a video option with no video streams) or that it is a private option of some encoder which was not actually used for any stream.\n"
                   "Stream mapping:\n"
                   "  Stream #0:0 -> #0:0 (h264 (native) -> vp8 (libvpx))\n"
                   "Press [q] to stop, [?] for help\n"
                   "[libvpx @ 0x5622bb1e0240] v1.12.0\n"
                   "[libvpx @ 0x5622bb1e0240] Bitrate not specified for constrained quality mode, using default of 256kbit/sec\n"
                   "[libvpx @ 0x5622bb1e0240] Transparency encoding with auto_alt_ref does not work\n"
                   "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe incorrect parameters such as bit_rate, rate, width or height\n"
                   "[libvorbis @ 0x5622bb1fab80] 25 frames left in the queue on closing\n"
                   "Conversion failed!\n")
            << "[libvpx] Transparency encoding with auto_alt_ref does not work" << false << QString();
        // x264's own "[error]" line, which has no address, is kept word for word and beats the
        // libx264 lines below it.
        QTest::newRow("10-bit source, 8-bit profile")
            << QStringLiteral(
                   "x264 [error]: high profile doesn't support a bit depth of 10\n"
                   "[libx264 @ 0x55629bfa2c40] Error setting profile high.\n"
                   "[libx264 @ 0x55629bfa2c40] Possible profiles: baseline main high high10 high422 high444\n"
                   "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe incorrect parameters such as bit_rate, rate, width or height\n"
                   "[aac @ 0x55629bfb6480] Qavg: 100.342\n"
                   "[aac @ 0x55629bfb6480] 2 frames left in the queue on closing\n"
                   "Conversion failed!\n")
            << "x264 [error]: high profile doesn't support a bit depth of 10" << false << QString();
        // The last line has no line break; the reason is still found, since closing the log makes
        // an unterminated tail count.
        QTest::newRow("odd width") << QStringLiteral(
            "[libx264 @ 0x562ee3d8a840] width not divisible by 2 (321x181)\n"
            "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0 - maybe incorrect parameters such as bit_rate, rate, width or height\n"
            "Conversion failed!")
                                   << "[libx264] width not divisible by 2 (321x181)" << false << QString();
        // "Unknown encoder" is reason enough by itself.
        QTest::newRow("unknown encoder") << QStringLiteral("Stream mapping:\nUnknown encoder 'libfaac'\n")
                                         << "Unknown encoder 'libfaac'" << false << QString();
        // When nothing more specific is there, the closing verdict itself is given.
        QTest::newRow("closing verdict alone") << QStringLiteral("Conversion failed!\n") << "Conversion failed!" << false << QString();
        // Empty output gives an empty reason and no unfinished output.
        QTest::newRow("nothing said") << QString() << QString() << false << QString();

        // An input whose structure says it was cut: the cut first, then ffmpeg's line.
        const QString moovCut = QStringLiteral("the file holds 1 500 of the 8 009 bytes its “moov” box states");
        // A cut header: from several demuxer lines, "error reading header" is the one given, not
        // "STSZ atom truncated" nor the file line.
        const QString headerCut = banner + QStringLiteral(
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x558e0770e440] STSZ atom truncated\n"
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x558e0770e440] stream 0, contradictionary STSC and STCO\n"
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x558e0770e440] error reading header\n"
            "fs cut.mp4: Invalid data found when processing input\n");
        // With a cut reported: "The file ends early (cut): " and then ffmpeg's line.
        QTest::newRow("header cut") << headerCut
                                    << "The file ends early (" + moovCut + "): [mov,mp4,m4a,3gp,3g2,mj2] error reading header"
                                    << false << moovCut;
        // The same log with no cut reported gives only ffmpeg's line, without the prefix.
        QTest::newRow("header cut, the structure silent") << headerCut << "[mov,mp4,m4a,3gp,3g2,mj2] error reading header"
                                                          << false << QString();
        // The cut for the Matroska row, given by the Segment's stated size.
        const QString segmentCut = QStringLiteral("the file holds 3 000 of the 168 372 bytes its Segment states");
        // From a long log, the demuxer's "Could not find codec parameters" line is chosen, not
        // "Cannot determine format" or "Conversion failed!".
        QTest::newRow("cut before the first frame")
            << banner + QStringLiteral(
                   "[matroska,webm @ 0x55d075f51440] File ended prematurely\n"
                   "[matroska,webm @ 0x55d075f51440] Could not find codec parameters for stream 0 (Video: h264, none(tv, progressive), 320x240): unspecified pixel format\n"
                   "Consider increasing the value for the 'analyzeduration' (0) and 'probesize' (5000000) options\n"
                   "Input #0, matroska,webm, from 'm cut.mkv':\n"
                   "  Duration: 00:00:10.00, start: 0.000000, bitrate: 2 kb/s\n"
                   "  Stream #0:0: Video: h264, none(tv, progressive), 320x240, SAR 1:1 DAR 4:3, 25 fps, 25 tbr, 1k tbn (default)\n"
                   "Stream mapping:\n"
                   "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
                   "Cannot determine format of input stream 0:0 after EOF\n"
                   "Error marking filters as finished\n"
                   "Conversion failed!\n")
            << "The file ends early (" + segmentCut
                   + "): [matroska,webm] Could not find codec parameters for stream 0 (Video: h264, none(tv, progressive), 320x240): unspecified pixel format"
            << false << segmentCut;
        // The cut tells that the file is incomplete; ffmpeg's own words follow it.
        const QString mdatCut = QStringLiteral("the file holds 5 000 000 of the 13 345 014 bytes its “mdat” box states");
        // With a cut reported, the moov line is quoted after it instead of the index-never-written
        // wording.
        QTest::newRow("index never written, cut")
            << banner + QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x556c7cf2d700] moov atom not found\n"
                                       "cut.mp4: Invalid data found when processing input\n")
            << "The file ends early (" + mdatCut + "): [mov,mp4,m4a,3gp,3g2,mj2] moov atom not found" << false << mdatCut;
        // Silent ffmpeg and a cut give the cut alone, with no colon and nothing after it.
        QTest::newRow("cut, ffmpeg silent") << QString() << "The file ends early (" + mdatCut + ")" << false << mdatCut;
    }

    // Each row feeds the log in two halves, closes it, and checks both the reason and whether the
    // output counts as unfinished.
    void failureReason()
    {
        QFETCH(QString, output);
        QFETCH(QString, reason);
        QFETCH(bool, unfinished);
        QFETCH(QString, truncation);
        // As the runner hands it over: cut after each line break, and once
        // more in the middle of a line.
        FfmpegOutput::Log log;
        // Half the length usually falls mid-line, so a line split across appends must join back;
        // an empty output gives two empty appends.
        const qsizetype middle = output.size() / 2;
        log.append(output.left(middle));
        log.append(output.mid(middle));
        log.close();
        QCOMPARE(FfmpegOutput::failureReason(log, truncation), reason);
        // unfinishedOutput returns text; only whether it is empty is compared here.
        QCOMPARE(!FfmpegOutput::unfinishedOutput(log).isEmpty(), unfinished);
    }

    // Whether an output that ffmpeg ended with 0 holds its input whole, from
    // excerpts of real ffmpeg 5.1 runs with the application's arguments, the
    // lengths that the inputs state and the outputs were written with (by
    // stream index), and what the input's structure says of a cut.
    void inputReadInPart_data()
    {
        using Lengths = StreamLengths;
        // inputReadInPart compares the lengths the input states with those the output was written
        // with and, given evidence in the log or a reported cut, returns "The file ends early:
        // ffmpeg read W s of S s (evidence)"; otherwise it returns empty.
        QTest::addColumn<QString>("output");
        QTest::addColumn<StatedLengths>("stated");
        QTest::addColumn<Lengths>("written");
        QTest::addColumn<QString>("truncation");
        QTest::addColumn<QString>("reason"); // empty: read whole
        // Small builders for StreamLength values of each kind, in seconds.
        const auto video = [](double seconds) { return StreamLength{StreamKind::Video, seconds}; };
        const auto sound = [](double seconds) { return StreamLength{StreamKind::Audio, seconds}; };
        // An output of the application's: its video, then its sound.
        const auto out = [&](double picture, double audio) { return Lengths{{0, video(picture)}, {1, sound(audio)}}; };

        // An input's and the output's listings, as ffmpeg prints them first.
        const auto listing = [](const QString &demuxer, const QString &streams, const QString &mapping,
                                const QString &name = QStringLiteral("in, put")) {
            // The input is named "in, put" by default; the comma and the space mean the name
            // cannot be found by splitting the listing on them. The same name appears in the
            // output's temporary ".name.part-…mp4".
            return QStringLiteral("ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
                                  "Input #0, %1, from '%2.%1':\n"
                                  "  Duration: 00:00:10.00, start: 0.000000, bitrate: 155 kb/s\n")
                       .arg(demuxer, name)
                + streams + QStringLiteral("Stream mapping:\n") + mapping
                + QStringLiteral("Output #0, mp4, to '/out/.%1.part-1A2B3C4D.mp4':\n"
                                 "  Stream #0:0: Video: h264 (avc1 / 0x31637661), yuv420p(progressive), 160x120 "
                                 "[SAR 1:1 DAR 4:3], q=2-31, 25 fps, 12800 tbn (default)\n"
                                 "  Stream #0:1: Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 128 kb/s\n")
                       .arg(name);
        };
        // A video stream and then a sound stream, as input streams 0 and 1.
        const QString videoAndSound = QStringLiteral(
            "  Stream #0:0[0x1]: Video: h264 (Constrained Baseline) (avc1 / 0x31637661), yuv420p(progressive), 160x120, 25 fps, 25 tbr, 12800 tbn (default)\n"
            "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s (default)\n");
        // Input stream 0 goes to output 0 and 1 to 1, so stated and written indexes line up.
        const QString bothMapped = QStringLiteral("  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
                                                  "  Stream #0:1 -> #0:1 (aac (native) -> aac (native))\n");
        // Three listings that differ only in the demuxer's name, so the evidence rows below can
        // each use the matching one.
        const QString mp4 = listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), videoAndSound, bothMapped);
        const QString mkv = listing(QStringLiteral("matroska,webm"), videoAndSound, bothMapped);
        const QString avi = listing(QStringLiteral("avi"), videoAndSound, bothMapped);
        // ffmpeg's progress, which trails what it writes.
        const auto progress = [](const QString &time) {
            // Two status lines: the last "time=" is the only part that varies, and it is not used
            // as the written length.
            return QStringLiteral("frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.30 bitrate=   1.3kbits/s speed=14.8x    \r"
                                  "frame=  236 fps=0.0 q=-1.0 Lsize=     258kB time=%1 bitrate= 223.6kbits/s speed=9.94x    \n"
                                  "video:90kB audio:78kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 2.702120%\n"
                                  "[aac @ 0x564475924200] Qavg: 3085.029\n")
                .arg(time);
        };
        // The mov demuxer's evidence of a cut; two "partial file" lines follow a decoder error.
        const QString partialFile = QStringLiteral(
            "Error while decoding stream #0:0: Invalid data found when processing input\n"
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55c0ef037700] stream 1, offset 0x2f5a7: partial file\n"
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55c0ef037700] stream 0, offset 0x2f73c: partial file\n");
        // Matroska's end-of-file evidence.
        const QString endedPrematurely = QStringLiteral("[matroska,webm @ 0x558ae5473700] File ended prematurely\n");
        // The AVI demuxer's evidence.
        const QString packetCorrupt = QStringLiteral("[avi @ 0x5644758f7700] Packet corrupt (stream = 1, dts = 192).\n");
        // Decoder errors only. A cut's evidence outranks them, but they are quoted when they are
        // all there is.
        const QString damaged = QStringLiteral("[h264 @ 0x55fc80226b40] error while decoding MB 2 7, bytestream -5\n"
                                               "Error while decoding stream #0:1: Invalid data found when processing input\n");
        // The first "partial file" line, for stream 1, is the one quoted, with its demuxer tag
        // shortened.
        const QString partialReason = QStringLiteral("([mov,mp4,m4a,3gp,3g2,mj2] stream 1, offset 0x2f5a7: partial file)");
        // A structure's cut for AVI, passed as the truncation argument in rows where ffmpeg says
        // nothing.
        const QString riffCut = QStringLiteral("the file holds 5 160 000 bytes of the 10 040 000 its RIFF header states");

        // Cut off: a stream clearly shorter than the input states.
        QTest::newRow("mp4 cut at half") << mp4 + partialFile + progress("00:00:01.81") << StatedLengths{out(4.0, 4.0)} << out(1.84, 1.86)
                                         << "" << "The file ends early: ffmpeg read 1.8 s of 4.0 s " + partialReason;
        // 58.8 of 60 s is 98 %, yet it fails: the margin is absolute, not a share of the length.
        QTest::newRow("60 s mp4 cut at 98 %") << mp4 + partialFile << StatedLengths{out(60.0, 60.0)} << out(58.8, 58.8) << ""
                                              << "The file ends early: ffmpeg read 58.8 s of 60.0 s " + partialReason;
        // Even one second short in two hours fails for the same reason.
        QTest::newRow("two-hour film short by a second") << mp4 + partialFile << StatedLengths{out(7200.0, 7200.0)} << out(7199.0, 7199.02)
                                                         << "" << "The file ends early: ffmpeg read 7199.0 s of 7200.0 s " + partialReason;
        // Stated 10.023 s is shown as 10.0.
        QTest::newRow("mkv cut at 95 %") << mkv + endedPrematurely << StatedLengths{out(10.023, 10.023)} << out(9.52, 9.53) << ""
                                         << "The file ends early: ffmpeg read 9.5 s of 10.0 s ([matroska,webm] File ended prematurely)";
        QTest::newRow("avi cut at 90 %")
            << avi + packetCorrupt << StatedLengths{out(10.04, 10.031)} << out(9.2, 9.21) << ""
            << "The file ends early: ffmpeg read 9.2 s of 10.0 s ([avi] Packet corrupt (stream = 1, dts = 192).)";
        // A demuxer's own parsing error counts as evidence just as a cut message does.
        QTest::newRow("a demuxer's own error")
            << mkv + QStringLiteral("[matroska,webm @ 0x55e90173f500] Error parsing frame sizes.\n") << StatedLengths{out(4.0, 4.0)}
            << out(0.84, 0.85) << "" << "The file ends early: ffmpeg read 0.8 s of 4.0 s ([matroska,webm] Error parsing frame sizes.)";
        // Only the video is short (10.5 of 20.0 s) and it is the stream reported; the sound at
        // 20.01 s is whole.
        QTest::newRow("clusters skipped by the demuxer")
            << mkv + QStringLiteral("[matroska,webm @ 0x5570bbd77400] Element at 0x11f20 ending at 0x1fbeae exceeds "
                                    "containing master element ending at 0x22c8f\n")
            << StatedLengths{out(20.0, 20.0)} << out(10.5, 20.01) << ""
            << "The file ends early: ffmpeg read 10.5 s of 20.0 s ([matroska,webm] Element at 0x11f20 ending at 0x1fbeae "
               "exceeds containing master element ending at 0x22c8f)";
        // Said before the listings, and followed by far more lines than the
        // log keeps of a run.
        QTest::newRow("said first, in a long run")
            << QStringLiteral("[mxf @ 0x560a974d84c0] broken or empty index\n") + mp4
                   + QStringLiteral("[libx264 @ 0x55fc80226b40] frame I:1     Avg QP:15.07  size:  3112\n").repeated(100)
            << StatedLengths{out(10.0, 10.0)} << out(9.04, 9.04) << ""
            << "The file ends early: ffmpeg read 9.0 s of 10.0 s ([mxf] broken or empty index)";
        // ffmpeg says nothing; the file's structure says it was cut.
        QTest::newRow("cut on a chunk's start, ffmpeg silent") << avi << StatedLengths{out(10.04, 10.031)} << out(5.16, 5.2) << riffCut
                                                               << "The file ends early: ffmpeg read 5.2 s of 10.0 s (" + riffCut + ")";
        // The words that tell of the cut are quoted, not a damaged frame's.
        QTest::newRow("the cut named, not the damage before it")
            << mkv + damaged + endedPrematurely << StatedLengths{out(10.0, 10.0)} << out(5.0, 5.0) << ""
            << "The file ends early: ffmpeg read 5.0 s of 10.0 s ([matroska,webm] File ended prematurely)";
        // However many lines a decoder says first, the input's evidence is kept.
        const QString decoderFlood = QStringLiteral("[mpeg4 @ 0x55ebb9b51740] P cbpy damaged at 2 5\n"
                                                    "[mpeg4 @ 0x55ebb9b51740] Error at MB: 107\n"
                                                    "[mpeg4 @ 0x55ebb9b51740] concealing 60 DC, 60 AC, 60 MV errors in P frame\n")
                                         .repeated(31);
        // An AVI listing with mpeg4 video and PCM sound, used with the floods of decoder lines
        // below.
        const QString mpeg4Avi = listing(
            QStringLiteral("avi"),
            QStringLiteral("  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, 320x240 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n"
                           "  Stream #0:1: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, mono, s16, 705 kb/s\n"),
            QStringLiteral("  Stream #0:0 -> #0:0 (mpeg4 (native) -> h264 (libx264))\n"
                           "  Stream #0:1 -> #0:1 (pcm_s16le (native) -> aac (native))\n"));
        // The demuxer's packet-corrupt line still wins after 93 decoder lines.
        QTest::newRow("the demuxer's words after a flood of a decoder's")
            << mpeg4Avi + decoderFlood + QStringLiteral("[avi @ 0x55ebb9b3e480] Packet corrupt (stream = 1, dts = 421888).\n")
            << StatedLengths{out(10.0, 10.0)} << out(9.6, 9.581) << ""
            << "The file ends early: ffmpeg read 9.6 s of 10.0 s ([avi] Packet corrupt (stream = 1, dts = 421888).)";
        // The decoder's "corrupt decoded frame" line about the input is found between two floods
        // and quoted.
        QTest::newRow("a decoder's input-error words after a flood of its others")
            << mpeg4Avi + decoderFlood + QStringLiteral("in, put.avi: corrupt decoded frame in stream 0\n") + decoderFlood
            << StatedLengths{out(10.0, 10.0)} << out(9.6, 9.581) << ""
            << "The file ends early: ffmpeg read 9.6 s of 10.0 s (in, put.avi: corrupt decoded frame in stream 0)";
        // The EBML error from the Matroska demuxer is quoted after 62 lines from the h264 decoder.
        QTest::newRow("the demuxer's own error after a flood of a decoder's")
            << mkv
                   + QStringLiteral("[h264 @ 0x55c6363a1b80] Invalid NAL unit size (25750 > 96).\n"
                                    "[h264 @ 0x55c6363a1b80] concealing 74 DC, 74 AC, 74 MV errors in B frame\n")
                         .repeated(31)
                   + QStringLiteral("[matroska,webm @ 0x558645bbc4c0] 0x00 at pos 85359 (0x14d6f) invalid as first byte of an EBML number\n")
            << StatedLengths{out(10.0, 10.0)} << out(9.4, 9.4) << ""
            << "The file ends early: ffmpeg read 9.4 s of 10.0 s ([matroska,webm] 0x00 at pos 85359 (0x14d6f) invalid as first byte of an EBML number)";
        // Both demuxer lines are present; "File ended prematurely" is quoted, not the earlier
        // "Error parsing frame sizes" that row 691 quotes when alone.
        QTest::newRow("the cut named after the demuxer's other words and a flood of damage")
            << mkv + damaged.repeated(20) + QStringLiteral("[matroska,webm @ 0x558ae5473700] Error parsing frame sizes.\n")
                   + damaged.repeated(30) + endedPrematurely
            << StatedLengths{out(10.0, 10.0)} << out(5.0, 5.0) << ""
            << "The file ends early: ffmpeg read 5.0 s of 10.0 s ([matroska,webm] File ended prematurely)";
        // With a cut reported, its text is quoted instead of ffmpeg's packet-corrupt line, which
        // row 688 quotes when no cut is passed.
        QTest::newRow("the structure's cut named, not the damage")
            << avi + packetCorrupt << StatedLengths{out(10.04, 10.031)} << out(5.16, 5.2) << riffCut
            << "The file ends early: ffmpeg read 5.2 s of 10.0 s (" + riffCut + ")";
        // Every stream exported counts: the sound cut in its tail after the video.
        QTest::newRow("sound cut after the video's end") << mp4 + partialFile << StatedLengths{out(4.0, 12.0)} << out(4.0, 9.288) << ""
                                                         << "The file ends early: ffmpeg read 9.3 s of 12.0 s " + partialReason;
        // Sound is input stream 0 and video stream 1; the mapping sends video to output 0, so 1.84
        // s is compared with the input video's 4.0 s.
        QTest::newRow("sound first in the file")
            << listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
                       QStringLiteral("  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s\n"
                                      "  Stream #0:1[0x2](und): Video: h264 (avc1 / 0x31637661), yuv420p, 160x120, 25 fps\n"),
                       QStringLiteral("  Stream #0:1 -> #0:0 (h264 (native) -> h264 (libx264))\n"
                                      "  Stream #0:0 -> #0:1 (aac (native) -> aac (native))\n"))
                   + partialFile
            << StatedLengths{Lengths{{0, sound(4.0)}, {1, video(4.0)}}} << out(1.84, 4.0) << ""
            << "The file ends early: ffmpeg read 1.8 s of 4.0 s " + partialReason;
        // The margin, per stream: 0.26 s short fails, 0.24 s does not.
        QTest::newRow("video just outside the margin") << mp4 + partialFile << StatedLengths{out(10.0, 10.0)} << out(9.74, 10.0) << ""
                                                       << "The file ends early: ffmpeg read 9.7 s of 10.0 s " + partialReason;
        // 0.24 s short passes, and 0.26 s short fails; the same holds for sound in the next two
        // rows.
        QTest::newRow("video just inside the margin") << mp4 + partialFile << StatedLengths{out(10.0, 10.0)} << out(9.76, 10.0) << "" << "";
        QTest::newRow("sound just outside the margin") << mp4 + partialFile << StatedLengths{out(10.0, 10.0)} << out(10.0, 9.74) << ""
                                                       << "The file ends early: ffmpeg read 9.7 s of 10.0 s " + partialReason;
        QTest::newRow("sound just inside the margin") << mp4 + partialFile << StatedLengths{out(10.0, 10.0)} << out(10.0, 9.76) << "" << "";

        // A video's frames: measured on time-lapses of 24 s (an MJPEG MOV cut
        // just before its last frame's data, where ffmpeg says nothing and the
        // structure tells the cut; damaged ones read whole), written as MOV,
        // which keeps the frame rate, and as MPEG-1, which does not.
        const QString mjpegMov = listing(
            QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
            QStringLiteral("  Stream #0:0[0x1]: Video: mjpeg (Baseline) (jpeg / 0x6765706A), yuvj420p(pc, bt470bg/unknown/unknown, progressive), 160x120 [SAR 1:1 DAR 4:3], 16 kb/s, 0.50 fps, 0.50 tbr, 16384 tbn (default)\n"),
            QStringLiteral("  Stream #0:0 -> #0:0 (mjpeg (native) -> mpeg1video (native))\n"));
        // The structure's cut for the MJPEG time-lapse rows.
        const QString mdatCut = QStringLiteral("the file holds 46 287 of the 50 597 bytes its “mdat” box states");
        // A single video stream with its length and its frame time in seconds.
        const auto lapse = [](double seconds, double frameSeconds) {
            return Lengths{{0, {StreamKind::Video, seconds, frameSeconds}}};
        };
        // Builds the expected reason; lengths are shown to one decimal, so 23.74 reads as 23.7.
        const auto refused = [](double written, double stated, const QString &evidence) {
            return QStringLiteral("The file ends early: ffmpeg read %1 s of %2 s (%3)")
                .arg(QString::number(written, 'f', 1), QString::number(stated, 'f', 1), evidence);
        };
        // The damaged lines' first line with the decoder's address removed, quoted when it is the
        // only evidence.
        const QString decodingError = QStringLiteral("[h264] error while decoding MB 2 7, bytestream -5");
        // The frame rate kept: a frame lost is lost time, beyond the margin
        // from 2 frames a second down.
        QTest::newRow("0.5 fps kept, whole") << mp4 + damaged << StatedLengths{lapse(24.0, 2.0)} << lapse(24.0, 2.0) << "" << "";
        // Rate kept, one 2 s frame lost: 22.0 of 24.0 fails. The lost frame counts as lost time,
        // with no allowance beyond the margin.
        QTest::newRow("0.5 fps kept, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 2.0)} << lapse(22.0, 2.0)
                                                       << mdatCut << refused(22.0, 24.0, mdatCut);
        QTest::newRow("1 fps kept, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 1.0)} << lapse(23.0, 1.0)
                                                     << mdatCut << refused(23.0, 24.0, mdatCut);
        QTest::newRow("2 fps kept, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 0.5)} << lapse(23.5, 0.5)
                                                     << mdatCut << refused(23.5, 24.0, mdatCut);
        // Rate kept at 1 fps: 0.26 s short fails, 0.24 s short in the next row passes, as for any
        // stream.
        QTest::newRow("1 fps kept, just outside the margin")
            << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)} << lapse(23.74, 1.0) << "" << refused(23.74, 24.0, decodingError);
        QTest::newRow("1 fps kept, just inside the margin")
            << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)} << lapse(23.76, 1.0) << "" << "";
        // A frame of 4 fps lasts no longer than the margin: not told apart.
        QTest::newRow("4 fps kept, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 0.25)} << lapse(23.75, 0.25)
                                                     << mdatCut << "";
        // Written as MPEG-1, which writes 0.25 to 6 frames a second at 5,
        // measured from its packets' times: a whole file comes out up to one
        // output frame short (ffmpeg ends the last frame one output frame
        // early), 0.3 s at most, the time of the sound beside it.
        QTest::newRow("0.5 fps as MPEG-1, whole") << mp4 + damaged << StatedLengths{lapse(24.0, 2.0)} << lapse(23.8, 0.2)
                                                  << "" << "";
        // Written at 0.2 s frames: 21.8 of 24.0 is 2.2 s short, past any allowance.
        QTest::newRow("0.5 fps as MPEG-1, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 2.0)}
                                                            << lapse(21.8, 0.2) << mdatCut << refused(21.8, 24.0, mdatCut);
        // The same loss at 48 s also fails: what counts is the shortfall, not the length.
        QTest::newRow("0.5 fps as MPEG-1, 48 s, last frame lost") << mjpegMov << StatedLengths{lapse(48.0, 2.0)}
                                                                  << lapse(45.8, 0.2) << mdatCut << refused(45.8, 48.0, mdatCut);
        // 23.8 of 24.0 is 0.2 s short, one output frame, and passes.
        QTest::newRow("1 fps as MPEG-1, whole") << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)} << lapse(23.8, 0.2)
                                                << "" << "";
        // 22.8 is 1.2 s short and fails.
        QTest::newRow("1 fps as MPEG-1, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 1.0)} << lapse(22.8, 0.2)
                                                          << mdatCut << refused(22.8, 24.0, mdatCut);
        // 24.2 of 24.5 is 0.3 s short, which passes.
        QTest::newRow("2 fps AVI with sound as MPEG-1, whole") << mp4 + damaged << StatedLengths{lapse(24.5, 0.5)}
                                                               << lapse(24.2, 0.2) << "" << "";
        // 23.2 is 0.8 s short and fails.
        QTest::newRow("2 fps as MPEG-1, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 0.5)}
                                                          << lapse(23.2, 0.2) << mdatCut << refused(23.2, 24.0, mdatCut);
        // A frame of 3 fps lasts little more than the margin: not told apart.
        QTest::newRow("3 fps as MPEG-1, last frame lost") << mjpegMov << StatedLengths{lapse(24.0, 1.0 / 3)}
                                                          << lapse(23.6, 0.2) << mdatCut << "";
        // The edges: the margin and one output frame.
        QTest::newRow("1 fps written at 5, just inside") << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)}
                                                         << lapse(23.56, 0.2) << "" << "";
        // Worked edges: the margin 0.25 plus one 0.2 s output frame gives 0.45; 23.56 (0.44 short)
        // passes and 23.54 (0.46 short) fails.
        QTest::newRow("1 fps written at 5, just outside") << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)}
                                                          << lapse(23.54, 0.2) << "" << refused(23.54, 24.0, decodingError);
        // The output's frame rate not measured: one input frame.
        QTest::newRow("1 fps, the output's rate unknown, just inside") << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)}
                                                                       << lapse(22.76, 0.0) << "" << "";
        // An output frame time of 0 allows one input frame instead: 0.25 + 1.0 = 1.25, so 22.76
        // passes and 22.74 fails.
        QTest::newRow("1 fps, the output's rate unknown, just outside")
            << mp4 + damaged << StatedLengths{lapse(24.0, 1.0)} << lapse(22.74, 0.0) << "" << refused(22.74, 24.0, decodingError);

        // A length the container states for the whole file only (ASF;
        // Matroska without a length per track) is its longest stream's.
        const QString asf = listing(
            QStringLiteral("asf"),
            QStringLiteral("  Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p, 160x120, SAR 1:1 DAR 4:3, 25 fps, 25 tbr, 1k tbn\n"
                           "  Stream #0:1: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, mono, fltp, 128 kb/s\n"),
            QStringLiteral("  Stream #0:0 -> #0:0 (wmv2 (native) -> h264 (libx264))\n"
                           "  Stream #0:1 -> #0:1 (wmav2 (native) -> aac (native))\n"));
        // A StatedLengths with no per-stream lengths, only the whole file's seconds and a frame
        // time, 0.04 s (25 fps) unless given.
        const auto wholeFile = [](double seconds, double frameSeconds = 0.04) { return StatedLengths{{}, seconds, frameSeconds}; };
        // Output lengths at 25 fps: video with a 0.04 s frame time and sound without one.
        const auto at25 = [&](double picture, double audio) {
            return Lengths{{0, {StreamKind::Video, picture, 0.04}}, {1, sound(audio)}};
        };
        // The sound, 4.086 s of 8.046 s, is far short, but against a whole-file length only the
        // longest stream counts and the video's 8.04 s is whole, so damage lines alone cause no
        // refusal.
        QTest::newRow("ASF, its sound shorter than the file, damaged packets")
            << asf + QStringLiteral("[wmv2 @ 0x55c46f22db00] Error at MB: 82\n"
                                    "[wmv2 @ 0x55c46f22db00] concealing 54 DC, 54 AC, 54 MV errors in P frame\n"
                                    "in, put.asf: corrupt decoded frame in stream 0\n"
                                    "[asf @ 0x55c46f226700] packet_obj_size -1197967036 invalid\n")
            << wholeFile(8.046) << at25(8.04, 4.086) << "" << "";
        // The ASF header's cut, passed in as the structure's evidence.
        const QString asfCut = QStringLiteral("the file holds 158 871 of the 317 743 bytes its header states");
        // The longest written stream, 3.948 s, is the one reported, against 8.046 s.
        QTest::newRow("ASF cut at half, ffmpeg silent") << asf << wholeFile(8.046) << at25(3.92, 3.948) << asfCut
                                                        << refused(3.948, 8.046, asfCut);
        // The sound is the longest at 9.8 s, within the margin of 10.0, so the short video does
        // not matter.
        QTest::newRow("whole file's length, the sound the longest") << mkv + endedPrematurely << wholeFile(10.0)
                                                                    << at25(5.0, 9.8) << "" << "";
        // The video alone at 9.76 s is enough for the file to count as whole.
        QTest::newRow("whole file's length, the video just inside")
            << mkv + endedPrematurely << wholeFile(10.0) << at25(9.76, 5.0) << "" << "";
        // Both streams are over 0.25 s short; the longer, 9.74, is reported as 9.7.
        QTest::newRow("whole file's length, every stream just outside")
            << mkv + endedPrematurely << wholeFile(10.0) << at25(9.74, 9.7) << ""
            << "The file ends early: ffmpeg read 9.7 s of 10.0 s ([matroska,webm] File ended prematurely)";
        // 5.0 and 6.0 s: the longest, 6.0, is named.
        QTest::newRow("whole file's length, every stream short, the longest named")
            << mkv + endedPrematurely << wholeFile(10.0) << at25(5.0, 6.0) << ""
            << "The file ends early: ffmpeg read 6.0 s of 10.0 s ([matroska,webm] File ended prematurely)";
        // The video's frames count with the input's frame time.
        QTest::newRow("whole file's length, 0.5 fps as MPEG-1, whole")
            << mkv + damaged << wholeFile(24.0, 2.0) << lapse(23.8, 0.2) << "" << "";
        // Kept rate with a whole-file length: 22.0 of 24.0 fails, as in the per-stream rows.
        QTest::newRow("whole file's length, 0.5 fps kept, last frame lost")
            << mkv + endedPrematurely << wholeFile(24.0, 2.0) << lapse(22.0, 2.0) << ""
            << "The file ends early: ffmpeg read 22.0 s of 24.0 s ([matroska,webm] File ended prematurely)";

        // Read whole.
        QTest::newRow("whole, damaged packets") << mp4 + damaged << StatedLengths{out(10.0, 10.0)} << out(10.0, 10.01) << "" << "";
        // ffmpeg's last progress line trails the end by up to three frames.
        QTest::newRow("one frame a second, progress three frames behind")
            << mp4 + damaged + progress("00:00:17.00") << StatedLengths{Lengths{{0, video(20.0)}}} << Lengths{{0, video(20.0)}} << "" << "";
        // 1.84 of 4.0 s, but with neither evidence in the log nor a reported cut, nothing is
        // refused.
        QTest::newRow("short without an input error") << mp4 << StatedLengths{out(4.0, 4.0)} << out(1.84, 1.86) << "" << "";
        // No stated length at all (empty lengths) means there is nothing to compare with.
        QTest::newRow("no stated length (MPEG-TS)") << mp4 + partialFile << StatedLengths{Lengths{}} << out(1.84, 1.86) << "" << "";
        // An output whose lengths were not measured gives no verdict either.
        QTest::newRow("output not measured") << mp4 + partialFile << StatedLengths{out(4.0, 4.0)} << Lengths{} << "" << "";
        // Input stream 2 lasts 30 s but is not mapped to any output stream, so it is not compared.
        QTest::newRow("a longer sound track that is not exported")
            << listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
                       videoAndSound + QStringLiteral("  Stream #0:2[0x3](eng): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\n"),
                       bothMapped)
                   + damaged
            << StatedLengths{Lengths{{0, video(10.0)}, {1, sound(10.0)}, {2, sound(30.0)}}} << out(10.0, 10.0) << "" << "";
        // Only input stream 1 is mapped to output 0, so 9.96 s is held against 10 s, not against
        // the 30 s of stream 0.
        QTest::newRow("the exported video is the second stream")
            << listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
                       QStringLiteral("  Stream #0:0[0x1]: Video: h264 (avc1 / 0x31637661), yuv420p, 80x60, 25 fps\n"
                                      "  Stream #0:1[0x2]: Video: h264 (avc1 / 0x31637661), yuv420p, 160x120, 25 fps\n"),
                       QStringLiteral("  Stream #0:1 -> #0:0 (h264 (native) -> h264 (libx264))\n"))
                   + partialFile
            << StatedLengths{Lengths{{0, video(30.0)}, {1, video(10.0)}}} << Lengths{{0, video(9.96)}} << "" << "";
        // No mapping lines are listed; the attached picture at stream 0 does not make 9.96 s count
        // as short of its 30 s.
        QTest::newRow("a cover picture before the video, no mapping listed")
            << listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
                       QStringLiteral("  Stream #0:0[0x1]: Video: png (png / 0x20676E70), rgb24, 16x16, 90k tbr, 90k tbn (attached pic)\n"
                                      "  Stream #0:1[0x2]: Video: h264 (avc1 / 0x31637661), yuv420p, 160x120, 25 fps\n"),
                       QString())
                   + partialFile
            << StatedLengths{Lengths{{0, video(30.0)}, {1, video(10.0)}}} << Lengths{{0, video(9.96)}} << "" << "";
        // At index 0 the stated length is sound and the output is video; kinds that differ are not
        // compared.
        QTest::newRow("a stated length of another kind at the stream's index")
            << mp4 + partialFile << StatedLengths{Lengths{{0, sound(30.0)}, {1, video(10.0)}}} << out(10.0, 10.0) << "" << "";
        // A file's own name is no word of ffmpeg's.
        QTest::newRow("a whole input named \"partial file\"")
            << listing(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), videoAndSound, bothMapped, QStringLiteral("partial file"))
                   + QStringLiteral("    title           : partial file, Packet corrupt\n")
            << StatedLengths{out(10.0, 10.0)} << out(9.0, 9.0) << "" << "";
    }

    // Unlike failureReason, the output goes into the log in one append before it is closed.
    void inputReadInPart()
    {
        QFETCH(QString, output);
        QFETCH(StatedLengths, stated);
        QFETCH(StreamLengths, written);
        QFETCH(QString, truncation);
        QFETCH(QString, reason);
        FfmpegOutput::Log log;
        log.append(output);
        log.close();
        QCOMPARE(FfmpegOutput::inputReadInPart(log, stated, written, truncation), reason);
    }

    // exportConflict gets the inputs, their planned outputs, the whole queue and the output name,
    // and returns a message naming the conflict or an empty string.
    void conflicts_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<QString>("mentions"); // empty: no conflict
        // Separate folders and distinct base names give no conflict.
        QTest::newRow("fine") << QStringList{"in/a.mov", "in/b.mov"} << QStringList{"out/a.mp4", "out/b.mp4"}
                              << "Filename" << "";
        // An output at its own input's path.
        QTest::newRow("replaces its input") << QStringList{"in/a.mov"} << QStringList{"in/a.mov"} << "a"
                                            << "would replace the queued video";
        // An output landing on a different queued input also conflicts.
        QTest::newRow("replaces another input") << QStringList{"in/a.mov", "in/b.mov"}
                                                << QStringList{"out/a.mp4", "in/a.mov"} << "Filename"
                                                << "would replace the queued video";
        // "link" is a symbolic link to the "in" folder, so link/a.mov is the queued in/a.mov under
        // another path.
        QTest::newRow("through a link") << QStringList{"in/a.mov"} << QStringList{"link/a.mov"} << "Filename"
                                        << "would replace the queued video";
        // in/hidden.mov is in the queue but not among the exported inputs, and it is still
        // protected.
        QTest::newRow("hidden item") << QStringList{"in/a.mov"} << QStringList{"in/hidden.mov"} << "hidden"
                                     << "would replace the queued video";
        // Another name of the same file: a hard link, a symbolic link.
        QTest::newRow("hard link of its input") << QStringList{"in/a.mov"} << QStringList{"out/hard.mov"} << "hard"
                                                << "would replace the queued video";
        // out/soft.mov is a symbolic link to in/a.mov.
        QTest::newRow("symbolic link to an input") << QStringList{"in/a.mov", "in/b.mov"}
                                                   << QStringList{"out/a.mov", "out/soft.mov"} << "Filename"
                                                   << "would replace the queued video";
        // Reached by a hard link to a queue-only item, still a conflict.
        QTest::newRow("hard link of a hidden item") << QStringList{"in/a.mov"} << QStringList{"out/hidden-hard.mov"}
                                                    << "x" << "would replace the queued video";
        // Replacing an existing file that is not queued is not reported here.
        QTest::newRow("unrelated earlier file") << QStringList{"in/a.mov"} << QStringList{"out/earlier.mov"}
                                                << "earlier" << "";
        // Two outputs collide because the name lacks the token; the message says it does not
        // contain it.
        QTest::newRow("no Filename") << QStringList{"in/a.mov", "in/b.mov"} << QStringList{"out/x.mp4", "out/x.mp4"}
                                     << "x" << "does not contain";
        // The same path queued twice is named as such.
        QTest::newRow("queued twice") << QStringList{"in/a.mov", "in/a.mov"} << QStringList{"out/a.mp4", "out/a.mp4"}
                                      << "Filename" << "queued twice";
        // Different folders and extensions but the same base name give the same output, reported
        // as the same name.
        QTest::newRow("same base name") << QStringList{"in/a.mov", "other/a.avi"}
                                        << QStringList{"out/a.mp4", "out/a.mp4"} << "Filename" << "same name";
    }

    // Builds a real folder tree per row, since links and file identity can only be checked on
    // disk, and passes absolute paths.
    void conflicts()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        QFETCH(QString, outputName);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        QDir root(dir.path());
        // The return value is not checked; a failure would show up in the file checks below.
        for (const char *sub : {"in", "other", "out"})
            root.mkdir(QLatin1String(sub));
        // A folder-level symbolic link used by the "through a link" row.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("in")), root.filePath(QStringLiteral("link"))));
        // Every file named in the rows must exist for links to be made and for identity to be
        // compared; each is created empty.
        for (const char *file : {"in/a.mov", "in/b.mov", "in/hidden.mov", "other/a.avi", "out/earlier.mov"}) {
            QFile f(root.filePath(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // POSIX link() makes a second name for the same file; 0 means success.
        const auto hardLink = [&](const char *from, const char *to) {
            return ::link(QFile::encodeName(root.filePath(QLatin1String(from))).constData(),
                          QFile::encodeName(root.filePath(QLatin1String(to))).constData())
                == 0;
        };
        QVERIFY(hardLink("in/a.mov", "out/hard.mov"));
        QVERIFY(hardLink("in/hidden.mov", "out/hidden-hard.mov"));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("in/a.mov")), root.filePath(QStringLiteral("out/soft.mov"))));
        // Rows give paths relative to the temporary root; this makes them absolute.
        const auto absolute = [&](const QStringList &paths) {
            QStringList result;
            for (const QString &p : paths)
                result << root.filePath(p);
            return result;
        };
        // The queue holds the inputs plus in/hidden.mov, which no row exports.
        QStringList queue = absolute(inputs);
        queue << root.filePath(QStringLiteral("in/hidden.mov"));
        const QString message = ExportChecks::exportConflict(absolute(inputs), absolute(outputs), queue, outputName);
        // An empty mention requires no message at all; otherwise the message only has to contain
        // the text.
        if (mentions.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(mentions), qPrintable(message));
    }
};

RQ_GUI_TEST_MAIN(TestExportOptions)
#include "tst_exportoptions.moc"
