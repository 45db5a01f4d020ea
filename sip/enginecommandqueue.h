// Keeps the engine control's commands in order when some of them must be
// spaced in time: opening a door sends "answer", the code and "terminate"
// one second apart. The program stays responsive meanwhile, and any command
// given while such a sequence runs waits behind the sequence, so nothing
// comes between its commands.
#pragma once

#include "enginecommands.h"

#include <QObject>

#include <functional>

class QTimer;

class EngineCommandQueue : public QObject
{
    Q_OBJECT
public:
    using Step = EngineCommands::Step;
    using Sender = std::function<void(const QString &command, const QString &logText)>;

    explicit EngineCommandQueue(Sender sender, QObject *parent = nullptr);
    ~EngineCommandQueue() override;

    // At once when nothing waits, else behind what waits.
    void send(const QString &command, const QString &logText = QString());
    void sendSequence(const EngineCommands::Sequence &steps);
    // Sends everything that waits, now, in order (the engine is going away).
    void flush();
    // Drops everything that waits and returns it (the engine is gone: a
    // step sent to its successor later would come too late).
    EngineCommands::Sequence discard();
    bool busy() const;

private:
    void pump();

    Sender m_sender;
    EngineCommands::Sequence m_waiting;
    QTimer *m_timer = nullptr;
};
