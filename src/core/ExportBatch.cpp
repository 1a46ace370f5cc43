#include "core/ExportBatch.h"

#include "core/ExportChecks.h"
#include "core/TaskWrapper.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/FfmpegEncoders.h"
#include "platform/FileStamp.h"
#include "platform/MovieProbe.h"
#include "platform/PathExtensions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool ExportBatch::pathIsTaken(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

ExportBatch::ExportBatch(const QList<Job> &jobs, CommandBuilder commandBuilder, QObject *parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_commandBuilder(std::move(commandBuilder))
{
    m_workerPool.setMaxThreadCount(1);
}

ExportBatch::~ExportBatch()
{
    terminate();
}

// ---------------------------------------------------------------------------
// Temporary outputs

QString ExportBatch::makeTemporaryOutput(const QString &outputPath, QString *error)
{
    const QString folder = PathExtensions::deletingLastPathComponent(outputPath);
    const QString name = PathExtensions::lastPathComponent(outputPath);
    const ExportChecks::NameLimit limit = ExportChecks::nameLimit(folder);
    int lastError = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString unique = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')).toUpper();
        const QString file = ExportChecks::temporaryName(name, unique, limit);
        if (file.isEmpty()) {
            lastError = ENAMETOOLONG;
            break;
        }
        const QString path = QDir(folder.isEmpty() ? QStringLiteral("/") : folder).filePath(file);
        // Made here, empty and with the mode of any new file, so that no one
        // else can have the name; ffmpeg then writes into it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        lastError = errno;
        if (lastError != EEXIST)
            break;
    }
    if (error) {
        *error = folderGone(folder);
        if (error->isEmpty())
            *error = tr("The file could not be written in \"%1\": %2.").arg(folder, systemError(lastError));
    }
    return QString();
}

QString ExportBatch::folderGone(const QString &folder)
{
    const QFileInfo info(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (info.isDir())
        return QString();
    if (info.exists())
        return tr("The output folder \"%1\" is now a file, not a folder.").arg(folder);
    return tr("The output folder \"%1\" no longer exists.").arg(folder);
}

bool ExportBatch::commitOutput(const QString &temporaryPath, const QString &outputPath, bool replace, QString *error)
{
    const QByteArray from = QFile::encodeName(temporaryPath);
    const QByteArray to = QFile::encodeName(outputPath);
    int result = 0;
    if (replace) {
        result = ::rename(from.constData(), to.constData());
    } else {
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse to replace by itself.
            if (pathIsTaken(outputPath)) {
                errno = EEXIST;
            } else {
                result = ::rename(from.constData(), to.constData());
            }
        }
    }
    if (result == 0)
        return true;
    if (error) {
        *error = errno == EEXIST
            ? tr("A file named \"%1\" appeared during the export; it was left as it is.").arg(outputPath)
            : tr("The exported file could not be named \"%1\": %2.").arg(outputPath, systemError(errno));
    }
    return false;
}

// ---------------------------------------------------------------------------
// One item after the other

void ExportBatch::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_encoderQuery.isEmpty()) {
        startExporting();
        return;
    }
    m_waitingForEncoders = true;
    FfmpegEncoders::askEncoders(m_encoderQuery, this, [this](const QSet<QString> &encoders) {
        m_waitingForEncoders = false;
        if (m_finished)
            return;
        m_encoders = encoders;
        startExporting();
    });
}

void ExportBatch::startExporting()
{
    if (m_finished)
        return;
    if (!m_cancelled && m_current < m_jobs.size()) {
        workFile();
        return;
    }
    finishBatch();
}

