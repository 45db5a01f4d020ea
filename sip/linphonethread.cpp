#include "linphonethread.h"

#include "enginelog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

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

// Writes a line in one write: up to the pipe's atomic size it goes whole or
// not at all, so lines written from different threads never mix. A pipe
// whose reader has gone would raise SIGPIPE and end the program; the signal
// is blocked for this thread during the write and a pending one is taken
// back, so the write just fails.
bool writeAll(int fd, const QByteArray &data)
{
    if (data.size() > PIPE_BUF)
        return false;
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qsizetype written = 0;
    bool broken = false;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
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

} // namespace

TLinphoneThread::TLinphoneThread(const Launch &launch, QObject *parent)
    : QThread(parent)
    , m_launch(launch)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    m_pipesOk = ::pipe2(in, O_CLOEXEC) == 0;
    if (m_pipesOk) {
        m_inRead = in[0];
        m_inWrite = in[1];
        // An engine that stops reading must never hold up the caller (the
        // user-interface thread): a full pipe refuses the command instead.
        ::fcntl(m_inWrite, F_SETFL, ::fcntl(m_inWrite, F_GETFL) | O_NONBLOCK);
    }
    if (m_pipesOk && ::pipe2(out, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_outRead = out[0];
        m_outWrite = out[1];
        // Only the reading end is non-blocking; the engine writes normally.
        ::fcntl(m_outWrite, F_SETFL, ::fcntl(m_outWrite, F_GETFL) & ~O_NONBLOCK);
    } else {
        m_pipesOk = false;
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TLinphoneThread::~TLinphoneThread()
{
    m_released = true;
    m_abandon = true;
    wake();
    wait();
    closeFd(m_inRead);
    closeFd(m_inWrite);
    closeFd(m_outRead);
    closeFd(m_outWrite);
    closeFd(m_wakeFd);
}

QString TLinphoneThread::commandLine() const
{
    return m_launch.enginePath + (m_launch.video ? QStringLiteral(" -V") : QString())
        + QStringLiteral(" -d 0 -c ") + m_launch.configPath;
}

void TLinphoneThread::WriteToInputPipe(const QString &text, const QString &logText)
{
    const QString shown = logText.isEmpty() ? EngineLog::commandLogText(text) : logText;
    if (m_inWrite < 0 || !writeAll(m_inWrite, text.toUtf8() + "\r\n")) {
        WriteThreadLog(QStringLiteral("ERROR: command not sent to the engine: ") + shown);
        return;
    }
    WriteThreadLog(EngineLog::commandLine(shown));
}

void TLinphoneThread::release(int graceMs)
{
    m_graceMs = graceMs;
    m_released = true;
    wake();
}

void TLinphoneThread::wake()
{
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void TLinphoneThread::WriteThreadLog(const QString &text)
{
    if (!m_released)
        emit LogEvent(text);
}

void TLinphoneThread::run()
{
    if (!m_pipesOk)
        WriteThreadLog(
            QStringLiteral("ERROR: exception TLinphoneThread.Create out pipe and stream "));
    // The engine's first input is an empty line.
    WriteToInputPipe(QString());
    if (!startEngine())
        return;
    // The engine thread only moves bytes; it yields to everything else. Set
    // after the start, as a child would inherit the idle scheduling.
    setPriority(QThread::IdlePriority);
    pollEngine();
}

bool TLinphoneThread::startEngine()
{
    WriteThreadLog(QStringLiteral("starting: ") + commandLine());
    if (!m_pipesOk || m_launch.enginePath.isEmpty()) {
        WriteThreadLog(QStringLiteral("ERROR: exception could not start ")
                       + QFileInfo(m_launch.enginePath).fileName());
        return false;
    }
    QList<QByteArray> arguments {QFile::encodeName(m_launch.enginePath)};
    if (m_launch.video)
        arguments.append("-V");
    arguments.append({"-d", "0", "-c", QFile::encodeName(m_launch.configPath)});
    QList<char *> argv;
    for (QByteArray &argument : arguments)
        argv.append(argument.data());
    argv.append(nullptr);

    // Standard input and output on the pipes; standard error and the
    // working folder are the program's own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, m_inRead, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_outWrite, STDOUT_FILENO);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The engine holds its ends now; ours would keep the pipes open after
    // it ends.
    closeFd(m_inRead);
    closeFd(m_outWrite);
    if (error != 0) {
        WriteThreadLog(QStringLiteral("ERROR: exception could not start ")
                       + QFileInfo(m_launch.enginePath).fileName());
        return false;
    }
    m_pid = pid;
    return true;
}

bool TLinphoneThread::engineEnded(int timeoutMs)
{
    // Sleep one slice, or less when asked to stop.
    if (m_wakeFd >= 0) {
        pollfd wakeUp {m_wakeFd, POLLIN, 0};
        if (::poll(&wakeUp, 1, timeoutMs) > 0) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        }
    } else {
        QThread::msleep(timeoutMs);
    }
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    return done == m_pid || (done < 0 && errno == ECHILD);
}

void TLinphoneThread::pollEngine()
{
    QDeadlineTimer graceEnd(QDeadlineTimer::Forever);
    bool graceStarted = false;
    for (;;) {
        const bool ended = engineEnded(TimeSliceMs);
        if (m_abandon)
            return;
        ConsoleAppWork();
        if (ended) {
            ResponseTimerTimer(m_output.flush());
            WriteThreadLog(QFileInfo(m_launch.enginePath).fileName() + QStringLiteral(" ended."));
            return;
        }
        if (m_released) {
            if (!graceStarted) {
                graceStarted = true;
                graceEnd.setRemainingTime(m_graceMs);
            }
            if (graceEnd.hasExpired()) {
                // Told to quit and still there: it will not end by itself.
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                return;
            }
        }
    }
}

void TLinphoneThread::ConsoleAppWork()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_outRead, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: nothing more now; 0: the engine closed its output
    }
    ResponseTimerTimer(m_output.tick(bytes));
}

void TLinphoneThread::ResponseTimerTimer(const QString &text)
{
    if (text.isEmpty() || m_released)
        return;
    if (const auto line = EngineLog::outputLine(text))
        WriteThreadLog(*line);
    emit OnResponseEvent(this, text);
}
