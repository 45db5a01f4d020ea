// Watches whether the running engine still answers. The engine answers every
// input line with its prompt, so while it runs an empty line goes down its
// input at each probe, and any output at all counts as its answer.
//
// An engine that has not answered for a while is "quiet": commands given now
// would run whenever it wakes up, so they are better not sent at all (a door
// code that arrives late does not open the door). One that stays quiet past
// the stall bound is reported as stalled, and so is one that never gives its
// first answer within the start bound.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

class EngineWatch : public QObject
{
    Q_OBJECT
public:
    struct Bounds
    {
        int probeMs = 1000; // an empty line this often once it has answered
        int quietMs = 3000; // no answer for this long: commands are held back
        int stallMs = 8000; // no answer for this long: the engine is stalled
        int startMs = 30000; // its first answer within this after the start
    };

    explicit EngineWatch(QObject *parent = nullptr);
    EngineWatch(const Bounds &bounds, QObject *parent);

    // A new engine has been started: its first answer may take startMs.
    void started();
    // The engine wrote something.
    void answered();
    // The engine is gone (or no longer ours): nothing is watched.
    void stopped();

    bool watching() const { return m_watching; }
    // False while a watched engine has been quiet past quietMs; true when
    // nothing is watched, or the engine has not answered a first time yet
    // (what is written then waits for its start, as always).
    bool answering() const;
    // How long the watched engine has been without an answer.
    qint64 silentMs() const;

    const Bounds &bounds() const { return m_bounds; }

signals:
    // Write an empty line to the engine now.
    void probe();
    void stalled();

private:
    void tick();

    const Bounds m_bounds;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_sinceAnswer; // since the start until the first answer
    bool m_watching = false;
    bool m_answeredOnce = false;
};