void ExportBatch::workFile()
{
    Job &job = m_jobs[m_current];
    m_log.clear();
    m_arguments.clear();
    m_itemStartedMs = QDateTime::currentMSecsSinceEpoch();
    Q_EMIT itemStarted(m_current);

    if (job.skip) {
        finishItem(Result::Skipped, tr("A file of that name already exists."), 0);
        continueLater();
        return;
    }
    QString problem = ExportChecks::nameTooLong(job.outputPath);
    const FileStamp now = FileStamp::of(job.item->path());
    if (problem.isEmpty() && !now.exists)
        problem = tr("The file is no longer there: it was moved or deleted after it was added.");
    if (!problem.isEmpty()) {
        refuseItem(problem);
        return;
    }
    if (now != job.item->fileStamp()) {
        // Changed since it was analysed: what it holds now is exported. The
        // analysis may take seconds, so the worker thread does it.
        analyseItem();
        return;
    }
    exportItem();
}

template<typename Work, typename Then>
void ExportBatch::handToWorker(Work work, Then then)
{
    m_workerPool.start([this, work = std::move(work), then] {
        const auto result = work();
        QMetaObject::invokeMethod(this, [this, then, result] { (this->*then)(result); }, Qt::QueuedConnection);
    });
    Q_EMIT analysing(m_current);
}

void ExportBatch::analyseItem()
{
    const QString path = m_jobs.at(m_current).item->path();
    handToWorker([path] {
        MediaInfoWrapper mediaInfo; // the worker thread's own
        auto fresh = std::make_shared<RQObject>();
        fresh->populateDataWithPath(path, mediaInfo);
        return fresh;
    }, &ExportBatch::itemAnalysed);
}

void ExportBatch::itemAnalysed(const RQObjectPtr &fresh)
{
    // Terminated meanwhile: nothing is left to do.
    if (m_finished)
        return;
    if (m_cancelled) {
        finishItem(Result::Cancelled, QString(), -1);
        continueLater();
        return;
    }
    Job &job = m_jobs[m_current];
    if (job.item->isMovie() && !fresh->isMovie()) {
        refuseItem(tr("The file changed after it was added and is no longer a video."));
        return;
    }
    job.item = fresh;
    exportItem();
}

void ExportBatch::exportItem()
{
    const Job &job = m_jobs.at(m_current);
    // Only a file whose content the analysis knows is refused here: one it
    // cannot read (an MP4 whose index was never written, a damaged file) is
    // left to ffmpeg, which tells more. Sound alone is converted.
    const std::optional<QString> &format = job.item->formatWithoutVideo();
    if (format) {
        refuseItem(format->isEmpty() ? tr("The file holds no video.")
                                     : tr("The file holds no video (its format is %1).").arg(*format));
        return;
    }
    QString error;
    holdOutputFolder(QFileInfo(job.outputPath).absolutePath());
    m_temporaryOutput = makeTemporaryOutput(job.outputPath, &error);
    if (m_temporaryOutput.isEmpty()) {
        refuseItem(error);
        return;
    }
    const Command command = m_commandBuilder ? m_commandBuilder(job.item, m_temporaryOutput) : Command();
    m_temporaryFile = command.temporaryFile;
    m_arguments = command.arguments;
    if (!command.failure.isEmpty() || command.arguments.isEmpty()) {
        deleteTemporaryFiles();
        refuseItem(command.failure.isEmpty() ? tr("Nothing to run for this file.") : command.failure);
        return;
    }

    m_task = new TaskWrapper(this, command.arguments, this);
    m_task->setKillTimeout(m_killTimeout);
    m_task->startProcess();
}

void ExportBatch::refuseItem(const QString &problem)
{
    finishItem(Result::Failed, problem, -1);
    continueLater();
}

void ExportBatch::continueLater()
{
    // From the event loop, as after a process, so that a run of items that
    // end at once never nests.
    QTimer::singleShot(0, this, [this] {
        resetAfterExport();
        ++m_current;
        startExporting();
    });
}

void ExportBatch::processStarted()
{
    m_processRunning = true;
}

