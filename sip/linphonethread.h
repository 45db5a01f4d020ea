// The engine thread: runs the console SIP engine as a child process with its
// standard input and output on pipes, sleeps until the engine writes and
// hands what it wrote over for evaluation at once. A ring reaches the
// program as soon as the engine reports it, and an idle engine costs no
// wake-ups.
//
// Everything it reports leaves through its two signals, which the engine
// control receives queued on its own thread, in the order they were raised.
#pragma once

#include "engineoutput.h"
#include "platform/childprocess.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

class TLinphoneThread : public QThread
{
    Q_OBJECT
public:
    struct Launch
    {
        QString enginePath;
        QString configPath;
        bool video = false; // -V: the engine shows video over SIP
    };

    explicit TLinphoneThread(const Launch &launch, QObject *parent = nullptr);
    // Stops reading and joins the thread at once; an engine still running is
    // left to end by itself (it has been told to quit).
    ~TLinphoneThread() override;

    // Writes text and a line end to the engine's input in one write; safe
    // from any thread. The log shows logText in place of the command when it
    // is given, else the command (a register command without its password).
    void WriteToInputPipe(const QString &text, const QString &logText = QString());
    // Writes an empty line, which the engine answers with its prompt; not
    // logged (the engine watch sends one every second).
    bool probe();
    // The engine process was started (whether or not it still runs).
    bool engineStarted() const { return m_started; }

    // The control has gone: from now on nothing is reported. The thread goes
    // on draining the engine's output until the engine ends, and ends it
    // itself when it has not done so within graceMs.
    void release(int graceMs = 5000);

    // A line the engine has begun and not ended is handed over after this
    // many quiet slices of this length (see EngineOutputAssembler).
    static constexpr int TimeSliceMs = 200;
    // Without output, whether the engine still runs is looked at this often:
    // its end normally shows as the end of its output at once, but a child
    // of the engine that kept the output open would hide it.
    static constexpr int EndCheckMs = 2000;
    // Output that follows the last piece within this time belongs to the
    // same text (a message and the prompt after it).
    static constexpr int BurstGapMs = 10;

signals:
    void OnResponseEvent(QObject *sender, const QString &text);
    void LogEvent(const QString &text);

protected:
    void run() override; // Execute

private:
    // The engine's command line as it is logged.
    QString commandLine() const;
    bool startEngine();
    void readEngine();
    QByteArray readBurst();
    int waitLimitMs(const QDeadlineTimer &graceEnd) const;
    void ConsoleAppWork(const QByteArray &bytes);
    void ResponseTimerTimer(const QString &text);
    void WriteThreadLog(const QString &text);
    void wake();

    const Launch m_launch;
    // The engine's input and output. Its pipes are open from construction
    // to destruction, so any thread may write a command at any time.
    ChildProcess m_process;
    EngineOutputAssembler m_output;
    std::atomic<bool> m_released {false};
    std::atomic<bool> m_abandon {false};
    std::atomic<int> m_graceMs {0};
    std::atomic<bool> m_started {false};
};
