#include "core/AppController.h"

#include "core/Array+Extensions.h"
#include "core/ExportConstants.h"
#include "core/PathExtensions.h"
#include "core/ProgressSheet.h"
#include "core/String+Extensions.h"
#include "core/TaskWrapper.h"
#include "mediainfo/InspectorController.h"
#include "platform/ArrayController.h"
#include "platform/FfmpegEncoders.h"
#include "platform/MessageSheet.h"
#include "platform/SoundPlayer.h"
#include "watermark/WatermarkController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>

#include <sys/stat.h>

namespace {

// How long ffmpeg gets to exit after a terminate request before it is killed.
constexpr int TerminateTimeoutMs = 3000;
// The number of ffmpeg's output lines kept per item for its error report.
constexpr qsizetype KeptOutputLines = 40;

// The leading decimal number of a text, as a number reader would take it
// (leading white space skipped, optional sign, fraction, exponent); 0 when
// the text does not start with one.
double leadingDouble(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QByteArray ascii;
    for (; i < text.size() && text.at(i).unicode() < 0x80; ++i)
        ascii.append(char(text.at(i).unicode()));
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

bool isProgressLine(const QString &line)
{
    return line.contains(QLatin1String("time=")) && line.contains(QLatin1String("bitrate="));
}

} // namespace

// ---------------------------------------------------------------------------
// Pure pieces

std::optional<double> AppController::elapsedSecondsFromOutput(const QString &chunk)
{
    const qsizetype start = chunk.indexOf(QLatin1String("time="));
    if (start < 0)
        return std::nullopt;
    QStringView rest = QStringView(chunk).mid(start + 5);
    const qsizetype next = rest.indexOf(QLatin1String("time="));
    if (next >= 0)
        rest = rest.left(next);
    const qsizetype bitrate = rest.indexOf(QLatin1String("bitrate="));
    if (bitrate >= 0)
        rest = rest.left(bitrate);
    while (!rest.isEmpty() && (rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char('\t')))
        rest = rest.mid(1);
    while (!rest.isEmpty() && (rest.back() == QLatin1Char(' ') || rest.back() == QLatin1Char('\t')))
        rest.chop(1);
    const QList<QStringView> fields = rest.split(QLatin1Char(':'));
    // "N/A", or anything else that is not hours:minutes:seconds, tells nothing.
    if (fields.size() < 3)
        return std::nullopt;
    const double hours = leadingDouble(fields.at(0));
    const double minutes = leadingDouble(fields.at(1));
    const double seconds = leadingDouble(fields.at(2));
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::optional<double> AppController::progressForOutput(const QString &chunk, const std::optional<MovieTime> &duration)
{
    const std::optional<double> elapsed = elapsedSecondsFromOutput(chunk);
    if (!elapsed || !duration || duration->timeScale == 0 || duration->isIndefinite())
        return std::nullopt;
    const std::int64_t wholeSeconds = duration->timeValue / duration->timeScale;
    if (wholeSeconds <= 0)
        return std::nullopt;
    return *elapsed / double(wholeSeconds);
}

QString AppController::lastErrorLine(const QStringList &lines)
{
    QString fallback;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.isEmpty() || isProgressLine(line))
            continue;
        // ffmpeg's closing verdict says less than the line before it.
        if (line == QLatin1String("Conversion failed!") || line.startsWith(QLatin1String("Exiting normally"))) {
            if (fallback.isEmpty())
                fallback = line;
            continue;
        }
        return line;
    }
    return fallback;
}

QString AppController::canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    const QFileInfo folder(info.absolutePath());
    const QString folderPath = folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(info.absolutePath());
    return QDir(folderPath).filePath(info.fileName());
}

