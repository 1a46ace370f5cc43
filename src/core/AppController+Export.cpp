/*
 * Runs an export of the whole queue. exportVideo checks the queue and ffmpeg, asks for a location
 * through runSavePanel, fixes every item's output path, and checks those paths. Where outputs
 * already exist it asks through askAboutExistingOutputs, and then startBatch builds an
 * ExportBatch. The batch asks commandForItem for each item's ffmpeg arguments and reports through
 * batchItemStarted, setProgressValue, batchItemFinished and endBatch, which turns the collected
 * results into one summary message. m_exporting, m_batch and m_batchGeneration are shared by all
 * of these; the generation counter lets an answer that arrives after its batch has ended do
 * nothing. cancelExport asks before cancelling, while terminateExport ends everything at once.
 */
#include "core/AppController.h"

#include "core/Array+Extensions.h"
#include "core/ArrayController.h"
#include "core/ExportChecks.h"
#include "core/ExportConstants.h"
#include "core/ProgressSheet.h"
#include "core/String+Extensions.h"
#include "core/WatermarkGraph.h"
#include "mediainfo/InspectorController.h"
#include "platform/FfmpegEncoders.h"
#include "platform/MessageSheet.h"
#include "platform/PathExtensions.h"
#include "platform/SoundPlayer.h"
#include "watermark/WatermarkController.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// How long ffmpeg gets to exit after a terminate request before it is killed.
constexpr int TerminateTimeoutMs = 3000;
// How many existing outputs the question names.
constexpr qsizetype NamedExistingOutputs = 5;

} // namespace

// ---------------------------------------------------------------------------
// The export action

