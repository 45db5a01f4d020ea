#include "childprocess.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct ChildProcess::Pipes
{
    // The child's input: this program writes (from any thread), the child
    // reads.
    int inRead = -1;
    int inWrite = -1;
    // The child's output: the child writes, this program reads.
    int outRead = -1;
    int outWrite = -1;
    bool outClosed = false;
    // Wakes the thread that waits for the child's output.
    int wake = -1;
    bool open = false;
    pid_t pid = -1;
    bool ended = false;
};

ChildProcess::ChildProcess()
    : d(std::make_unique<Pipes>())
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    d->open = ::pipe2(in, O_CLOEXEC) == 0;
    if (d->open) {
        d->inRead = in[0];
        d->inWrite = in[1];
        // A child that stops reading must never hold up the writer (the
        // user-interface thread): a full pipe refuses the write instead.
        ::fcntl(d->inWrite, F_SETFL, ::fcntl(d->inWrite, F_GETFL) | O_NONBLOCK);
    }
    if (d->open && ::pipe2(out, O_CLOEXEC | O_NONBLOCK) == 0) {
        d->outRead = out[0];
        d->outWrite = out[1];
        // Only our reading end is non-blocking; the child writes normally.
        ::fcntl(d->outWrite, F_SETFL, ::fcntl(d->outWrite, F_GETFL) & ~O_NONBLOCK);
    } else {
        d->open = false;
    }
    d->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d->open = d->open && d->wake >= 0;
}

ChildProcess::~ChildProcess()
{
    closeFd(d->inRead);
    closeFd(d->inWrite);
    closeFd(d->outRead);
    closeFd(d->outWrite);
    closeFd(d->wake);
}

bool ChildProcess::pipesOpen() const
{
    return d->open;
}

bool ChildProcess::start(const QString &program, const QStringList &arguments)
{
    if (!d->open || d->pid > 0 || program.isEmpty())
        return false;
    QList<QByteArray> encoded {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.append(QFile::encodeName(argument));
    QList<char *> argv;
    for (QByteArray &argument : encoded)
        argv.append(argument.data());
    argv.append(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, d->inRead, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, d->outWrite, STDOUT_FILENO);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its ends now; ours would keep the pipes open after it
    // ends. Without a child they are of no use either.
    closeFd(d->inRead);
    closeFd(d->outWrite);
    if (error != 0)
        return false;
    d->pid = pid;
    return true;
}

bool ChildProcess::write(const QByteArray &data)
{
    if (d->inWrite < 0 || data.size() > PIPE_BUF)
        return false;
    // A pipe whose reader has gone raises SIGPIPE, which would end the
    // program; the signal is blocked for this thread during the write and a
    // pending one is taken back, so the write just fails.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qsizetype written = 0;
    bool broken = false;
    while (written < data.size()) {
        const ssize_t n
            = ::write(d->inWrite, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            broken = errno == EPIPE;
            break;
        }
        written += n;
    }
    if (broken) {
        const timespec zero {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written == data.size();
}

QByteArray ChildProcess::readAvailable()
{
    QByteArray bytes;
    if (d->outRead < 0)
        return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(d->outRead, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            d->outClosed = true;
        break; // EAGAIN: nothing more now; 0: the child closed its output
    }
    return bytes;
}

bool ChildProcess::waitForOutput(int timeoutMs)
{
    pollfd fds[2] = {{d->wake, POLLIN, 0}, {d->outClosed ? -1 : d->outRead, POLLIN, 0}};
    int ready = -1;
    do {
        ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    if (fds[0].revents & POLLIN) {
        eventfd_t count = 0;
        ::eventfd_read(d->wake, &count);
    }
    // A closed output (POLLHUP) is ready too: the read finds its end.
    return fds[1].revents != 0;
}

void ChildProcess::wake()
{
    if (d->wake >= 0)
        ::eventfd_write(d->wake, 1);
}

bool ChildProcess::outputClosed() const
{
    return d->outClosed;
}

bool ChildProcess::running()
{
    if (d->pid <= 0 || d->ended)
        return false;
    int status = 0;
    const pid_t done = ::waitpid(d->pid, &status, WNOHANG);
    d->ended = done == d->pid || (done < 0 && errno == ECHILD);
    return !d->ended;
}

void ChildProcess::kill()
{
    if (d->pid <= 0 || d->ended)
        return;
    ::kill(d->pid, SIGKILL);
    ::waitpid(d->pid, nullptr, 0);
    d->ended = true;
}