QString AppController::exportConflict(const QStringList &inputPaths, const QStringList &outputPaths,
                                      const QStringList &queuePaths, const QString &outputName)
{
    QHash<QString, QString> queued; // canonical path -> path as queued
    for (const QString &path : queuePaths)
        queued.insert(canonicalPath(path), path);

    QHash<QString, qsizetype> written; // canonical output -> index of the item that writes it
    for (qsizetype i = 0; i < outputPaths.size() && i < inputPaths.size(); ++i) {
        const QString output = canonicalPath(outputPaths.at(i));
        const auto input = queued.constFind(output);
        if (input != queued.constEnd())
            return tr("The output file \"%1\" would replace the queued video \"%2\". "
                      "Choose another folder or another name.")
                .arg(outputPaths.at(i), input.value());
        const auto earlier = written.constFind(output);
        if (earlier == written.constEnd()) {
            written.insert(output, i);
            continue;
        }
        const QString &first = inputPaths.at(earlier.value());
        const QString &second = inputPaths.at(i);
        if (canonicalPath(first) == canonicalPath(second))
            return tr("\"%1\" is queued twice, and both would be exported to \"%2\". Remove one of them from the queue.")
                .arg(first, outputPaths.at(i));
        if (!outputName.contains(QLatin1String("Filename")))
            return tr("Every file would be exported to \"%1\" because the name does not contain \"Filename\". "
                      "Keep \"Filename\" in the name: it is replaced by each file's name.")
                .arg(outputPaths.at(i));
        return tr("\"%1\" and \"%2\" have the same name, so both would be exported to \"%3\". "
                  "Rename one of them or export them separately.")
            .arg(first, second, outputPaths.at(i));
    }
    return QString();
}

AppController::FileStamp AppController::stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.inode = quint64(info.st_ino);
    return stamp;
}

// ---------------------------------------------------------------------------
// The export action

