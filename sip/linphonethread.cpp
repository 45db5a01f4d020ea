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
    m_process.wake();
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
    // Normal scheduling on purpose: the thread sleeps until the engine
    // writes, and an idle scheduling class would let a busy machine hold a
    // ring back for as long as it stays busy.
    readEngine();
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

int TLinphoneThread::waitLimitMs(const QDeadlineTimer &graceEnd) const
{
    // A held line ages by quiet slices; a closed output leaves only the
    // process to watch.
    int limit = m_output.holding() || m_process.outputClosed() ? TimeSliceMs : EndCheckMs;
    if (!graceEnd.isForever())
        limit = int(qMin<qint64>(limit, qMax<qint64>(0, graceEnd.remainingTime())));
    return limit;
}

void TLinphoneThread::readEngine()
{
    QDeadlineTimer graceEnd(QDeadlineTimer::Forever);
    for (;;) {
        // Also before the wait: a wake-up that came during a burst has been
        // used up by it, while its flags were set before it.
        if (m_abandon)
            return;
        const bool ready = m_process.waitForOutput(waitLimitMs(graceEnd));
        if (m_abandon)
            return;
        const QByteArray bytes = ready ? readBurst() : QByteArray();
        // A slice without output still counts for a held line.
        if (!bytes.isEmpty() || (!ready && m_output.holding()))
            ConsoleAppWork(bytes);
        if ((m_process.outputClosed() || !ready) && !m_process.running()) {
            ConsoleAppWork(m_process.readAvailable());
            ResponseTimerTimer(m_output.flush());
            WriteThreadLog(QFileInfo(m_launch.enginePath).fileName() + QStringLiteral(" ended."));
            return;
        }
        if (m_released) {
            if (graceEnd.isForever())
                graceEnd.setRemainingTime(m_graceMs);
            if (graceEnd.hasExpired()) {
                // Told to quit and still there: it will not end by itself.
                m_process.kill();
                return;
            }
        }
    }
}

QByteArray TLinphoneThread::readBurst()
{
    // The engine writes a message, its line end and its prompt in pieces
    // that follow each other closely; they are evaluated as one text, as
    // the engine meant them.
    QByteArray bytes = m_process.readAvailable();
    const QDeadlineTimer burstEnd(TimeSliceMs);
    while (!m_process.outputClosed() && !burstEnd.hasExpired()
           && m_process.waitForOutput(BurstGapMs)) {
        bytes += m_process.readAvailable();
    }
    return bytes;
}

void TLinphoneThread::ConsoleAppWork(const QByteArray &bytes)
{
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
