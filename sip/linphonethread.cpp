#include "linphonethread.h"

#include "enginelog.h"

#include <QDeadlineTimer>
#include <QFileInfo>

TLinphoneThread::TLinphoneThread(const Launch &launch, QObject *parent)
    : QThread(parent)
    , m_launch(launch)
{ }

TLinphoneThread::~TLinphoneThread()
{
    m_released = true;
    m_abandon = true;
    wake();
    wait();
}

QString TLinphoneThread::commandLine() const
{
    return m_launch.enginePath + (m_launch.video ? QStringLiteral(" -V") : QString())
        + QStringLiteral(" -d 0 -c ") + m_launch.configPath;
}

void TLinphoneThread::WriteToInputPipe(const QString &text, const QString &logText)
{
    const QString shown = logText.isEmpty() ? EngineLog::commandLogText(text) : logText;
    if (!m_process.write(text.toUtf8() + "\r\n")) {
        WriteThreadLog(QStringLiteral("ERROR: command not sent to the engine: ") + shown);
        return;
    }
    WriteThreadLog(EngineLog::commandLine(shown));
}

bool TLinphoneThread::probe()
{
    return m_process.write("\r\n");
}

void TLinphoneThread::release(int graceMs)
{
    m_graceMs = graceMs;
    m_released = true;
    wake();
}

void TLinphoneThread::wake()
{
    m_wake.release();
}

void TLinphoneThread::WriteThreadLog(const QString &text)
{
    if (!m_released)
        emit LogEvent(text);
}

void TLinphoneThread::run()
{
    if (!m_process.pipesOpen())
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
    QStringList arguments;
    if (m_launch.video)
        arguments.append(QStringLiteral("-V"));
    arguments.append(
        {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-c"), m_launch.configPath});
    if (!m_process.start(m_launch.enginePath, arguments)) {
        WriteThreadLog(QStringLiteral("ERROR: exception could not start ")
                       + QFileInfo(m_launch.enginePath).fileName());
        return false;
    }
    m_started = true;
    return true;
}

bool TLinphoneThread::engineEnded(int timeoutMs)
{
    // Sleep one slice, or less when asked to stop; the wake-ups that came
    // meanwhile are all answered by this one.
    if (m_wake.tryAcquire(1, timeoutMs))
        m_wake.tryAcquire(m_wake.available());
    return !m_process.running();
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
                m_process.kill();
                return;
            }
        }
    }
}

void TLinphoneThread::ConsoleAppWork()
{
    ResponseTimerTimer(m_output.tick(m_process.readAvailable()));
}

void TLinphoneThread::ResponseTimerTimer(const QString &text)
{
    if (text.isEmpty() || m_released)
        return;
    if (const auto line = EngineLog::outputLine(text))
        WriteThreadLog(*line);
    emit OnResponseEvent(this, text);
}
