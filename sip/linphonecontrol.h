// The SIP engine control: owns the console SIP engine for the life of the
// program. It removes engines an earlier run left behind, starts the engine
// thread 700 ms after its creation, passes commands to the engine (spacing
// those of a sequence, see EngineCommandQueue) and turns the engine's output
// into the signals below and into log lines.
//
// The engine thread's reports reach the control queued, in the order they
// were raised; the control evaluates them and emits its signals on its own
// (the user-interface) thread, so receivers there run in that order too.
//
// The engine is watched (EngineWatch): one that ends by itself or stops
// answering is ended, reported with OnEngineLost and replaced by a new one
// with the same configuration after a pause that grows while engines keep
// failing. Commands waiting for their turn are dropped then, and none is
// sent while the engine does not answer: it would run them late.
#pragma once

#include "enginecommands.h"
#include "enginewatch.h"
#include "model/backoff.h"
#include "model/global.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;
class EngineCommandQueue;
class TLinphoneThread;

class TLinphoneControl : public QObject
{
    Q_OBJECT
public:
    struct Launch
    {
        QString enginePath; // empty: bin/linphonec beside the program
        QString configPath; // the engine's linphonerc
        bool video = false; // video over SIP (any NAT case but the local network)
    };
    using LogHandler = std::function<void(const QString &)>;

    // The log handler receives every log line from the start, the removal of
    // stale engines included; it is connected with logContext as its
    // receiver, so disconnecting that object detaches it as well.
    TLinphoneControl(const Launch &launch, QObject *logContext, const LogHandler &logHandler,
                     QObject *parent = nullptr);
    // The same with bounds of one's own for the engine watch.
    TLinphoneControl(const Launch &launch, QObject *logContext, const LogHandler &logHandler,
                     const EngineWatch::Bounds &watchBounds, QObject *parent = nullptr);
    // Sends what still waits for its turn, then "quit", and returns at once;
    // the engine thread finishes on its own and reports nothing more.
    ~TLinphoneControl() override;

    // Passes one command line to the engine: at once, or behind a sequence
    // that is being sent. The log shows it as it is, a register command
    // without its password.
    void PSendCommandToLinphone(const QString &command);
    // The same with the text the log shows in its place (for secrets).
    void sendCommand(const QString &command, const QString &logText);
    // Passes the steps to the engine with their spacing, the first at once
    // (or behind a sequence that is being sent). Returns at once; commands
    // given meanwhile wait behind the sequence.
    void sendSequence(const EngineCommands::Sequence &steps);

    // The control's filter in front of OnLog.
    void Log(const QString &text);
    // Evaluates one tick's output and raises the events it holds.
    void LinhponeResponseEvalution(QObject *sender, const QString &s);

signals:
    void OnLog(const QString &text);
    void OnInitializationSuccesful();
    void OnRegisteredEvent();
    void OnCallConnected();
    void OnUnregisteredEvent();
    void OnRegisterTimeoutEvent();
    void OnRegisterAuthenticateErrorEvent();
    void OnCallTerminated();
    void OnLinphoneTerminatingEvent();
    void OnLinphoneCallEndedEvent();
    void OnIncomingCall(const TIncommingPhoneNumber &caller);
    void OnOpenPortError(const QString &text);
    // The engine ended by itself or stopped answering; a new one starts
    // after restartMs. A call it had is gone with it.
    void OnEngineLost(const QString &reason, int restartMs);

public:
    // The longest pause before a new engine, and how long an engine must
    // have run for the pauses to start over from one second.
    static constexpr int LongestRestartPauseMs = 30000;
    static constexpr int StableRunMs = 60000;

private:
    // Writes one command to the engine now.
    void sendNow(const QString &command, const QString &logText);
    void removeStaleEngines();
    void LinphoneInitialization();
    void StartLinphoneThread();
    void engineThreadFinished(TLinphoneThread *thread);
    void engineLost(const QString &reason);
    // A line the log shows as it is (the control's other lines get "INFO: ").
    void logError(const QString &text);

    Launch m_launch;
    EngineCommandQueue *m_commands = nullptr; // the control's child
    EngineWatch *m_watch = nullptr; // the control's child
    QTimer *m_restartTimer = nullptr;
    Backoff m_restartPauses {1000, LongestRestartPauseMs};
    QElapsedTimer m_engineRun; // since the current engine's start
    bool m_portError = false; // the current engine could not open its port
    QTimer *InitializationTimer = nullptr;
    std::unique_ptr<TLinphoneThread> LinphoneThread;
};
