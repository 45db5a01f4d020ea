/*
 * Installs one handler for SIGTERM, SIGINT and SIGHUP that writes the signal number as a byte into
 * a non-blocking pipe; a QSocketNotifier on the read end calls readPipe(), which re-emits each
 * byte as received(). The pipe and counter are globals because the handler cannot reach the
 * object.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::array Handled {SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: plain descriptors and a lock-free counter.
int pipeFds[2] = {-1, -1};
std::atomic<int> pending {0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int number)
{
    // pending is never lowered while the object lives, so any second signal takes the default
    // action.
    if (pending.fetch_add(1) > 0) {
        // Asked before and still here: end now, the default way.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // A pipe already made means another object owns the handlers; this one stays uninstalled.
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Handled)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Defaults come back before the pipe closes, so no handler writes to a closed descriptor.
    for (const int number : Handled)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
    pending = 0;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit received(byte);
}
