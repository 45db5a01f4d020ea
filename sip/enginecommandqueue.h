// Keeps the window's engine commands in order when some of them must be
// spaced in time: opening a door sends "answer", the code and "terminate"
// one second apart. The window stays responsive meanwhile, and any command
// it gives while such a sequence runs waits behind the sequence, so nothing
// comes between its commands.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

class EngineCommandQueue : public QObject
{
    Q_OBJECT
public:
    struct Step
    {
        QString command;
        QString logText; // what the log shows for it; empty: the usual form
        int delayMs = 0; // after the previous step was sent
    };
    using Sender = std::function<void(const QString &command, const QString &logText)>;

    explicit EngineCommandQueue(Sender sender, QObject *parent = nullptr);
    ~EngineCommandQueue() override;

    // At once when nothing waits, else behind what waits.
    void send(const QString &command, const QString &logText = QString());
    void sendSequence(const QList<Step> &steps);
    // Sends everything that waits, now, in order (the engine is going away).
    void flush();
    bool busy() const;

private:
    void pump();

    Sender m_sender;
    QList<Step> m_waiting;
    QTimer *m_timer = nullptr;
};