void ExportBatch::appendOutput(const QString &output)
{
    m_log.append(output);
    if (m_current >= m_jobs.size())
        return;
    // The item being exported, with its own duration.
    const std::optional<double> fraction = FfmpegOutput::progress(output, m_jobs.at(m_current).item->duration());
    if (fraction)
        Q_EMIT progressChanged(*fraction);
}

void ExportBatch::processFinished()
{
    TaskWrapper *task = m_task;
    if (!task)
        return;
    m_processRunning = false;
    m_log.close();
    const Job &job = m_jobs.at(m_current);

    QString error;
    if (task->failedToStart()) {
        error = tr("ffmpeg could not be started: %1").arg(task->errorString());
    } else if (task->exitStatus() == QProcess::CrashExit) {
        error = tr("ffmpeg stopped unexpectedly.");
    } else if (task->exitCode() != 0) {
        error = FfmpegOutput::failureReason(m_log, job.item->truncation());
        if (error.isEmpty())
            error = tr("ffmpeg ended with exit status %1.").arg(task->exitCode());
    } else {
        error = FfmpegOutput::unfinishedOutput(m_log);
        if (error.isEmpty() && FfmpegOutput::worthMeasuring(m_log, job.item->statedLengths(), job.item->truncation())) {
            // Something says the input was read only in part: what was
            // written tells how much.
            measureOutput();
            return;
        }
        endItem(error, FfmpegExit::Success);
        return;
    }
    endItem(error, FfmpegExit::Failure);
}

void ExportBatch::measureOutput()
{
    const QString path = m_temporaryOutput;
    handToWorker([path] {
        MediaInfoWrapper mediaInfo;
        StreamLengths written;
        if (mediaInfo.open(path) == 1) {
            // The analysis may take a whole MPEG-PS (MPEG-1), which holds few
            // timestamps, for seconds shorter than it is; it gives each of an
            // ASF file's streams the file's length, and an FLV's sound its
            // start's delay. Their packets tell.
            static const QStringList measuredByPackets{QStringLiteral("MPEG-PS"), QStringLiteral("Windows Media"),
                                                       QStringLiteral("Flash Video")};
            if (measuredByPackets.contains(mediaInfo.getGeneralInfo(0, QStringLiteral("Format")).value_or(QString()))) {
                for (const MovieProbe::Span &span : MovieProbe::packetSpans(path)) {
                    written.insert(int(written.size()), {span.video ? StreamKind::Video : StreamKind::Audio, span.seconds,
                                                         span.frameSeconds});
                }
            } else {
                written = RQObject::streamLengthsIn(mediaInfo, RQObject::StreamKeys::InOrder);
            }
        }
        mediaInfo.close();
        return written;
    }, &ExportBatch::outputMeasured);
}

void ExportBatch::outputMeasured(const StreamLengths &written)
{
    // Terminated meanwhile: the files are gone and nothing is left to name.
    if (m_finished)
        return;
    // Cancelled meanwhile: the output is discarded, as the user was told.
    if (m_cancelled) {
        closeItem(Result::Cancelled, QString());
        return;
    }
    const RQObjectPtr &item = m_jobs.at(m_current).item;
    endItem(FfmpegOutput::inputReadInPart(m_log, item->statedLengths(), written, item->truncation()), FfmpegExit::Success);
}

void ExportBatch::endItem(QString error, FfmpegExit exit)
{
    const Job &job = m_jobs.at(m_current);
    if (exit == FfmpegExit::Success) {
        const QString folder = PathExtensions::deletingLastPathComponent(job.outputPath);
        if (error.isEmpty())
            error = folderGone(folder);
        if (error.isEmpty() && outputFolderWasRemoved())
            error = tr("The output folder \"%1\" was removed during the export.").arg(folder);
        if (error.isEmpty() && FileStamp::of(m_temporaryOutput).size <= 0)
            error = tr("ffmpeg wrote no output file");
        if (error.isEmpty())
            commitOutput(m_temporaryOutput, job.outputPath, job.replace, &error);
    }
    // ffmpeg names the file it was given: the user knows it by its own name.
    error.replace(m_temporaryOutput, job.outputPath);
    const bool succeeded = error.isEmpty();
    if (succeeded)
        m_temporaryOutput.clear();
    closeItem(succeeded ? Result::Succeeded : Result::Failed, error);
}

