/*
 * Exercises TaskWrapper, which starts a command line and reports to a TaskWrapperController that
 * it started, each piece of output, and that it finished; it also emits exited when the run is
 * over. A Recorder acts as the controller and keeps every report in order. Each test can then
 * check the sequence, the text and the exit state once the event loop has delivered them through
 * QTRY waits. Scripts run via /bin/sh -c produce exact writes, pauses, exit codes and signals. The
 * later tests cover cancelling and terminating: there the controller must hear no end at all,
 * exited still fires once, and processes the child started must be gone.
 */
#include "common/GuiTestMain.h"
#include "common/TestFiles.h"

#include "core/TaskWrapper.h"
#include "core/TaskWrapperController.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <csignal>
#include <sys/types.h>

namespace {

// Records the runner's reports in order.
class Recorder : public TaskWrapperController
{
public:
    // One tag per report, "started", "output" or "finished", in arrival order, so tests can see
    // that nothing comes before the start or after the end.
    QStringList events;
    // The output pieces exactly as delivered, one entry per appendOutput call; some tests compare
    // this split, not just the joined text.
    QStringList outputs;
    // Counts processFinished calls; the cancel and terminate tests expect 0, every other run
    // exactly 1.
    int finished = 0;

    void processStarted() override { events << QStringLiteral("started"); }
    void appendOutput(const QString &output) override
    {
        events << QStringLiteral("output");
        outputs << output;
    }
    void processFinished() override
    {
        events << QStringLiteral("finished");
        ++finished;
    }
    // Concatenates the pieces without separators, so pieces "a\n" and "b\n" give "a\nb\n" however
    // the output was split.
    QString joined() const { return outputs.join(QString()); }
};

// Builds the argument list TaskWrapper takes: the first entry is the program, the rest its
// arguments.
QStringList shell(const QString &script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
}

} // namespace

