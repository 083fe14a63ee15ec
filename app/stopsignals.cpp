#include "stopsignals.h"

#include "mainapplogger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The socket pair between the signal handler (writes to [0]) and the event loop (reads [1]). A
// signal handler can reach nothing but such process-wide state.
int g_pair[2] = {-1, -1};

} // namespace

const int StopSignals::handledSignals[signalCount] = {SIGTERM, SIGINT, SIGHUP};

StopSignals::StopSignals(QObject *p_parent) : QObject(p_parent)
{
    Q_ASSERT(g_pair[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) {
        qCWarning(MainAppLogger) << "Stop signals not handled: no socket pair:"
                                 << std::strerror(errno);
        g_pair[0] = g_pair[1] = -1;
        return;
    }
    // The handler must never block: a full socket drops the byte, and one pending is enough.
    ::fcntl(g_pair[0], F_SETFL, ::fcntl(g_pair[0], F_GETFL) | O_NONBLOCK);

    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &StopSignals::handle;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the event loop takes the signal over.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(handledSignals[i], &action, &m_previous[i]);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(handledSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void StopSignals::handle(int p_signal)
{
    const int savedErrno = errno;
    const char number = char(p_signal);
    const ssize_t written = ::write(g_pair[0], &number, 1);
    Q_UNUSED(written)
    errno = savedErrno;
}

void StopSignals::onReadable()
{
    char number = 0;
    if (::read(g_pair[1], &number, 1) != 1)
        return;
    const int signal = int(number);
    qCInfo(MainAppLogger, "Stop signal %d (%s) received: quitting", signal, strsignal(signal));
    emit received(signal);
    QCoreApplication::quit();
}
