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
    : TLinphoneControl(launch, logContext, logHandler, EngineWatch::Bounds {}, parent)
{ }

TLinphoneControl::TLinphoneControl(const Launch &launch, QObject *logContext,
                                   const LogHandler &logHandler,
                                   const EngineWatch::Bounds &watchBounds, QObject *parent)
    : QObject(parent)
    , m_launch(launch)
    , m_commands(new EngineCommandQueue(
          [this](const QString &command, const QString &logText) { sendNow(command, logText); },
          this))
    , m_watch(new EngineWatch(watchBounds, this))
    , m_restartTimer(new QTimer(this))
{
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, &TLinphoneControl::StartLinphoneThread);
    connect(m_watch, &EngineWatch::probe, this, [this] {
        if (LinphoneThread)
            LinphoneThread->probe();
    });
    connect(m_watch, &EngineWatch::stalled, this, [this] {
        engineLost(QStringLiteral("ERROR: The SIP engine has not answered for %1 s: it is ended.")
                       .arg(m_watch->silentMs() / 1000));
    });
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
    TLinphoneThread *thread = LinphoneThread.get();
    connect(thread, &QThread::finished, this, [this, thread] { engineThreadFinished(thread); });
    m_portError = false;
    m_engineRun.start();
    LinphoneThread->start();
    m_watch->started();
}

void TLinphoneControl::engineThreadFinished(TLinphoneThread *thread)
{
    if (thread != LinphoneThread.get())
        return; // one released before, whose end was on its way
    if (!thread->engineStarted()) {
        // No engine to be had (its file is missing, say): trying again
        // would fail the same way; the start-up log says why.
        m_watch->stopped();
        return;
    }
    if (m_portError) {
        // Its port is taken: the same configuration would fail again.
        m_watch->stopped();
        logError(QStringLiteral("ERROR: The SIP engine ended: its port could not be opened."));
        return;
    }
    engineLost(QStringLiteral("ERROR: The SIP engine ended unexpectedly."));
}

void TLinphoneControl::engineLost(const QString &reason)
{
    m_watch->stopped();
    // Whatever waited for its turn would reach the next engine too late.
    for (const EngineCommands::Step &step : m_commands->discard()) {
        const QString shown
            = step.logText.isEmpty() ? EngineLog::commandLogText(step.command) : step.logText;
        logError(QStringLiteral("ERROR: command not sent, the engine was lost: ") + shown);
    }
    if (LinphoneThread) {
        LinphoneThread->disconnect(this);
        // Ends a stalled engine at once, with what waits in its input.
        LinphoneThread->release(0);
        if (QCoreApplication::instance())
            new ReleasedEngine(std::move(LinphoneThread));
        LinphoneThread.reset();
    }
    if (m_engineRun.isValid() && m_engineRun.elapsed() >= StableRunMs)
        m_restartPauses.reset();
    const int pause = m_restartPauses.next();
    logError(reason
             + QStringLiteral(" A new SIP engine starts in %1 s.").arg(qMax(1, pause / 1000)));
    m_restartTimer->start(pause);
    emit OnEngineLost(reason, pause);
}

void TLinphoneControl::logError(const QString &text)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TLinphoneControl::OnLog)))
        emit OnLog(text);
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
    const QString shown = logText.isEmpty() ? EngineLog::commandLogText(command) : logText;
    if (LinphoneThread && !m_watch->answering()) {
        // It would run the command whenever it wakes up, if ever.
        logError(QStringLiteral("ERROR: command not sent, the engine does not answer: ") + shown);
        return;
    }
    if (LinphoneThread) {
        LinphoneThread->WriteToInputPipe(command, logText);
        return;
    }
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
    m_watch->answered();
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
            m_portError = true;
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
