// Runs one batch export through the application's own export driver with no
// window shown: the save panel is answered in code, the sheets are offscreen.
//
//   export-bench --option N --out DIR [--name NAME] [--commands FILE] FILE...
//
// NAME is the name typed in the save panel (default: the proposed name; an
// extension is dropped as the panel does). Prints one line per item:
// input, output, exit status, seconds (tab-separated), then the batch's
// wall time. --commands writes each item's ffmpeg command, shell-quoted, one
// per line. Exits 1 when an item failed, 2 when the batch did not start.

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/ExportInterface.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/ArrayController.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"
#include "platform/SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
    std::fprintf(stderr, "usage: export-bench --option N --out DIR [--name NAME] [--commands FILE] FILE...\n");
    return 2;
}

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
        else if (arg.startsWith(QLatin1String("--")))
            return usage();
        else
            files << QFileInfo(arg).absoluteFilePath();
    }
    if (outDir.isEmpty() || files.isEmpty())
        return usage();

    // Never the user's own settings.
    QTemporaryDir settingsDir;
    Settings::standard().useFile(QDir(settingsDir.path()).filePath(QStringLiteral("settings.ini")));
    AppDelegate::initialize();
    SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));

    QMainWindow window;
    AppController controller;
    ExportInterface::build(&controller, &window);
    controller.parentWindow = &window;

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

    const QString folder = QFileInfo(outDir).absoluteFilePath();
    controller.savePanelResponder = [&](QFileDialog &, const QString &proposed) {
        return QDir(folder).filePath(name.isEmpty() ? proposed : name);
    };
    QObject::connect(&controller, &AppController::exportMessageShown, &controller,
                     [](const QString &text, const QString &informative) {
                         std::fprintf(stderr, "%s\n%s\n", qPrintable(text), qPrintable(informative));
                     });
    QObject::connect(&controller, &AppController::exportBatchFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    QElapsedTimer timer;
    timer.start();
    controller.exportVideo();
    if (!controller.isExporting())
        return 2;
    app.exec();
    const double batchSeconds = double(timer.nsecsElapsed()) / 1e9;

    QTextStream out(stdout);
    bool failed = false;
    for (const AppController::ExportResult &result : controller.exportResults()) {
        const int status = result.status == AppController::ExportResult::Succeeded ? 0 : result.exitCode == 0 ? 1 : result.exitCode;
        failed = failed || result.status != AppController::ExportResult::Succeeded;
        out << result.inputPath << '\t' << result.outputPath << '\t' << status << '\t'
            << QString::number(result.seconds, 'f', 3);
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
                QStringList quoted;
                for (const QString &argument : result.arguments)
                    quoted << shellQuoted(argument);
                commands << quoted.join(QLatin1Char(' ')) << '\n';
            }
        }
    }
    return failed ? 1 : 0;
}
