#pragma once

#include "core/FfmpegOutput.h"
#include "core/RQObject.h"
#include "core/TaskWrapperController.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class TaskWrapper;

// One batch export with no window: ffmpeg is run once per item, one item at
// a time, in order. Each item is written to a hidden temporary file in the
// output folder that takes the output's name only once ffmpeg has ended with
// exit status 0 and written it whole; on failure, cancel or termination the
// temporary file is deleted and whatever had the output's name stays as it
// was. Before each item the file is looked at again: when it changed since it
// was analysed it is analysed afresh, off this thread, and an item that is no
// longer a video fails, as does one that the analysis reads as holding
// neither video nor sound (an image named as a video). When something says
// that ffmpeg read an input only in part, the written file is measured off
// this thread before it takes its name (FfmpegOutput::inputReadInPart).
//
// The owner builds each item's command (commandBuilder), asks its questions
// before the batch and shows the results; it hears of the batch through the
// signals, all delivered on the thread the batch lives on.
class ExportBatch : public QObject, public TaskWrapperController
{
    Q_OBJECT

public:
    struct Job
    {
        RQObjectPtr item;
        QString outputPath;
        bool skip = false;    // an output that exists and is kept: not exported
        bool replace = false; // an output that exists and may be replaced
    };

    struct Result
    {
        enum Status { Succeeded, Failed, Cancelled, Skipped };
        QString inputPath;
        QString outputPath;
        Status status = Succeeded;
        int exitCode = 0;
        double seconds = 0.0;
        QString error; // why the item failed, in ffmpeg's words where it said
        QStringList arguments;
    };

    // One item's command: the whole argument list (the program first), which
    // writes to the output path it was given, and a file made for it (such as
    // the watermark's image) that is deleted after the item. A non-empty
    // failure fails the item before ffmpeg starts.
    struct Command
    {
        QStringList arguments;
        QString temporaryFile;
        QString failure;
    };
    using CommandBuilder = std::function<Command(const RQObjectPtr &item, const QString &outputPath)>;

    ExportBatch(const QList<Job> &jobs, CommandBuilder commandBuilder, QObject *parent = nullptr);
    // Terminates a batch that still runs, and waits for its worker thread.
    ~ExportBatch() override;

    // Asks the ffmpeg at path which encoders it has before the first item,
    // without waiting (see encoders()).
    void setEncoderQuery(const QString &ffmpegPath) { m_encoderQuery = ffmpegPath; }
    // The encoders ffmpeg named; empty when it was not asked or could not say.
    const QSet<QString> &encoders() const { return m_encoders; }

    // Starts the first item (after the encoder question, when there is one).
    void start();
    // Stops the running item (ffmpeg is asked to end, then its temporary
    // output is deleted; an analysis under way is let finish and its item
    // ends as cancelled) and ends the batch without further items;
    // batchFinished follows.
    void cancel();
    // Ends the batch at once: ffmpeg is stopped and waited for (killed when
    // it does not end within the kill timeout), the temporary files are
    // deleted; an analysis under way is dropped. No signal follows. For
    // quitting.
    void terminate();

    bool isRunning() const { return m_started && !m_finished; }
    // Whether an item's ffmpeg runs now.
    bool isProcessRunning() const { return m_processRunning; }
    qsizetype currentIndex() const { return m_current; }
    const QList<Job> &jobs() const { return m_jobs; }
    const QList<Result> &results() const { return m_results; }

    int killTimeout() const { return m_killTimeout; }
    void setKillTimeout(int msecs) { m_killTimeout = msecs; }

    // Whether anything is at the path, also a link that leads nowhere.
    static bool pathIsTaken(const QString &path);
    // A new hidden file beside outputPath for ffmpeg to write, unique and
    // ending in the output's extension (ffmpeg picks the format from it):
    // "/out/.clip(converted).part-1A2B3C4D.mov", within the folder's longest
    // name. Empty, with the reason, when it cannot be made.
    static QString makeTemporaryOutput(const QString &outputPath, QString *error);
    // Why the folder can no longer take the outputs: it no longer exists, or
    // a file has its name. Empty when it is a folder.
    static QString folderGone(const QString &folder);
    // Gives the finished temporary file the output's name. Without replace, a
    // file that has that name meanwhile is kept and the move fails.
    static bool commitOutput(const QString &temporaryPath, const QString &outputPath, bool replace, QString *error);

    // TaskWrapperController
    void processStarted() override;
    void appendOutput(const QString &output) override;
    void processFinished() override;

Q_SIGNALS:
    // An item begins (every item, also one that is skipped or fails before
    // ffmpeg starts).
    void itemStarted(qsizetype index);
    // The fraction of the running item done, as ffmpeg reports it.
    void progressChanged(double fraction);
    // An item ended; its result is the last of results().
    void itemFinished(qsizetype index);
    // Every item has ended, or the batch was cancelled. Emitted once.
    void batchFinished();
    // The item's file (changed since it was queued) or its written output
    // was handed to the worker thread to be analysed; the item goes on when
    // the result comes back through the event loop.
    void analysing(qsizetype index);

private:
    enum class FfmpegExit { Success, Failure }; // exit status 0, or any other ending

    void startExporting();
    // Begins the current item: a file that changed since it was analysed is
    // analysed afresh first (analyseItem), any other goes to exportItem.
    void workFile();
    // Runs work on the worker thread and hands what it returns to the member
    // function then on this thread, through the event loop; emits analysing.
    template<typename Work, typename Then>
    void handToWorker(Work work, Then then);
    // Analyses the item's file off this thread; itemAnalysed follows.
    void analyseItem();
    // Fails an item that is no longer a video, else takes the fresh analysis
    // as the item and exports it.
    void itemAnalysed(const RQObjectPtr &fresh);
    // Refuses an item that holds no video, else starts its ffmpeg.
    void exportItem();
    // Fails the item before ffmpeg starts.
    void refuseItem(const QString &problem);
    // Measures the written output off this thread; outputMeasured follows.
    void measureOutput();
    void outputMeasured(const StreamLengths &written);
    // Ends the item whose ffmpeg has ended, failed with error when it is not
    // empty; the output of an ffmpeg that exited with status 0 is checked
    // and, written whole, given its name.
    void endItem(QString error, FfmpegExit exit);
    // Ends the item whose ffmpeg has ended with its temporary files deleted
    // (the output's, unless it took its name), and goes on.
    void closeItem(Result::Status status, const QString &error);
    void finishItem(Result::Status status, const QString &error, int exitCode);
    void continueLater();
    void cancelledItemExited(TaskWrapper *task);
    void deleteTemporaryFiles();
    void holdOutputFolder(const QString &folder);
    bool outputFolderWasRemoved() const;
    void releaseOutputFolder();
    void resetAfterExport();
    void finishBatch();

    QList<Job> m_jobs;
    CommandBuilder m_commandBuilder;
    QString m_encoderQuery;
    QSet<QString> m_encoders;
    QList<Result> m_results;
    FfmpegOutput::Log m_log;
    TaskWrapper *m_task = nullptr;
    QString m_temporaryOutput;
    int m_outputFolder = -1; // the running item's output folder, held open
    QString m_temporaryFile;
    QStringList m_arguments;
    qint64 m_itemStartedMs = 0;
    qsizetype m_current = 0;
    int m_killTimeout = 3000;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_cancelling = false;
    bool m_processRunning = false;
    bool m_waitingForEncoders = false;
    // Analyses files and measures outputs, one at a time. Last, so that it is
    // destroyed first: it waits for the work under way, whose report to this
    // batch is then dropped with it.
    QThreadPool m_workerPool;
};
