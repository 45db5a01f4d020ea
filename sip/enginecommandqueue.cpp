/*
 * Queues engine commands and hands them to the sender callback, with one single-shot timer
 * standing for the delay of the first waiting step. pump sends steps until the head has a delay,
 * then starts the timer; the timeout zeroes that delay and pumps again, so each delay is waited
 * once.
 */
#include "enginecommandqueue.h"

#include <QTimer>

#include <utility>

EngineCommandQueue::EngineCommandQueue(Sender sender, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // A coarse timer may fire a little early; the spacing is a minimum.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The head's delay counts as served, so pump sends it now.
        if (!m_waiting.isEmpty())
            m_waiting.first().delayMs = 0;
        pump();
    });
}

EngineCommandQueue::~EngineCommandQueue() = default;

void EngineCommandQueue::send(const QString &command, const QString &logText)
{
    sendSequence({{command, logText, 0}});
}

void EngineCommandQueue::sendSequence(const EngineCommands::Sequence &steps)
{
    if (steps.isEmpty())
        return;
    m_waiting.append(steps);
    // A running timer means the head is waiting; pumping now would send it early.
    if (!m_timer->isActive())
        pump();
}

void EngineCommandQueue::flush()
{
    m_timer->stop();
    while (!m_waiting.isEmpty()) {
        // flush ignores every delay.
        const Step step = m_waiting.takeFirst();
        m_sender(step.command, step.logText);
    }
}

EngineCommands::Sequence EngineCommandQueue::discard()
{
    m_timer->stop();
    return std::exchange(m_waiting, {});
}

bool EngineCommandQueue::busy() const
{
    return m_timer->isActive() || !m_waiting.isEmpty();
}

void EngineCommandQueue::pump()
{
    while (!m_waiting.isEmpty()) {
        if (m_waiting.first().delayMs > 0) {
            m_timer->start(m_waiting.first().delayMs);
            return;
        }
        const Step step = m_waiting.takeFirst();
        m_sender(step.command, step.logText);
        // A sequence is running while its next step waits.
        if (!m_waiting.isEmpty() && m_waiting.first().delayMs > 0) {
            m_timer->start(m_waiting.first().delayMs);
            return;
        }
    }
}
