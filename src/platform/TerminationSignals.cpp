#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> CaughtSignals{SIGTERM, SIGINT, SIGHUP};

// The write end of the socket pair; the only thing the handler touches.
volatile sig_atomic_t g_writeEnd = -1;

// What each signal did before it was caught, put back when the object goes.
std::array<struct sigaction, CaughtSignals.size()> g_previousActions{};
std::array<bool, CaughtSignals.size()> g_caught{};

void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals *TerminationSignals::install(QObject *parent)
{
    if (g_writeEnd >= 0)
        return nullptr;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    // A full socket must never block the handler.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    g_writeEnd = ends[1];

    auto *handler = new TerminationSignals(ends[0], parent);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
        // A signal the program was started ignoring (SIGHUP under nohup,
        // SIGINT in a script's background job) stays ignored.
        g_caught[i] = ::sigaction(CaughtSignals[i], nullptr, &g_previousActions[i]) == 0
                      && g_previousActions[i].sa_handler != SIG_IGN
                      && ::sigaction(CaughtSignals[i], &action, nullptr) == 0;
    }
    return handler;
}

TerminationSignals::TerminationSignals(int readEnd, QObject *parent)
    : QObject(parent)
    , m_readEnd(readEnd)
{
    m_notifier = new QSocketNotifier(qintptr(readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals()
{
    // Back to what the signals did before (by default: end the program at once).
    for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
        if (g_caught[i])
            ::sigaction(CaughtSignals[i], &g_previousActions[i], nullptr);
        g_caught[i] = false;
    }
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(m_readEnd);
}

void TerminationSignals::readSignals()
{
    unsigned char numbers[16];
    const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        Q_EMIT received(int(numbers[i]));
}
