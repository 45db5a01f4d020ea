/*
 * Keeps one elapsed clock of the engine's silence: started() restarts it with the probe timer,
 * answered() restarts it, and each tick checks it against startMs before the first answer or
 * stallMs after, ending the watch and signalling stalled once reached.
 */
#include "enginewatch.h"

#include <QTimer>

EngineWatch::EngineWatch(QObject *parent)
    : EngineWatch(Bounds {}, parent)
{ }

EngineWatch::EngineWatch(const Bounds &bounds, QObject *parent)
    : QObject(parent)
    , m_bounds(bounds)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(m_bounds.probeMs);
    connect(m_timer, &QTimer::timeout, this, &EngineWatch::tick);
}

void EngineWatch::started()
{
    m_watching = true;
    m_answeredOnce = false;
    m_sinceAnswer.start();
    m_timer->start();
}

void EngineWatch::answered()
{
    if (!m_watching)
        return;
    m_answeredOnce = true;
    m_sinceAnswer.start();
}

void EngineWatch::stopped()
{
    m_watching = false;
    m_timer->stop();
}

qint64 EngineWatch::silentMs() const
{
    return m_watching ? m_sinceAnswer.elapsed() : 0;
}

bool EngineWatch::answering() const
{
    // With the default bounds, an engine last heard 3500 ms ago is not answering; one heard 2900
    // ms ago is.
    return !m_watching || !m_answeredOnce || m_sinceAnswer.elapsed() < m_bounds.quietMs;
}

void EngineWatch::tick()
{
    const qint64 silent = m_sinceAnswer.elapsed();
    if (silent >= (m_answeredOnce ? m_bounds.stallMs : m_bounds.startMs)) {
        // Stops the timer first, so no later tick reports the same stall again.
        stopped();
        emit stalled();
        return;
    }
    // Before its first answer the engine has its first empty line already.
    if (m_answeredOnce)
        emit probe();
}
