// Runs one batch export through the application's own export driver with no
// window shown: the save panel is answered in code, the sheets are offscreen.
//
//   export-bench --option N --out DIR [--name NAME] [--commands FILE] [--replace]
//                [--text TEXT | --image FILE] [--pos X,Y] [--meta KEY=VALUE]... FILE...
//
// NAME is the name typed in the save panel (default: the proposed name; an
// extension is dropped as the panel does). Prints one line per item:
// input, output, exit status ("skipped" for an item not exported because its
// output exists), seconds (tab-separated), then the batch's wall time.
// --commands writes each item's ffmpeg command, shell-quoted, one per line,
// writing to the output's own name. An output that exists already is kept
// and its item skipped, unless --replace is given. Exits 1 when an item
// failed or was skipped, 2 when the batch did not start, and 128 plus the
// signal's number when SIGTERM, SIGINT or SIGHUP ended it (ffmpeg stopped,
// the unfinished file and the watermark image deleted).
//
// --text or --image adds a text or an image watermark, laid out over the
// 800x450 preview of the first file; --pos gives its anchored position as
// fractions of the frame (default 0,0): per axis, a value >= 0 is the
// left (bottom) margin, a negative one (-0 too) minus the right (top) margin.
// With --commands, each item's watermark PNG is kept beside the commands
// file so that the commands can be run again.
//
// --meta sets one tag, as typed and confirmed in the metadata editor; KEY is
// author, copyright, title, description, album, track, genre or comments.

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/ExportInterface.h"
#include "core/WatermarkGraph.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"
#include "platform/SizeText.h"
#include "platform/SoundPlayer.h"
#include "platform/TerminationSignals.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/ImageProcessor.h"
#include "watermark/WatermarkController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QString shellQuoted(const QString &argument)
{
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

int usage()
{
    std::fprintf(stderr, "usage: export-bench --option N --out DIR [--name NAME] [--commands FILE] [--replace]\n"
                         "                    [--text TEXT | --image FILE] [--pos X,Y] [--meta KEY=VALUE]... FILE...\n"
                         "KEY: author, copyright, title, description, album, track, genre or comments\n");
    return 2;
}

// The export driver, keeping a copy of each item's watermark PNG (which the
// driver deletes after the item) when the commands are to be run again.
class BenchController : public AppController
{
public:
    QString keepFolder;
    QStringList keptFrom;
    QStringList keptTo;

    QStringList watermarkArgumentsForItem(const RQObjectPtr &item, QString *failure) override
    {
        const QStringList group = AppController::watermarkArgumentsForItem(item, failure);
        if (!keepFolder.isEmpty() && !tempFileName.isEmpty() && QFileInfo::exists(tempFileName)) {
            const QString kept = QDir(keepFolder).filePath(QFileInfo(tempFileName).fileName());
            if (QFile::copy(tempFileName, kept)) {
                keptFrom << WatermarkGraph::escapeMoviePath(tempFileName);
                keptTo << WatermarkGraph::escapeMoviePath(kept);
            }
        }
        return group;
    }

    // An argument with the deleted PNG's path replaced by its kept copy.
    QString withKeptPng(QString argument) const
    {
        for (qsizetype i = 0; i < keptFrom.size(); ++i)
            argument.replace(keptFrom.at(i), keptTo.at(i));
        return argument;
    }
};

// The settings' own temporary folder, removed with it. Made before anything
// that may store a setting, so that it goes after them all; what they stored
// is written out first, or the settings would write it at exit and make the
// folder again.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        Settings::standard().useFile(QDir(m_folder.path()).filePath(QStringLiteral("settings.ini")));
    }
    ~SettingsFolder() { Settings::standard().synchronize(); }