std::optional<QString> AppController::runSavePanel(const QString &proposedName, bool showMessage)
{
    QFileDialog panel(parentWindow, SAVE_PANEL_TITLE);
    panel.setObjectName(QStringLiteral("savePanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    // The extension is added per item and every output path is checked
    // before the batch starts, so the panel's own overwrite question would
    // ask about the wrong file.
    panel.setOption(QFileDialog::DontConfirmOverwrite, true);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);

    QString folder = outputFileDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    panel.setDirectory(folder);
    panel.selectFile(proposedName);

    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    if (grid && showMessage) {
        auto *message = new QLabel(SAVE_PANEL_MESSAGE, &panel);
        message->setObjectName(QStringLiteral("savePanelMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QPointer<QWidget> accessory = exportView;
    QPointer<QWidget> accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    if (grid && accessory) {
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        accessory->show();
    }

    QString chosen;
    if (savePanelResponder) {
        chosen = savePanelResponder(panel, proposedName);
    } else if (panel.exec() == QDialog::Accepted) {
        chosen = panel.selectedFiles().value(0);
    }

    // The accessory view outlives the panel.
    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryParent);
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void AppController::exportVideo()
{
    if (m_exporting || inputFileArrayController->count() == 0)
        return;

    if (ffmpegPath.isEmpty() || !QFileInfo(ffmpegPath).isExecutable()) {
        showExportMessage(tr("ffmpeg could not be found."),
                          tr("Exporting needs the ffmpeg program. Install it (on Debian: the package \"ffmpeg\") "
                             "or place it beside this application, then export again."),
                          true);
        return;
    }

    const bool watermarked = watermarkController && watermarkController->option() != WatermarkOptionNone;
    const QString suffix = watermarked ? WATERMARKED_SUFFIX : CONVERTED_SUFFIX;
    const bool batch = inputFileArrayController->count() >= 2;
    QString proposedName;
    if (batch) {
        proposedName = QStringLiteral("Filename") + suffix;
    } else {
        const RQObjectPtr selected = currentImportedObject();
        if (!selected)
            return;
        proposedName = StringExtensions::outputFilenameWithString(selected->path(), suffix);
    }

    const std::optional<QString> chosen = runSavePanel(proposedName, batch);
    if (!chosen)
        return;
    outputFileDir = PathExtensions::deletingLastPathComponent(*chosen);
    outputFilename = PathExtensions::baseName(*chosen);

    // Fix the batch: its items, the format and every output path.
    const qint64 option = exportOption();
    const QList<RQObjectPtr> items = inputFileArrayController->arrangedObjects();
    QStringList inputs;
    QStringList outputs;
    for (const RQObjectPtr &item : items) {
        inputs << item->path();
        outputs << StringExtensions::outputFilePathFor(item->path(), outputFileDir, outputFilename, option);
    }
    QStringList queuePaths = inputs;
    for (const RQObjectPtr &hidden : std::as_const(filteredOutImages))
        queuePaths << hidden->path();

    const QFileInfo folder(outputFileDir);
    QString problem;
    if (!folder.isDir())
        problem = tr("The folder \"%1\" does not exist.").arg(outputFileDir);
    else if (!folder.isWritable())
        problem = tr("The folder \"%1\" cannot be written to. Choose another folder.").arg(outputFileDir);
    else
        problem = exportConflict(inputs, outputs, queuePaths, outputFilename);
    if (!problem.isEmpty()) {
        showExportMessage(tr("The export did not start."), problem, true);
        return;
    }

    m_exporting = true;
    ++m_batchGeneration;
    m_batchExportOption = option;
    m_exportItems = items;
    m_exportOutputs = outputs;
    m_exportResults.clear();
    currentFileIndex = 0;
    setCurrentExportIndex(1);
    // Asked once per ffmpeg: which encoders it has (a missing "libfaac" is
    // replaced by the native "aac").
    m_encoders = FfmpegEncoders::encodersOf(ffmpegPath);

    showProgressSheet();
    startExporting();
}

// ---------------------------------------------------------------------------
// One item after the other

void AppController::startExporting()
{
    if (!isCancelled && currentFileIndex < std::uint64_t(m_exportItems.size())) {
        workFile();
        return;
    }
    endBatch();
}

void AppController::workFile()
{
    const RQObjectPtr item = m_exportItems.at(qsizetype(currentFileIndex));
    inputFilePath = item->path();
    outputFilePath = m_exportOutputs.at(qsizetype(currentFileIndex));

    if (auto *sheet = qobject_cast<ProgressSheet *>(progressSheet)) {
        const QString name = item->filename().isEmpty() ? PathExtensions::lastPathComponent(item->path())
                                                        : item->filename();
        sheet->showItem(currentExportIndex(), quint64(m_exportItems.size()), name);
    }
    m_outputLines.clear();
    m_partialLine.clear();
    m_itemStartedMs = QDateTime::currentMSecsSinceEpoch();
    m_outputStamp = stampOf(outputFilePath);

    QStringList arguments{ffmpegPath, QStringLiteral("-y"), QStringLiteral("-i"), inputFilePath};
    arguments += ArrayExtensions::argumentsForAvailableEncoders(
        ArrayExtensions::argumentsFromExportOption(m_batchExportOption), m_encoders);
    if (inspectorController)
        arguments += ArrayExtensions::metadataArguments(inspectorController->metaDataDict());
    const WatermarkOption watermark = watermarkController ? watermarkController->option() : WatermarkOptionNone;
    if (watermark == WatermarkOptionNone) {
        arguments << outputFilePath;
    } else {
        QString failure;
        const QStringList group = watermarkArgumentsForItem(item, &failure);
        if (!failure.isEmpty()) {
            m_itemArguments = arguments;
            itemFailedBeforeStart(failure);
            return;
        }
        arguments += group;
    }
    m_itemArguments = arguments;

    ffmpegTask = new TaskWrapper(this, arguments, this);
    ffmpegTask->setKillTimeout(TerminateTimeoutMs);
    ffmpegTask->startProcess();
}

void AppController::itemFailedBeforeStart(const QString &failure)
{
    finishItem(ExportResult::Failed, failure, -1);
    // Go on from the event loop, as after a process, so a run of failing
    // items never nests.
    const quint64 batch = m_batchGeneration;
    QTimer::singleShot(0, this, [this, batch] {
        if (!m_exporting || batch != m_batchGeneration)
            return;
        resetAfterExport();
        updateFileList();
        startExporting();
    });
}

void AppController::processStarted()
{
    taskRunning = true;
    setProgressValue(0.0);
    if (progressIndicator)
        progressIndicator->setEnabled(true);
}

void AppController::appendOutput(const QString &output)
{
    recordOutput(output);
    // Only the displayed items of the batch are read, by their fixed position.
    if (currentFileIndex >= std::uint64_t(m_exportItems.size()))
        return;
    const RQObjectPtr item = m_exportItems.at(qsizetype(currentFileIndex));
    const std::optional<double> progress = progressForOutput(output, item->duration());
    if (progress)
        setProgressValue(*progress);
}

void AppController::recordOutput(const QString &output)
{
    for (const QChar c : output) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!m_partialLine.trimmed().isEmpty() && !isProgressLine(m_partialLine)) {
                m_outputLines << m_partialLine;
                if (m_outputLines.size() > KeptOutputLines)
                    m_outputLines.removeFirst();
            }
            m_partialLine.clear();
        } else if (m_partialLine.size() < 4096) {
            m_partialLine.append(c);
        }
    }
}

void AppController::processFinished()
{
    TaskWrapper *task = ffmpegTask;
    if (!task)
        return;
    recordOutput(QStringLiteral("\n"));
    if (task->succeeded()) {
        finishItem(ExportResult::Succeeded, QString(), 0);
    } else {
        QString error;
        if (task->failedToStart())
            error = tr("ffmpeg could not be started: %1").arg(task->errorString());
        else if (task->exitStatus() == QProcess::CrashExit)
            error = tr("ffmpeg stopped unexpectedly.");
        else
            error = lastErrorLine(m_outputLines);
        if (error.isEmpty())
            error = tr("ffmpeg ended with exit status %1.").arg(task->exitCode());
        deletePartialOutput();
        finishItem(ExportResult::Failed, error, task->failedToStart() ? -1 : task->exitCode());
    }
    resetAfterExport();
    updateFileList();
    startExporting();
}

void AppController::finishItem(ExportResult::Status status, const QString &error, int exitCode)
{
    ExportResult result;
    result.inputPath = inputFilePath;
    result.outputPath = outputFilePath;
    result.status = status;
    result.exitCode = exitCode;
    result.seconds = double(QDateTime::currentMSecsSinceEpoch() - m_itemStartedMs) / 1000.0;
    result.error = error;
    result.arguments = m_itemArguments;
    m_exportResults << result;
}

void AppController::deletePartialOutput()
{
    // Only what this item's ffmpeg wrote: an older file that it never
    // opened stays as it was.
    if (outputFilePath.isEmpty())
        return;
    const FileStamp now = stampOf(outputFilePath);
    if (now.exists && !(m_outputStamp.exists && now == m_outputStamp))
        QFile::remove(outputFilePath);
}

void AppController::resetAfterExport()
{
    taskRunning = false;
    if (!tempFileName.isEmpty())
        QFile::remove(tempFileName);
    if (progressIndicator)
        progressIndicator->setEnabled(false);
    setProgressValue(0.0);
    if (ffmpegTask) {
        // The runner may still be inside its own report: let it go afterwards.
        ffmpegTask->deleteLater();
        ffmpegTask = nullptr;
    }
}

void AppController::updateFileList()
{
    ++currentFileIndex;
    setCurrentExportIndex(currentExportIndex() + 1);
}

void AppController::endBatch()
{
    currentFileIndex = 0;
    setCurrentExportIndex(1);
    if (watermarkController)
        watermarkController->needsDisplay = true;
    m_exporting = false;
    m_cancelling = false;
    hideProgressSheet();
    restoreWatermarkAfterExport();
    // A confirmation still on screen no longer has a batch to act on.
    if (QMessageBox *alert = m_cancelAlert) {
        m_cancelAlert = nullptr;
        alert->done(QDialog::Rejected);
    }

    QStringList failures;
    for (const ExportResult &result : std::as_const(m_exportResults)) {
        if (result.status == ExportResult::Failed)
            failures << QStringLiteral("%1: %2").arg(PathExtensions::lastPathComponent(result.inputPath), result.error);
    }
    if (!failures.isEmpty()) {
        const QString text = failures.size() == 1
            ? tr("1 of %1 files could not be exported.").arg(m_exportResults.size())
            : tr("%1 of %2 files could not be exported.").arg(failures.size()).arg(m_exportResults.size());
        showExportMessage(text, failures.join(QLatin1Char('\n')), true);
    }

    if (isCancelled)
        isCancelled = false;
    else if (failures.isEmpty())
        playSoundWithFinalState(true);
    Q_EMIT exportBatchFinished();
}

void AppController::playSoundWithFinalState(bool finalState)
{
    if (finalState)
        SoundPlayer::standard().playSoundNamed(COMPLETE_SOUND);
}

// ---------------------------------------------------------------------------
// Cancel

QMessageBox *AppController::cancelAlert() const
{
    return m_cancelAlert;
}

void AppController::cancelExport()
{
    if (!taskRunning || m_cancelling)
        return;
    hideProgressSheet();
    if (m_cancelAlert)
        return;

    auto *alert = new QMessageBox(parentWindow);
    alert->setObjectName(QStringLiteral("cancelAlert"));
    alert->setIcon(QMessageBox::Warning);
    alert->setText(tr("Are you sure?"));
    alert->setInformativeText(tr("Temporary movie file will be deleted."));
    alert->setTextFormat(Qt::PlainText);
    QPushButton *yes = alert->addButton(tr("Yes"), QMessageBox::AcceptRole);
    QPushButton *no = alert->addButton(tr("No"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    alert->setEscapeButton(no);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_cancelAlert = alert;
    const quint64 batch = m_batchGeneration;
    connect(alert, &QMessageBox::finished, this, [this, alert, yes, batch] {
        const int code = alert->clickedButton() == yes ? 1000 : 1001;
        if (m_cancelAlert == alert)
            m_cancelAlert = nullptr;
        alertDidEnd(code, batch);
    });
    alert->open();
}

void AppController::alertDidEnd(int returnCode, quint64 batch)
{
    // The batch the question was about has ended: the answer changes nothing.
    if (!m_exporting || batch != m_batchGeneration)
        return;
    if (returnCode != 1000) {
        showProgressSheet();
        return;
    }
    isCancelled = true;
    if (!ffmpegTask || !taskRunning || m_cancelling)
        return; // between two items: the batch ends at its next step
    m_cancelling = true;
    TaskWrapper *task = ffmpegTask;
    connect(task, &TaskWrapper::exited, this, [this, task] { cancelledItemExited(task); });
    task->cancelProcess();
}

void AppController::cancelledItemExited(TaskWrapper *task)
{
    if (task != ffmpegTask)
        return;
    m_cancelling = false;
    // ffmpeg is gone: nothing can write the output any more.
    deletePartialOutput();
    finishItem(ExportResult::Cancelled, QString(), task->exitCode());
    resetAfterExport();
    updateFileList();
    startExporting();
}

void AppController::terminateExport()
{
    if (!m_exporting)
        return;
    m_exporting = false;
    ++m_batchGeneration;
    if (ffmpegTask) {
        TaskWrapper *task = ffmpegTask;
        ffmpegTask = nullptr;
        task->disconnect(this);
        task->terminateAndWait(TerminateTimeoutMs);
        deletePartialOutput();
        task->deleteLater();
    }
    if (!tempFileName.isEmpty())
        QFile::remove(tempFileName);
    taskRunning = false;
    m_cancelling = false;
    isCancelled = false;
    currentFileIndex = 0;
    setCurrentExportIndex(1);
    hideProgressSheet();
    if (QMessageBox *alert = m_cancelAlert) {
        m_cancelAlert = nullptr;
        alert->done(QDialog::Rejected);
    }
}

// ---------------------------------------------------------------------------
// Sheets and messages

void AppController::showProgressSheet()
{
    if (!progressSheet)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(progressSheet.data())) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
    } else {
        progressSheet->show();
    }
}

void AppController::hideProgressSheet()
{
    if (progressSheet)
        progressSheet->hide();
}

void AppController::setProgressValue(double value)
{
    m_progressValue = value;
    if (!progressIndicator)
        return;
    const int minimum = progressIndicator->minimum();
    const int maximum = progressIndicator->maximum();
    const double scaled = minimum + value * double(maximum - minimum);
    progressIndicator->setValue(int(std::lround(std::clamp(scaled, double(minimum), double(maximum)))));
}

void AppController::showExportMessage(const QString &text, const QString &informativeText, bool warning)
{
    if (m_exportMessage)
        m_exportMessage->close();
    m_exportMessage = MessageSheet::open(parentWindow, QStringLiteral("exportMessage"),
                                         warning ? QMessageBox::Warning : QMessageBox::Information, text,
                                         informativeText);
    Q_EMIT exportMessageShown(text, informativeText);
}