void ExportBatch::closeItem(Result::Status status, const QString &error)
{
    const TaskWrapper *task = m_task;
    deleteTemporaryFiles();
    finishItem(status, error, task->failedToStart() ? -1 : task->exitCode());
    resetAfterExport();
    ++m_current;
    startExporting();
}

void ExportBatch::finishItem(Result::Status status, const QString &error, int exitCode)
{
    const Job &job = m_jobs.at(m_current);
    Result result;
    result.inputPath = job.item->path();
    result.outputPath = job.outputPath;
    result.status = status;
    result.exitCode = exitCode;
    result.seconds = double(QDateTime::currentMSecsSinceEpoch() - m_itemStartedMs) / 1000.0;
    result.error = error;
    result.arguments = m_arguments;
    m_results << result;
    Q_EMIT itemFinished(m_current);
}

void ExportBatch::deleteTemporaryFiles()
{
    if (!m_temporaryOutput.isEmpty())
        QFile::remove(m_temporaryOutput);
    m_temporaryOutput.clear();
    if (!m_temporaryFile.isEmpty())
        QFile::remove(m_temporaryFile);
    m_temporaryFile.clear();
}

void ExportBatch::holdOutputFolder(const QString &folder)
{
    releaseOutputFolder();
    m_outputFolder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool ExportBatch::outputFolderWasRemoved() const
{
    // The folder held open keeps its identity: a removed folder has no links
    // left, also when another of its name was made since.
    struct stat info;
    return m_outputFolder >= 0 && ::fstat(m_outputFolder, &info) == 0 && info.st_nlink == 0;
}

void ExportBatch::releaseOutputFolder()
{
    if (m_outputFolder >= 0)
        ::close(m_outputFolder);
    m_outputFolder = -1;
}

void ExportBatch::resetAfterExport()
{
    m_processRunning = false;
    releaseOutputFolder();
    if (m_task) {
        // The runner may still be inside its own report: let it go afterwards.
        m_task->deleteLater();
        m_task = nullptr;
    }
}

void ExportBatch::finishBatch()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT batchFinished();
}

// ---------------------------------------------------------------------------
// Cancel and terminate

void ExportBatch::cancel()
{
    if (!m_started || m_finished || m_cancelling)
        return;
    m_cancelled = true;
    if (m_waitingForEncoders) {
        m_waitingForEncoders = false;
        FfmpegEncoders::stopAsking();
        QTimer::singleShot(0, this, [this] { finishBatch(); });
        return;
    }
    // Between two items, or while the worker thread analyses, the batch ends
    // at its next step, which is due.
    if (!m_task || !m_processRunning)
        return;
    m_cancelling = true;
    TaskWrapper *task = m_task;
    connect(task, &TaskWrapper::exited, this, [this, task] { cancelledItemExited(task); });
    task->cancelProcess();
}

void ExportBatch::cancelledItemExited(TaskWrapper *task)
{
    if (task != m_task || m_finished)
        return;
    m_cancelling = false;
    // ffmpeg is gone: nothing writes the temporary file any more.
    closeItem(Result::Cancelled, QString());
}

void ExportBatch::terminate()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_waitingForEncoders) {
        m_waitingForEncoders = false;
        FfmpegEncoders::stopAsking();
    }
    if (m_task) {
        TaskWrapper *task = m_task;
        m_task = nullptr;
        task->disconnect(this);
        task->terminateAndWait(m_killTimeout);
        task->deleteLater();
    }
    m_processRunning = false;
    releaseOutputFolder();
    deleteTemporaryFiles();
}
