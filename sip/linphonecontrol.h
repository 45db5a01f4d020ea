// The SIP engine control: owns the console SIP engine for the life of the
// program. It removes engines an earlier run left behind, starts the engine
// thread 700 ms after its creation, passes commands to the engine (spacing
// those of a sequence, see EngineCommandQueue) and turns the engine's output
// into the signals below and into log lines.
//
// The engine thread's reports reach the control queued, in the order they
// were raised; the control evaluates them and emits its signals on its own
// (the user-interface) thread, so receivers there run in that order too.
#pragma once

#include "enginecommands.h"
#include "model/global.h"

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

private:
    // Writes one command to the engine now.
    void sendNow(const QString &command, const QString &logText);
    void removeStaleEngines();
    void LinphoneInitialization();
    void StartLinphoneThread();

    Launch m_launch;
    EngineCommandQueue *m_commands = nullptr; // the control's child
    QTimer *InitializationTimer = nullptr;
    std::unique_ptr<TLinphoneThread> LinphoneThread;
};
