#include "platform/FfmpegEncoders.h"

#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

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

QStringList encoderListArguments()
{
    return {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")};
}

} // namespace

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

QSet<QString> encodersOf(const QString &ffmpegPath)
{
    QHash<QString, QSet<QString>> &known = knownEncoders();
    const auto it = known.constFind(ffmpegPath);
    if (it != known.constEnd())
        return it.value();

    QSet<QString> names;
    if (!ffmpegPath.isEmpty()) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(ffmpegPath, encoderListArguments());
        if (process.waitForFinished(EncoderListTimeoutMs) && process.exitStatus() == QProcess::NormalExit)
            names = parseEncoderList(QString::fromUtf8(process.readAll()));
        else
            process.kill();
    }
    known.insert(ffmpegPath, names);
    return names;
}

void askEncoders(const QString &ffmpegPath, QObject *context, const std::function<void(const QSet<QString> &)> &answer)
{
    const auto it = knownEncoders().constFind(ffmpegPath);
    if (it != knownEncoders().constEnd()) {
        answer(it.value());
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
    const auto done = [process, timer, ffmpegPath](bool answered) {
        if (!timer->isActive() && answered)
            return; // already given up on
        timer->stop();
        QSet<QString> names;
        if (answered && process->exitStatus() == QProcess::NormalExit)
            names = parseEncoderList(QString::fromUtf8(process->readAll()));
        if (answered)
            knownEncoders().insert(ffmpegPath, names);
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            process->kill();
        // A killed process is reaped once it has gone; then let go of it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
        const QList<Waiter> waiting = pendingAsks().take(ffmpegPath);
        for (const Waiter &waiter : waiting) {
            if (waiter.receiver)
                waiter.answer(names);
        }
    };
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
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
}

} // namespace FfmpegEncoders