std::optional<QString> AppController::runSavePanel(const QString &proposedName, bool showMessage)
{
    // Qt's own dialog is used so that panel.layout() can be a QGridLayout to add the message and
    // the accessory to; the cast below still checks for it.
    QFileDialog panel(parentWindow, SAVE_PANEL_TITLE);
    panel.setObjectName(QStringLiteral("savePanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    // The extension is added per item and every output path is checked
    // before the batch starts, so the panel's own overwrite question would
    // ask about the wrong file.
    panel.setOption(QFileDialog::DontConfirmOverwrite, true);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);

    // The folder falls back in order: the last output folder if it is still a directory, then the
    // Movies location, then the home folder.
    QString folder = outputFileDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    panel.setDirectory(folder);
    panel.selectFile(proposedName);

    // The message is added only when showMessage is set, which exportVideo does for a batch of two
    // or more items. It goes in a new bottom row that spans every column.
    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    if (grid && showMessage) {
        auto *message = new QLabel(SAVE_PANEL_MESSAGE, &panel);
        message->setObjectName(QStringLiteral("savePanelMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // QPointer becomes null if exportView is deleted while the panel is open. The old parent is
    // remembered so that the view can be handed back afterwards.
    QPointer<QWidget> accessory = exportView;
    QPointer<QWidget> accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    if (grid && accessory) {
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        accessory->show();
    }

    QString chosen;
    // When savePanelResponder is set, it replaces the modal exec. It gets the configured panel and
    // the proposed name, and whatever path it returns is used as the choice.
    if (savePanelResponder) {
        chosen = savePanelResponder(panel, proposedName);
    } else if (panel.exec() == QDialog::Accepted) {
        chosen = panel.selectedFiles().value(0);
    }

    // The accessory view outlives the panel.
    if (accessory) {
        // The accessory now sits in the panel's layout. Reparenting it back before the panel goes
        // out of scope keeps it from being deleted along with the panel.
        accessory->hide();
        accessory->setParent(accessoryParent);
    }
    // A rejected panel, or a responder that returns an empty string, means no export.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void AppController::exportVideo()
{
    // Nothing happens while a batch runs, while the existing-outputs question is open, or when the
    // queue is empty.
    if (m_exporting || m_existingAlert || inputFileArrayController->count() == 0)
        return;

    // The export takes the whole queue, or nothing.
    const auto stillAdding = [this] {
        // The same check is run again inside the answer callback further down, because files can
        // begin to be added while that question is open.
        if (!isAddingFiles())
            return false;
        showExportMessage(tr("Files are still being added to the queue."),
                          tr("Export again once every file is in the queue."), false);
        return true;
    };
    if (stillAdding())
        return;

    // ffmpeg is checked before the save panel, so the user never chooses a location for an export
    // that cannot run.
    if (ffmpegPath.isEmpty() || !QFileInfo(ffmpegPath).isExecutable()) {
        showExportMessage(tr("ffmpeg could not be found."),
                          tr("Exporting needs the ffmpeg program. Install it (on Debian: the package \"ffmpeg\") "
                             "or place it beside this application, then export again."),
                          true);
        return;
    }

    const bool watermarked = watermarkController && watermarkController->option() != WatermarkOptionNone;
    const QString suffix = watermarked ? WATERMARKED_SUFFIX : CONVERTED_SUFFIX;
    // With two or more items the proposed name is the generic "Filename" plus the suffix. A single
    // item gets a name built from its own path.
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
    // The chosen path is split into a folder and a name. Both are kept on the controller for the
    // next panel and for building every item's output path.
    outputFileDir = PathExtensions::deletingLastPathComponent(*chosen);
    outputFilename = StringExtensions::outputNameFromPath(*chosen);

    // Fix the batch: its items, the format and every output path.
    const qint64 option = exportOption();
    // The option is read once here. startBatch stores it as m_batchExportOption, and
    // commandForItem and pictureStepsForItem read only that stored copy.
    const QList<RQObjectPtr> items = inputFileArrayController->arrangedObjects();
    QStringList inputs;
    QStringList outputs;
    for (const RQObjectPtr &item : items) {
        inputs << item->path();
        outputs << StringExtensions::outputFilePathFor(item->path(), outputFileDir, outputFilename, option);
    }
    // Items hidden by the filter are not exported but are still in the queue, so the conflict
    // check is given their paths as well.
    QStringList queuePaths = inputs;
    for (const RQObjectPtr &hidden : std::as_const(filteredOutImages))
        queuePaths << hidden->path();

    // The checks stop at the first problem found: the output folder first, then conflicts, then
    // the length of each output path in order.
    QString problem = ExportChecks::outputFolderProblem(outputFileDir);
    if (problem.isEmpty())
        problem = ExportChecks::exportConflict(inputs, outputs, queuePaths, outputFilename);
    for (qsizetype i = 0; i < outputs.size() && problem.isEmpty(); ++i)
        problem = ExportChecks::nameTooLong(outputs.at(i));
    if (!problem.isEmpty()) {
        showExportMessage(tr("The export did not start."), problem, true);
        return;
    }

    QStringList existing;
    // Only outputs that are already taken go into the question. When there are none, the batch
    // starts at once.
    for (const QString &output : std::as_const(outputs)) {
        if (ExportBatch::pathIsTaken(output))
            existing << output;
    }
    if (existing.isEmpty()) {
        startBatch(items, outputs, existing, false, option);
        return;
    }
    // items, outputs, existing and option are captured by value, so they stay as they were when
    // the question opened. Because the question is answered later, another batch or new additions
    // may have started by then, so both are checked again.
    askAboutExistingOutputs(existing, [=, this](ExistingOutputsAnswer answer) {
        if (answer == ExistingOutputsAnswer::Cancel || m_exporting || stillAdding())
            return;
        startBatch(items, outputs, existing, answer == ExistingOutputsAnswer::Replace, option);
    });
}

void AppController::askAboutExistingOutputs(const QStringList &existing,
                                            const std::function<void(ExistingOutputsAnswer)> &then)
{
    // A set existingOutputsResponder answers straight away, in place of the alert.
    if (existingOutputsResponder) {
        then(existingOutputsResponder(existing));
        return;
    }
    QStringList names;
    // At most five file names are listed. For example, 8 existing outputs give five names followed
    // by "and 3 more".
    for (const QString &path : existing.mid(0, NamedExistingOutputs))
        names << PathExtensions::lastPathComponent(path);
    if (existing.size() > NamedExistingOutputs)
        names << tr("and %1 more").arg(existing.size() - NamedExistingOutputs);
    // A single existing file is named in the main text, and the name list is left out of the
    // informative text.
    const QString text = existing.size() == 1
        ? tr("\"%1\" already exists.").arg(PathExtensions::lastPathComponent(existing.first()))
        : tr("%1 of the files to export already exist.").arg(existing.size());
    auto *alert = MessageSheet::create(
        parentWindow, QStringLiteral("existingOutputsAlert"), QMessageBox::Warning, text,
        (existing.size() > 1 ? names.join(QLatin1Char('\n')) + QStringLiteral("\n\n") : QString())
            + tr("Replace them with the new exports, skip those files, or cancel the export?"));
    QPushButton *replace = alert->addButton(tr("Replace"), QMessageBox::DestructiveRole);
    QPushButton *skip = alert->addButton(tr("Skip"), QMessageBox::AcceptRole);
    QPushButton *cancel = alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(skip);
    alert->setEscapeButton(cancel);
    // While m_existingAlert is set, exportVideo refuses to start. terminateExport clears it before
    // rejecting the alert, so this handler finds a mismatch and calls then with no answer.
    m_existingAlert = alert;
    connect(alert, &QMessageBox::finished, this, [this, alert, replace, skip, then] {
        if (m_existingAlert != alert)
            return; // closed by quitting: no answer
        m_existingAlert = nullptr;
        const QAbstractButton *clicked = alert->clickedButton();
        // Any outcome other than Replace or Skip, including Escape or closing the alert, counts as
        // Cancel.
        then(clicked == replace ? ExistingOutputsAnswer::Replace
                                : clicked == skip ? ExistingOutputsAnswer::Skip : ExistingOutputsAnswer::Cancel);
    });
    alert->open();
}

QMessageBox *AppController::existingOutputsAlert() const
{
    return m_existingAlert;
}

void AppController::startBatch(const QList<RQObjectPtr> &items, const QStringList &outputs, const QStringList &existing,
                               bool replace, qint64 option)
{
    QList<ExportBatch::Job> jobs;
    for (qsizetype i = 0; i < items.size(); ++i) {
        ExportBatch::Job job;
        job.item = items.at(i);
        job.outputPath = outputs.at(i);
        // A job is marked skip or replace only when its output path is in existing. The replace
        // flag then decides which of the two it gets.
        const bool exists = existing.contains(job.outputPath);
        job.skip = exists && !replace;
        job.replace = exists && replace;
        jobs << job;
    }

    // m_batchGeneration is incremented so that a cancel answer left over from an earlier batch
    // cannot act on this one. currentExportIndex counts from one for display; currentFileIndex
    // counts from zero.
    m_exporting = true;
    ++m_batchGeneration;
    m_batchExportOption = option;
    m_exportResults.clear();
    isCancelled = false;
    currentFileIndex = 0;
    setCurrentExportIndex(1);

    // The batch calls commandForItem through this builder as it reaches each item. The batch is a
    // child of this controller.
    m_batch = new ExportBatch(jobs, [this](const RQObjectPtr &item, const QString &outputPath) {
        return commandForItem(item, outputPath);
    }, this);
    m_batch->setKillTimeout(TerminateTimeoutMs);
    // Asked only when the option names an encoder that may be missing (a
    // missing "libfaac" is replaced by the native "aac").
    if (ArrayExtensions::mayNeedEncoderList(ArrayExtensions::argumentsFromExportOption(option)))
        m_batch->setEncoderQuery(ffmpegPath);
    connect(m_batch, &ExportBatch::itemStarted, this, &AppController::batchItemStarted);
    connect(m_batch, &ExportBatch::progressChanged, this, &AppController::setProgressValue);
    connect(m_batch, &ExportBatch::itemFinished, this, &AppController::batchItemFinished);
    connect(m_batch, &ExportBatch::batchFinished, this, &AppController::endBatch);

    // items is never empty here, because exportVideo returns on an empty queue, so first() is
    // valid. The sheet shows "1 of N" before the batch starts.
    if (auto *sheet = qobject_cast<ProgressSheet *>(progressSheet))
        sheet->showItem(1, quint64(items.size()), PathExtensions::lastPathComponent(items.first()->path()));
    showProgressSheet();
    m_batch->start();
}

// ---------------------------------------------------------------------------
// One item's command

QString AppController::pictureStepsForItem(QSize picture) const
{
    // An even size is asked for only when a side is odd and the option's arguments need it. For
    // example, 1921x1080 with such an option gives true, while 1920x1080 gives false whatever the
    // option.
    const bool oddSize = picture.width() % 2 != 0 || picture.height() % 2 != 0;
    const bool even = oddSize
        && ArrayExtensions::needsEvenPictureSize(ArrayExtensions::argumentsFromExportOption(m_batchExportOption));
    return WatermarkGraph::outputSteps(even);
}

ExportBatch::Command AppController::commandForItem(const RQObjectPtr &item, const QString &outputPath)
{
    ExportBatch::Command command;
    inputFilePath = item->path();
    // -y lets ffmpeg overwrite without asking. Whether an existing output may be written was
    // already settled by the job's skip and replace flags.
    QStringList arguments{ffmpegPath, QStringLiteral("-y"), QStringLiteral("-i"), inputFilePath};
    // When there is no batch, an empty encoder set is passed to the encoder substitution.
    const QSet<QString> encoders = m_batch ? m_batch->encoders() : QSet<QString>();
    arguments += ArrayExtensions::argumentsForAvailableEncoders(
        ArrayExtensions::argumentsFromExportOption(m_batchExportOption), encoders);
    if (inspectorController)
        arguments += ArrayExtensions::metadataArguments(inspectorController->metaDataDict(),
                                                        StringExtensions::formatFromExportOption(m_batchExportOption));
    const WatermarkOption watermark = watermarkController ? watermarkController->option() : WatermarkOptionNone;
    if (watermark == WatermarkOptionNone) {
        // The picture the encoder takes: plain 4:2:0, even where it must be.
        if (item->isMovie())
            arguments << QStringLiteral("-vf") << pictureStepsForItem(QSize(int(item->width()), int(item->height())));
        // The output path is always the last argument.
        arguments << outputPath;
        command.arguments = arguments;
        return command;
    }

    // watermarkArgumentsForItem may make a new PNG and store its name in tempFileName. Comparing
    // against the name from before the call detects this, and the new file is then handed to the
    // batch with the command.
    const QString previousPng = tempFileName;
    QString failure;
    QStringList group = watermarkArgumentsForItem(item, &failure);
    if (tempFileName != previousPng)
        command.temporaryFile = tempFileName;
    // A failure gives a command with failure text and no arguments. A generic text is used when
    // the call reported none.
    if (!failure.isEmpty() || group.isEmpty()) {
        command.failure = failure.isEmpty() ? tr("The watermark could not be prepared for this file.") : failure;
        return command;
    }
    // The group's last element is replaced with this job's output path. The group is then appended
    // after the shared input, codec and metadata arguments.
    group.last() = outputPath;
    command.arguments = arguments + group;
    return command;
}

// ---------------------------------------------------------------------------
// Listening to the batch

void AppController::batchItemStarted(qsizetype index)
{
    // An index that is out of range, or one that arrives when no batch exists, is ignored.
    if (!m_batch || index >= m_batch->jobs().size())
        return;
    const ExportBatch::Job &job = m_batch->jobs().at(index);
    currentFileIndex = std::uint64_t(index);
    inputFilePath = job.item->path();
    outputFilePath = job.outputPath;
    if (auto *sheet = qobject_cast<ProgressSheet *>(progressSheet)) {
        // When the item's filename is empty, the last path component is shown instead.
        const QString name = job.item->filename().isEmpty() ? PathExtensions::lastPathComponent(job.item->path())
                                                            : job.item->filename();
        sheet->showItem(currentExportIndex(), quint64(m_batch->jobs().size()), name);
    }
    taskRunning = true;
    setProgressValue(0.0);
    if (progressIndicator)
        progressIndicator->setEnabled(true);
}

void AppController::batchItemFinished(qsizetype)
{
    // The batch's most recent result is added to the list that endBatch summarises.
    if (m_batch && !m_batch->results().isEmpty())
        m_exportResults << m_batch->results().last();
    resetAfterExport();
    updateFileList();
}

void AppController::resetAfterExport()
{
    taskRunning = false;
    if (progressIndicator)
        progressIndicator->setEnabled(false);
    setProgressValue(0.0);
}

void AppController::updateFileList()
{
    // Both counters move on by one for each finished item.
    ++currentFileIndex;
    setCurrentExportIndex(currentExportIndex() + 1);
}

void AppController::endBatch()
{
    if (m_batch) {
        // Disconnecting first stops any further report from the batch reaching this controller.
        m_batch->disconnect(this);
        m_batch->deleteLater(); // it is still inside its own report
        m_batch = nullptr;
    }
    currentFileIndex = 0;
    setCurrentExportIndex(1);
    if (watermarkController)
        watermarkController->needsDisplay = true;
    m_exporting = false;
    hideProgressSheet();
    restoreWatermarkAfterExport();
    // A confirmation still on screen no longer has a batch to act on.
    if (QMessageBox *alert = m_cancelAlert) {
        m_cancelAlert = nullptr;
        // done() fires the alert's finished handler, which reaches alertDidEnd. m_exporting is
        // already false by then, so that call does nothing.
        alert->done(QDialog::Rejected);
    }

    QStringList failures;
    QStringList skipped;
    // Failures are listed by input name together with their error. Skipped items are listed by
    // output name.
    for (const ExportResult &result : std::as_const(m_exportResults)) {
        if (result.status == ExportResult::Failed)
            failures << QStringLiteral("%1: %2").arg(PathExtensions::lastPathComponent(result.inputPath), result.error);
        else if (result.status == ExportResult::Skipped)
            skipped << PathExtensions::lastPathComponent(result.outputPath);
    }
    const qsizetype count = m_exportResults.size();
    QStringList details;
    if (!failures.isEmpty())
        details << failures.join(QLatin1Char('\n'));
    if (!skipped.isEmpty())
        details << tr("Skipped, because a file of that name exists:") + QLatin1Char('\n') + skipped.join(QLatin1Char('\n'));
    // Failures take precedence and are shown as a warning; skips alone are shown as information; a
    // fully successful batch shows no message. For example, 10 items with 2 failed and 1 skipped
    // give "2 of 10 files could not be exported." with both lists in the details.
    if (!failures.isEmpty()) {
        const QString text = failures.size() == 1 ? tr("1 of %1 files could not be exported.").arg(count)
                                                  : tr("%1 of %2 files could not be exported.").arg(failures.size()).arg(count);
        showExportMessage(text, details.join(QStringLiteral("\n\n")), true);
    } else if (!skipped.isEmpty()) {
        const QString text = skipped.size() == 1 ? tr("1 of %1 files was skipped.").arg(count)
                                                 : tr("%1 of %2 files were skipped.").arg(skipped.size()).arg(count);
        showExportMessage(text, details.join(QStringLiteral("\n\n")), false);
    }

    // The completion sound plays only when the batch was not cancelled and nothing failed. A
    // cancellation flag is used up here.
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
    // The progress sheet is hidden even when a confirmation is already showing. A second
    // confirmation is never opened.
    if (!m_exporting || !m_batch || isCancelled)
        return;
    hideProgressSheet();
    if (m_cancelAlert)
        return;

    auto *alert = MessageSheet::create(parentWindow, QStringLiteral("cancelAlert"), QMessageBox::Warning, tr("Are you sure?"),
                                  tr("The file being exported will be discarded and the remaining files will not be "
                                     "exported. Files already exported, and any file of the same name from before, "
                                     "are kept."));
    QPushButton *yes = alert->addButton(tr("Yes"), QMessageBox::AcceptRole);
    QPushButton *no = alert->addButton(tr("No"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    alert->setEscapeButton(no);
    m_cancelAlert = alert;
    // The generation is captured so alertDidEnd can tell whether the batch the question was about
    // is still running.
    const quint64 batch = m_batchGeneration;
    connect(alert, &QMessageBox::finished, this, [this, alert, yes, batch] {
        // Any result other than Yes, including Escape, which picks No, becomes the second-button
        // return.
        const int code = alert->clickedButton() == yes ? MessageSheet::AlertFirstButtonReturn
                                                        : MessageSheet::AlertSecondButtonReturn;
        if (m_cancelAlert == alert)
            m_cancelAlert = nullptr;
        alertDidEnd(code, batch);
    });
    alert->open();
}

void AppController::alertDidEnd(int returnCode, quint64 batch)
{
    // The batch the question was about has ended: the answer changes nothing.
    if (!m_exporting || !m_batch || batch != m_batchGeneration)
        return;
    if (returnCode != MessageSheet::AlertFirstButtonReturn) {
        // Answering No brings back the progress sheet that cancelExport hid.
        showProgressSheet();
        return;
    }
    // isCancelled is set before cancel(), so the endBatch that follows plays no completion sound.
    isCancelled = true;
    m_batch->cancel();
}

void AppController::terminateExport()
{
    // An encoder list still being asked for (also ahead of any batch) ends too.
    FfmpegEncoders::stopAsking();
    // The pointer is cleared before done(), so the handler in askAboutExistingOutputs sees a
    // mismatch and gives no answer.
    if (QMessageBox *question = m_existingAlert) {
        m_existingAlert = nullptr;
        question->done(QDialog::Rejected);
    }
    if (!m_exporting)
        return;
    m_exporting = false;
    // Incrementing the generation makes any later answer to the cancel question do nothing.
    ++m_batchGeneration;
    if (m_batch) {
        // m_batch is cleared and disconnected before terminate(), so nothing it reports while
        // stopping reaches the item handlers or endBatch. No summary and no sound follow.
        ExportBatch *batch = m_batch;
        m_batch = nullptr;
        batch->disconnect(this);
        batch->terminate();
        batch->deleteLater();
    }
    taskRunning = false;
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
    // A QDialog is opened window-modal with open(), which returns at once. Any other widget is
    // simply shown.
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
    // The fraction is mapped onto the indicator's range, then clamped and rounded. For example,
    // with a range of 0 to 1000, 0.4567 becomes 456.7 and then 457, while 1.2 is clamped to 1000.
    // m_progressValue keeps the raw value even when there is no indicator.
    const double scaled = minimum + value * double(maximum - minimum);
    progressIndicator->setValue(int(std::lround(std::clamp(scaled, double(minimum), double(maximum)))));
}

void AppController::showExportMessage(const QString &text, const QString &informativeText, bool warning)
{
    // Closing the previous message keeps only one export message open at a time.
    if (m_exportMessage)
        m_exportMessage->close();
    // The details list files with what became of them: full paths, ffmpeg's
    // own lines.
    m_exportMessage = MessageSheet::openListing(parentWindow, QStringLiteral("exportMessage"),
                                                warning ? QMessageBox::Warning : QMessageBox::Information, text,
                                                informativeText);
    // The signal carries the same texts as the message, so a listener can read what was shown.
    Q_EMIT exportMessageShown(text, informativeText);
}
