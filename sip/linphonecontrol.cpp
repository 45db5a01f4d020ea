#include "linphonecontrol.h"

#include "enginecommandqueue.h"
#include "enginelog.h"
#include "linphonethread.h"
#include "platform/folders.h"
#include "platform/staleprocesses.h"
#include "responseevaluation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int StartDelayMs = 700;

QString defaultEnginePath()
{
    return Folders::join(Folders::programFolder(), QStringLiteral("bin/linphonec"));
}

// Keeps an engine thread whose control has gone until the thread ends (the
// engine has quit, or was ended after its grace time). Lives as a child of
// the application, so a thread still running when the program ends is
// joined there rather than left to chance.
class ReleasedEngine : public QObject
{
public:
    explicit ReleasedEngine(std::unique_ptr<TLinphoneThread> thread)
        : QObject(QCoreApplication::instance())
        , m_thread(std::move(thread))
    {
        connect(m_thread.get(), &QThread::finished, this, &QObject::deleteLater);
        if (m_thread->isFinished())
            deleteLater();
    }

private:
    std::unique_ptr<TLinphoneThread> m_thread;
};

} // namespace

TLinphoneControl::TLinphoneControl(const Launch &launch, QObject *logContext,
                                   const LogHandler &logHandler, QObject *parent)
    : QObject(parent)
    , m_launch(launch)
    , m_commands(new EngineCommandQueue(
          [this](const QString &command, const QString &logText) { sendNow(command, logText); },
          this))
{
    if (m_launch.enginePath.isEmpty())
        m_launch.enginePath = defaultEnginePath();
    if (logHandler)
        connect(this, &TLinphoneControl::OnLog, logContext ? logContext : this, logHandler);
    removeStaleEngines();
    InitializationTimer = new QTimer(this);
    InitializationTimer->setInterval(StartDelayMs);
    InitializationTimer->setSingleShot(true);
    connect(InitializationTimer, &QTimer::timeout, this, &TLinphoneControl::LinphoneInitialization);
    InitializationTimer->start();
}

TLinphoneControl::~TLinphoneControl()
{
    // Commands still waiting for their turn go out before the engine is
    // told to quit.
    m_commands->flush();
    sendNow(QStringLiteral("quit"), QString());
    if (!LinphoneThread)
        return;
    LinphoneThread->disconnect(this);
    LinphoneThread->release();
    if (QCoreApplication::instance())
        new ReleasedEngine(std::move(LinphoneThread)); // owned by the application
    // Without an application the thread's destructor joins it at once.
}

void TLinphoneControl::removeStaleEngines()
{
    // Only this program's own engine of the current user: an engine of the
    // same name elsewhere is another program's business.
    const QString name = QFileInfo(m_launch.enginePath).fileName();
    if (!StaleProcesses::exists(m_launch.enginePath))
        return;
    Log(name + QStringLiteral(" found. try to kill it. "));
    StaleProcesses::kill(m_launch.enginePath);
    if (!StaleProcesses::exists(m_launch.enginePath))
        Log(name + QStringLiteral(" succesfuly killed."));
}

void TLinphoneControl::LinphoneInitialization()
{
    InitializationTimer->stop();
    StartLinphoneThread();
}

void TLinphoneControl::StartLinphoneThread()
{
    Log(QStringLiteral("Starting linphone thread."));
    LinphoneThread = std::make_unique<TLinphoneThread>(
        TLinphoneThread::Launch {m_launch.enginePath, m_launch.configPath, m_launch.video});
    connect(LinphoneThread.get(), &TLinphoneThread::OnResponseEvent, this,
            &TLinphoneControl::LinhponeResponseEvalution, Qt::QueuedConnection);
    connect(LinphoneThread.get(), &TLinphoneThread::LogEvent, this, &TLinphoneControl::Log,
            Qt::QueuedConnection);
    LinphoneThread->start();
}

void TLinphoneControl::PSendCommandToLinphone(const QString &command)
{
    sendCommand(command, QString());
}

void TLinphoneControl::sendCommand(const QString &command, const QString &logText)
{
    m_commands->send(command, logText);
}

void TLinphoneControl::sendSequence(const EngineCommands::Sequence &steps)
{
    m_commands->sendSequence(steps);
}

void TLinphoneControl::sendNow(const QString &command, const QString &logText)
{
    if (LinphoneThread) {
        LinphoneThread->WriteToInputPipe(command, logText);
        return;
    }
    const QString shown = logText.isEmpty() ? EngineLog::commandLogText(command) : logText;
    Log(QStringLiteral("ERROR: command not sent, the engine is not started yet: ") + shown);
}

void TLinphoneControl::Log(const QString &text)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&TLinphoneControl::OnLog)))
        return;
    if (const auto line = EngineLog::controlLine(text))
        emit OnLog(*line);
}

void TLinphoneControl::LinhponeResponseEvalution(QObject *, const QString &s)
{
    const bool incomingCallWanted
        = isSignalConnected(QMetaMethod::fromSignal(&TLinphoneControl::OnIncomingCall));
    const QList<EngineEvent> events = evaluateEngineOutput(s, incomingCallWanted);
    // A receiver may release the control while it handles an event.
    const QPointer<TLinphoneControl> self(this);
    for (const EngineEvent &event : events) {
        if (!self)
            return;
        switch (event.kind) {
        case EngineEvent::CallConnected:
            emit OnCallConnected();
            break;
        case EngineEvent::InitializationSuccesful:
            emit OnInitializationSuccesful();
            break;
        case EngineEvent::OpenPortError:
            emit OnOpenPortError(event.text);
            if (self)
                Log(QStringLiteral("Error: ") + event.text);
            break;
        case EngineEvent::CallTerminated:
            emit OnCallTerminated();
            break;
        case EngineEvent::IncomingCall:
            emit OnIncomingCall(event.caller);
            break;
        case EngineEvent::Registered:
            emit OnRegisteredEvent();
            break;
        case EngineEvent::RegisterAuthenticateError:
            emit OnRegisterAuthenticateErrorEvent();
            break;
        case EngineEvent::RegisterTimeout:
            emit OnRegisterTimeoutEvent();
            break;
        case EngineEvent::Unregistered:
            emit OnUnregisteredEvent();
            break;
        case EngineEvent::LinphoneTerminating:
            emit OnLinphoneTerminatingEvent();
            break;
        case EngineEvent::LinphoneCallEnded:
            emit OnLinphoneCallEndedEvent();
            break;
        }
    }
}