private:
    QTemporaryDir m_folder;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    ProcessLocale::prepareAfterApplication();

    qint64 option = 0;
    QString outDir;
    QString name;
    QString commandsFile;
    QString text;
    QString image;
    QString position = QStringLiteral("0,0");
    // The metadata editor's fields, in its order, and what --meta typed in them.
    const QStringList tagNames{QStringLiteral("author"), QStringLiteral("copyright"), QStringLiteral("title"),
                               QStringLiteral("description"), QStringLiteral("album"), QStringLiteral("track"),
                               QStringLiteral("genre"), QStringLiteral("comments")};
    QStringList tagTexts(tagNames.size());
    bool replace = false;
    QStringList files;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--option") && hasValue)
            option = args.at(++i).toLongLong();
        else if (arg == QLatin1String("--out") && hasValue)
            outDir = args.at(++i);
        else if (arg == QLatin1String("--name") && hasValue)
            name = args.at(++i);
        else if (arg == QLatin1String("--commands") && hasValue)
            commandsFile = args.at(++i);
        else if (arg == QLatin1String("--text") && hasValue)
            text = args.at(++i);
        else if (arg == QLatin1String("--image") && hasValue)
            image = QFileInfo(args.at(++i)).absoluteFilePath();
        else if (arg == QLatin1String("--pos") && hasValue)
            position = args.at(++i);
        else if (arg == QLatin1String("--meta") && hasValue) {
            const QString tag = args.at(++i);
            const qsizetype field = tagNames.indexOf(tag.section(QLatin1Char('='), 0, 0));
            if (!tag.contains(QLatin1Char('=')) || field < 0)
                return usage();
            tagTexts[field] = tag.section(QLatin1Char('='), 1);
        } else if (arg == QLatin1String("--replace"))
            replace = true;
        else if (arg.startsWith(QLatin1String("--")))
            return usage();
        else
            files << QFileInfo(arg).absoluteFilePath();
    }
    if (outDir.isEmpty() || files.isEmpty() || (!text.isEmpty() && !image.isEmpty())
        || !position.contains(QLatin1Char(',')))
        return usage();
    const QSizeF imagePos = SizeText::sizeFromString(position);

    // Never the user's own settings: a folder of its own, gone on every way
    // out.
    SettingsFolder settingsFolder;
    AppDelegate::initialize();
    SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));

    QMainWindow window;
    BenchController controller;
    ExportInterface::build(&controller, &window);
    controller.parentWindow = &window;

    // The watermark editor over an 800x450 preview.
    auto *preview = new QWidget(&window);
    preview->setGeometry(0, 0, 800, 450);
    auto *overlay = new BorderlessWindow(preview);
    overlay->setGeometry(0, 0, 800, 450);
    WatermarkController watermark;
    ImageProcessor processor;
    watermark.imageProcessor = &processor;
    watermark.imageView = new CustomImageView(overlay);
    watermark.textView = new CustomTextView(overlay);
    watermark.awakeFromNib();
    controller.watermarkController = &watermark;

    // The metadata editor, confirmed with the --meta tags.
    InspectorController inspector;
    inspector.loadPanel(&window);
    const QList<QLineEdit *> tagFields = inspector.metadataFields();
    for (qsizetype i = 0; i < tagFields.size(); ++i)
        tagFields.at(i)->setText(tagTexts.at(i));
    inspector.finishEditingMetadata();
    controller.inspectorController = &inspector;
    controller.imageView = watermark.imageView;
    controller.overlayWindow = overlay;

    QList<RQObjectPtr> items;
    MediaInfoWrapper mediaInfo;
    for (const QString &file : std::as_const(files)) {
        auto item = std::make_shared<RQObject>();
        item->populateDataWithPath(file, mediaInfo);
        items << item;
    }
    controller.inputFileArrayController->setArrangedObjects(items);
    controller.inputFileArrayController->setSelectionIndex(0);
    controller.setExportOption(option);

    if (!text.isEmpty()) {
        watermark.textView->setImagePos(imagePos);
        Settings::standard().setString(text, QStringLiteral("RQTextField"));
        controller.addTextWatermark();
    } else if (!image.isEmpty()) {
        watermark.imageView->setImagePos(imagePos);
        controller.imagePanelResponder = [&image](QFileDialog &) { return image; };
        controller.addImageWatermark();
        if (watermark.option() != WatermarkOptionImage) {
            std::fprintf(stderr, "the image %s cannot be used as a watermark\n", qPrintable(image));
            return 2;
        }
    }
    if (!commandsFile.isEmpty() && watermark.option() != WatermarkOptionNone) {
        controller.keepFolder = QFileInfo(commandsFile).absolutePath();
    }

    const QString folder = QFileInfo(outDir).absoluteFilePath();
    controller.savePanelResponder = [&](QFileDialog &, const QString &proposed) {
        return QDir(folder).filePath(name.isEmpty() ? proposed : name);
    };
    QObject::connect(&controller, &AppController::exportMessageShown, &controller,
                     [](const QString &text, const QString &informative) {
                         std::fprintf(stderr, "%s\n%s\n", qPrintable(text), qPrintable(informative));
                     });
    controller.existingOutputsResponder = [replace](const QStringList &) {
        return replace ? AppController::ExistingOutputsAnswer::Replace : AppController::ExistingOutputsAnswer::Skip;
    };
    QObject::connect(&controller, &AppController::exportBatchFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Ended by a signal as the application is: ffmpeg stopped, nothing
    // unfinished left behind.
    int endedBySignal = 0;
    if (auto *terminationSignals = TerminationSignals::install(&app)) {
        QObject::connect(terminationSignals, &TerminationSignals::received, &app, [&](int signalNumber) {
            endedBySignal = signalNumber;
            controller.terminateExport();
            QCoreApplication::exit(TerminationSignals::exitStatusFor(signalNumber));
        });
    }

    QElapsedTimer timer;
    timer.start();
    controller.exportVideo();
    if (!controller.isExporting())
        return 2;
    app.exec();
    if (endedBySignal != 0)
        return TerminationSignals::exitStatusFor(endedBySignal);
    const double batchSeconds = double(timer.nsecsElapsed()) / 1e9;

    QTextStream out(stdout);
    bool failed = false;
    for (const AppController::ExportResult &result : controller.exportResults()) {
        const int status = result.status == AppController::ExportResult::Succeeded ? 0 : result.exitCode == 0 ? 1 : result.exitCode;
        failed = failed || result.status != AppController::ExportResult::Succeeded;
        out << result.inputPath << '\t' << result.outputPath << '\t'
            << (result.status == AppController::ExportResult::Skipped ? QStringLiteral("skipped") : QString::number(status))
            << '\t' << QString::number(result.seconds, 'f', 3);
        if (!result.error.isEmpty())
            out << '\t' << result.error;
        out << '\n';
    }
    out << "batch\t" << QString::number(batchSeconds, 'f', 3) << '\n';
    out.flush();

    if (!commandsFile.isEmpty()) {
        QFile file(commandsFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream commands(&file);
            for (const AppController::ExportResult &result : controller.exportResults()) {
                if (result.arguments.isEmpty())
                    continue;
                // The command as it would write the output itself, not the
                // export's temporary file.
                QStringList arguments = result.arguments;
                arguments.last() = result.outputPath;
                QStringList quoted;
                for (const QString &argument : std::as_const(arguments))
                    quoted << shellQuoted(controller.withKeptPng(argument));
                commands << quoted.join(QLatin1Char(' ')) << '\n';
            }
        }
    }
    return failed ? 1 : 0;
}
