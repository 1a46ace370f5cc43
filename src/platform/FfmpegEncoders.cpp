#include "platform/FfmpegEncoders.h"

#include "platform/ChildProcess.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <optional>
#include <utility>

namespace FfmpegEncoders {

namespace {

constexpr int EncoderListTimeoutMs = 10000;

QHash<QString, QSet<QString>> &knownEncoders()
{
    static QHash<QString, QSet<QString>> known;
    return known;
}

struct Waiter
{
    QPointer<QObject> receiver;
    std::function<void(const QSet<QString> &)> answer;
};

// The asks waiting for the answer of a running question, per executable.
QHash<QString, QList<Waiter>> &pendingAsks()
{
    static QHash<QString, QList<Waiter>> pending;
    return pending;
}

struct Question
{
    QProcess *process = nullptr;
    // The process's group: it and whatever it started (a wrapper's ffmpeg).
    ChildProcess::Group group;
};

// The questions being asked, per executable.
QHash<QString, Question> &runningQuestions()
{
    static QHash<QString, Question> running;
    return running;
}

// Ends a question's process and whatever it started, if they still run, and
// lets go of the process: at once when waiting for them to go, else once it
// has gone and been reaped.
void endQuestion(const Question &question, bool wait)
{
    QProcess *process = question.process;
    process->disconnect();
    if (wait) {
        ChildProcess::killAndWait(*process, question.group);
        delete process;
        return;
    }
    ChildProcess::kill(*process, question.group);
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    else
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

QStringList encoderListArguments()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")};
}

// ffmpeg takes a good part of a second to list its encoders, so the last
// answer is kept on disk for the executable as it is (its path, device,
// inode, size and modification time): a later run asks again only when
// the executable changed. An executable that gave no list is not kept.
QString storedListPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("ffmpeg-encoders"));
}

QString storedListKey(const QString &ffmpegPath)
{
    const FileStamp stamp = FileStamp::of(ffmpegPath);
    if (ffmpegPath.isEmpty() || !stamp.exists)
        return QString();
    return QStringLiteral("1\t%1\t%2\t%3\t%4\t%5")
        .arg(ffmpegPath)
        .arg(stamp.device)
        .arg(stamp.inode)
        .arg(stamp.size)
        .arg(stamp.modified);
}

std::optional<QSet<QString>> storedEncoders(const QString &ffmpegPath)
{
    const QString key = storedListKey(ffmpegPath);
    const QString path = storedListPath();
    if (key.isEmpty() || path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2 || lines.takeFirst() != key)
        return std::nullopt;
    return QSet<QString>(lines.begin(), lines.end());
}

void storeEncoders(const QString &ffmpegPath, const QSet<QString> &names)
{
    const QString key = storedListKey(ffmpegPath);
    const QString path = storedListPath();
    if (names.isEmpty() || key.isEmpty() || key.contains(QLatin1Char('\n')) || path.isEmpty()
        || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((key + QLatin1Char('\n') + sorted.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    file.commit();
}

} // namespace

void forgetAnswers()
{
    knownEncoders().clear();
}

QSet<QString> parseEncoderList(const QString &text)
{
    QSet<QString> names;
    bool inList = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!inList) {
            inList = trimmed.startsWith(QLatin1String("------"));
            continue;
        }
        // " A..... aac                  AAC (Advanced Audio Coding)"
        const QStringList fields = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields.at(0).size() == 6)
            names.insert(fields.at(1));
    }
    return names;
}

void askEncoders(const QString &ffmpegPath, QObject *context, const std::function<void(const QSet<QString> &)> &answer)
{
    const auto it = knownEncoders().constFind(ffmpegPath);
    if (it != knownEncoders().constEnd()) {
        answer(it.value());
        return;
    }
    if (const auto stored = storedEncoders(ffmpegPath)) {
        knownEncoders().insert(ffmpegPath, *stored);
        answer(*stored);
        return;
    }
    // One question per executable at a time: a later ask waits for the
    // answer of the one already running.
    QList<Waiter> &waiters = pendingAsks()[ffmpegPath];
    waiters.append({QPointer<QObject>(context), answer});
    if (waiters.size() > 1)
        return;

    auto *process = new QProcess;
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    runningQuestions().insert(ffmpegPath, {process, {}});
    // answered: the process ended (or could not start), as opposed to not
    // answering in time.
    const auto done = [process, timer, ffmpegPath](bool answered) {
        if (runningQuestions().value(ffmpegPath).process != process)
            return; // already given up on, or stopped
        const Question question = runningQuestions().take(ffmpegPath);
        timer->stop();
        QSet<QString> names;
        if (answered && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
            names = parseEncoderList(QString::fromUtf8(process->readAll()));
        // Only a list that was read is a list: a failure is asked again next
        // time, in this run or a later one.
        if (!names.isEmpty()) {
            storeEncoders(ffmpegPath, names);
            knownEncoders().insert(ffmpegPath, names);
        }
        endQuestion(question, false);
        const QList<Waiter> waiting = pendingAsks().take(ffmpegPath);
        for (const Waiter &waiter : waiting) {
            if (waiter.receiver)
                waiter.answer(names);
        }
    };
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    ChildProcess::endWithParentInOwnGroup(*process);
    QObject::connect(process, &QProcess::finished, process, [done] { done(true); });
    QObject::connect(process, &QProcess::errorOccurred, process, [done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(true);
    });
    QObject::connect(timer, &QTimer::timeout, process, [done] { done(false); });
    timer->start(EncoderListTimeoutMs);
    if (ffmpegPath.isEmpty()) {
        QTimer::singleShot(0, process, [done] { done(true); });
        return;
    }
    process->start(ffmpegPath, encoderListArguments());
    // Unless its start failed at once.
    const auto started = runningQuestions().find(ffmpegPath);
    if (started != runningQuestions().end() && started->process == process)
        started->group = ChildProcess::Group::of(*process);
}

void stopAsking()
{
    const QHash<QString, Question> running = std::exchange(runningQuestions(), {});
    for (auto it = running.constBegin(); it != running.constEnd(); ++it) {
        endQuestion(it.value(), true);
        pendingAsks().remove(it.key());
    }
}

} // namespace FfmpegEncoders