// The process runner: reports, output pieces, exit status, start failures
// and cancelling.
class TestExportProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsInOrder()
    {
        Recorder recorder;
        // The script writes a to stdout, b to stderr, then c to stdout, so the joined text shows
        // whether both streams are merged in write order.
        TaskWrapper task(&recorder, shell(QStringLiteral("printf 'a\\n'; printf 'b\\n' >&2; printf 'c\\n'")));
        task.startProcess();
        // processStarted comes inside startProcess, nothing else does.
        QCOMPARE(recorder.events, QStringList{"started"});
        // QTRY_COMPARE spins the event loop until the count is 1 or the default timeout passes;
        // output and the end arrive only through the loop.
        QTRY_COMPARE(recorder.finished, 1);
        QCOMPARE(recorder.events.first(), QStringLiteral("started"));
        QCOMPARE(recorder.events.last(), QStringLiteral("finished"));
        // Standard error joins standard output in the order written.
        QCOMPARE(recorder.joined(), QStringLiteral("a\nb\nc\n"));
        // No empty string is ever passed to appendOutput.
        QVERIFY(!recorder.outputs.contains(QString()));
        QVERIFY(task.succeeded());
        QVERIFY(task.hasExited());
    }

    void programWithoutArguments()
    {
        Recorder recorder;
        // A one-entry list: the program alone, with no arguments, must still start and succeed.
        TaskWrapper task(&recorder, {QStringLiteral("/bin/true")});
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        QVERIFY(task.succeeded());
    }

    void standardInputIsEmpty()
    {
        Recorder recorder;
        // cat reads stdin until end of file, so if stdin stayed open with no writer the run would
        // never finish; "end\n" shows that stdin reads as empty.
        TaskWrapper task(&recorder, shell(QStringLiteral("cat; echo end")));
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        QCOMPARE(recorder.joined(), QStringLiteral("end\n"));
    }

    void piecesFollowTheWrites()
    {
        Recorder recorder;
        // Two progress lines, each ended by "\r", then a line cut between two writes.
        TaskWrapper task(&recorder, shell(QStringLiteral(
            "printf 'frame=1 time=00:00:01.00 bitrate=1\\rframe=2 time=00:00:02.00 bitrate=1\\r' >&2;"
            "sleep 0.2; printf 'time=00:0' >&2; sleep 0.2; printf '0:03.00 bitrate=1\\r' >&2")));
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        // Within one read the text is split after each "\r", giving two pieces for the first
        // write, while the unfinished "time=00:0" is delivered at once instead of held until its
        // line ends.
        QCOMPARE(recorder.outputs,
                 (QStringList{"frame=1 time=00:00:01.00 bitrate=1\r", "frame=2 time=00:00:02.00 bitrate=1\r",
                              "time=00:0", "0:03.00 bitrate=1\r"}));
    }

    void utf8CutBetweenReads()
    {
        Recorder recorder;
        // The two octal bytes form one UTF-8 character (the expected string decodes them together)
        // and are written 0.2 s apart; decoding each read on its own would break it.
        TaskWrapper task(&recorder, shell(QStringLiteral("printf '\\303'; sleep 0.2; printf '\\251t\\n'")));
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        QCOMPARE(recorder.joined(), QString::fromUtf8("\xc3\xa9t\n"));
    }

    void lastWordsArriveBeforeTheEnd()
    {
        Recorder recorder;
        // The message goes to stderr just before exit 1; the text is checked right after finished
        // without further waiting, so it must arrive before processFinished.
        TaskWrapper task(&recorder, shell(QStringLiteral("printf 'x: Invalid data found\\n' >&2; exit 1")));
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        QCOMPARE(recorder.joined(), QStringLiteral("x: Invalid data found\n"));
        QVERIFY(!task.succeeded());
        // A nonzero exit code under NormalExit still counts as failure.
        QCOMPARE(task.exitCode(), 1);
        QCOMPARE(task.exitStatus(), QProcess::NormalExit);
    }

    void killedIsAFailure()
    {
        Recorder recorder;
        // The shell sends SIGKILL to its own pid ($$), so there is no normal exit and the status
        // is CrashExit.
        TaskWrapper task(&recorder, shell(QStringLiteral("kill -9 $$")));
        task.startProcess();
        QTRY_COMPARE(recorder.finished, 1);
        QVERIFY(!task.succeeded());
        QCOMPARE(task.exitStatus(), QProcess::CrashExit);
    }

    void failedStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Three ways to fail before anything runs: a path that does not exist, a file without
        // execute permission, and no program at all.
        QTest::newRow("missing program") << QStringList{"/nonexistent/ffmpeg", "-y"};
        QTest::newRow("not executable") << QStringList{"/etc/hostname"};
        QTest::newRow("empty list") << QStringList{};
    }

    void failedStart()
    {
        QFETCH(QStringList, arguments);
        Recorder recorder;
        TaskWrapper task(&recorder, arguments);
        QSignalSpy exited(&task, &TaskWrapper::exited);
        task.startProcess();
        // The end is never reported from inside startProcess.
        QCOMPARE(recorder.events, QStringList{"started"});
        // The failure reaches the controller later, through the event loop, as one processFinished
        // after the started report.
        QTRY_COMPARE(recorder.finished, 1);
        QCOMPARE(exited.count(), 1);
        QVERIFY(task.failedToStart());
        QVERIFY(!task.succeeded());
        // A failed start carries a non-empty message.
        QVERIFY(!task.errorString().isEmpty());
        // Exactly one end, even with time to spare.
        QTest::qWait(50);
        QCOMPARE(recorder.finished, 1);
    }

    void cancelStopsReporting()
    {
        Recorder recorder;
        // The first line is the shell's pid, so the test can check afterwards that the process
        // itself is gone; the loop then prints tick every 0.05 s.
        TaskWrapper task(&recorder, shell(QStringLiteral("echo $$; while :; do echo tick; sleep 0.05; done")));
        QSignalSpy exited(&task, &TaskWrapper::exited);
        task.startProcess();
        // Waits for the pid line plus at least one tick, so the process is surely running and
        // reporting.
        QTRY_VERIFY(recorder.outputs.size() >= 2);
        const qint64 pid = recorder.outputs.first().trimmed().toLongLong();
        QVERIFY(TestFiles::processExists(pid));
        const qsizetype seen = recorder.outputs.size();
        // cancelProcess does not wait; the exited signal marks the end.
        task.cancelProcess();
        QTRY_COMPARE(exited.count(), 1);
        QVERIFY(!task.isRunning());
        QVERIFY(!TestFiles::processExists(pid));
        // Cancelling suppresses processFinished and any later output: the output count stays where
        // it was before the cancel, though ticks were still being written.
        QCOMPARE(recorder.finished, 0);
        QCOMPARE(recorder.outputs.size(), seen);
    }

    void cancelKillsAStubbornChild()
    {
        Recorder recorder;
        // trap '' TERM makes the shell ignore SIGTERM, so only the kill after the 200 ms timeout
        // can end it.
        TaskWrapper task(&recorder, shell(QStringLiteral("trap '' TERM; echo ready; while :; do sleep 0.05; done")));
        task.setKillTimeout(200);
        QSignalSpy exited(&task, &TaskWrapper::exited);
        task.startProcess();
        // "ready" shows the trap is in place before the cancel is sent.
        QTRY_COMPARE(recorder.joined(), QStringLiteral("ready\n"));
        task.cancelProcess();
        QTRY_COMPARE(exited.count(), 1);
        QCOMPARE(recorder.finished, 0);
    }

    void terminateAndWaitForQuitting()
    {
        Recorder recorder;
        TaskWrapper task(&recorder, shell(QStringLiteral("trap '' TERM; echo $$; while :; do sleep 0.05; done")));
        task.startProcess();
        QTRY_VERIFY(!recorder.outputs.isEmpty());
        const qint64 pid = recorder.outputs.first().trimmed().toLongLong();
        // The checks right after this call expect the process gone already, so terminateAndWait
        // blocks, killing after 200 ms what ignored SIGTERM.
        task.terminateAndWait(200);
        QVERIFY(!task.isRunning());
        QVERIFY(!TestFiles::processExists(pid));
        // Terminating, like cancelling, reports no end to the controller.
        QCOMPARE(recorder.finished, 0);
    }

    // A wrapper that runs the real program as its child (not by exec): what
    // the child started is ended with it, cancelled, terminated or left
    // behind when the child ended by itself, and the end is reported only
    // once it is gone. What ignores SIGTERM is killed after the kill timeout.
    void groupEndsBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("script"); // prints the pid of what it started first
        // The trailing exit $? gives the outer shell a command after the child, so it stays the
        // child's parent instead of becoming it; the inner sh prints its own pid.
        const QString wrapped = QStringLiteral("sh -c 'echo $$; while :; do sleep 0.05; done'; exit $?");
        const QString wrappedStubborn = QStringLiteral("sh -c 'trap \"\" TERM; echo $$; while :; do sleep 0.05; done'; exit $?");
        // The disposition is set before the child starts, so that no SIGTERM
        // can come first; the child inherits it.
        const QString leftBehind = QStringLiteral("sh -c 'while :; do sleep 0.05; done' & echo $!");
        const QString leftBehindStubborn = QStringLiteral("trap '' TERM; sh -c 'while :; do sleep 0.05; done' & echo $!");
        QTest::newRow("cancelled") << "cancel" << wrapped;
        QTest::newRow("cancelled, the child ignores SIGTERM") << "cancel" << wrappedStubborn;
        QTest::newRow("terminated") << "terminate" << wrapped;
        QTest::newRow("terminated, the child ignores SIGTERM") << "terminate" << wrappedStubborn;
        // In the left-behind rows the outer shell prints the background child's pid and exits 0 by
        // itself, so success is reported, but only after that child has been ended.
        QTest::newRow("left behind") << "none" << leftBehind;
        QTest::newRow("left behind, ignoring SIGTERM") << "none" << leftBehindStubborn;
    }

    void groupEndsBeforeTheEnd()
    {
        QFETCH(QString, ending);
        QFETCH(QString, script);
        Recorder recorder;
        TaskWrapper task(&recorder, shell(script));
        task.setKillTimeout(300);
        qint64 pid = 0;
        bool goneAtTheEnd = false;
        // Nothing left running when the row fails.
        const auto cleanup = qScopeGuard([&pid] {
            if (TestFiles::processExists(pid))
                ::kill(pid_t(pid), SIGKILL);
        });
        QSignalSpy exited(&task, &TaskWrapper::exited);
        // Runs at the moment exited fires and records whether the first printed pid has already
        // vanished, which is what the cancel and left-behind rows verify.
        connect(&task, &TaskWrapper::exited, this, [&] {
            // value(0) gives an empty string when nothing was printed; that parses to 0 and fails
            // the pid > 0 check.
            pid = recorder.outputs.value(0).trimmed().toLongLong();
            goneAtTheEnd = pid > 0 && !TestFiles::processExists(pid);
        });
        task.startProcess();
        if (ending == QLatin1String("none")) {
            QTRY_COMPARE(recorder.finished, 1);
            QVERIFY(task.succeeded());
        } else {
            QTRY_VERIFY(!recorder.outputs.isEmpty());
            pid = recorder.outputs.first().trimmed().toLongLong();
            QVERIFY(TestFiles::processExists(pid));
            if (ending == QLatin1String("cancel")) {
                task.cancelProcess();
                QTRY_COMPARE(exited.count(), 1);
            } else {
                task.terminateAndWait(300);
                // terminateAndWait is synchronous, so the check is made right after it and
                // overrides whatever the exited handler set.
                goneAtTheEnd = !TestFiles::processExists(pid);
            }
            QCOMPARE(recorder.finished, 0);
        }
        // Prints the pid on failure.
        QVERIFY2(goneAtTheEnd, qPrintable(QString::number(pid)));
        QVERIFY(!task.isRunning());
    }

    // Cancelling and terminating ask first (SIGTERM, so that ffmpeg can close
    // its files) and kill only what does not end by itself in time: the
    // child's handler for SIGTERM runs, also under a wrapper. The child
    // writes nothing after "ready": once the wrapper is gone, the pipe is
    // closed, and a write (the shell telling that sleep was terminated) would
    // end it with SIGPIPE.
    void askedToEndBeforeKilled_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("cancelled, wrapped") << "cancel" << true;
        QTest::newRow("terminated") << "terminate" << false;
        QTest::newRow("terminated, wrapped") << "terminate" << true;
    }

    void askedToEndBeforeKilled()
    {
        QFETCH(QString, ending);
        QFETCH(bool, wrapped);
        // The temporary directory holds the child script and the marker file its TERM handler
        // writes.
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("asked"));
        const QString child = dir.filePath(QStringLiteral("child.sh"));
        // The handler writes the marker and exits 0; after "ready" the child sends all output to
        // /dev/null, so no later write can hit a closed pipe.
        QVERIFY(TestFiles::write(child, QStringLiteral("trap 'echo asked > \"%1\"; exit 0' TERM\n"
                                                       "echo ready\n"
                                                       "exec >/dev/null 2>&1\n"
                                                       "while :; do sleep 0.05; done\n")
                                            .arg(marker)
                                            .toUtf8()));
        Recorder recorder;
        // Unwrapped, exec turns the shell into the child script itself; wrapped, the outer shell
        // stays as its parent and must pass SIGTERM on.
        const QString script = wrapped ? QStringLiteral("sh '%1'; exit $?") : QStringLiteral("exec sh '%1'");
        TaskWrapper task(&recorder, shell(script.arg(child)));
        // A 3 s kill timeout leaves the handler time to run, so a missing marker means SIGTERM
        // never reached the child.
        task.setKillTimeout(3000);
        QSignalSpy exited(&task, &TaskWrapper::exited);
        task.startProcess();
        QTRY_COMPARE(recorder.joined(), QStringLiteral("ready\n"));
        if (ending == QLatin1String("cancel")) {
            task.cancelProcess();
            // A 30 s limit in place of the default, since the child may take up to the kill
            // timeout to end.
            QTRY_COMPARE_WITH_TIMEOUT(exited.count(), 1, 30000);
        } else {
            task.terminateAndWait(3000);
        }
        QVERIFY(!task.isRunning());
        // The marker proves the child got SIGTERM and handled it, rather than being killed
        // outright.
        QVERIFY(QFileInfo::exists(marker));
    }

    void cancelBeforeTheStartFailureArrives()
    {
        Recorder recorder;
        TaskWrapper task(&recorder, {QStringLiteral("/nonexistent/ffmpeg")});
        QSignalSpy exited(&task, &TaskWrapper::exited);
        task.startProcess();
        // Cancels while the failure to start is still waiting to be reported through the event
        // loop.
        task.cancelProcess();
        QTRY_COMPARE(exited.count(), 1);
        // Waits 20 ms more to catch a late second exited or a delayed finished report.
        QTest::qWait(20);
        QCOMPARE(recorder.finished, 0);
        QCOMPARE(exited.count(), 1);
    }
};

// The moc include must follow, since the Q_OBJECT class is defined in this .cpp file.
RQ_GUI_TEST_MAIN(TestExportProcess)
#include "tst_exportprocess.moc"
