/*
 * A single-shot timer holds the pause: streamBroke() starts it with the next Backoff value, and
 * its timeout marks a retry as under way and emits retry with the remembered selector.
 * pictureShown() resets the pauses.
 */
#include "camerarecovery.h"

#include <QTimer>

#include <utility>

CameraRecovery::CameraRecovery(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_recovering = true;
        emit retry(m_selector);
    });
}

void CameraRecovery::streamStarted(int selector)
{
    if (selector != m_selector) {
        // Another camera: its failures are its own.
        m_pauses.reset();
        m_recovering = false;
    }
    m_timer->stop();
    m_selector = selector;
}

void CameraRecovery::forget()
{
    m_timer->stop();
    m_selector = NoStream;
    m_recovering = false;
    m_pauses.reset();
}

void CameraRecovery::cancel()
{
    m_timer->stop();
}

int CameraRecovery::streamBroke()
{
    // Before any start or after forget(), no timer runs.
    if (m_selector == NoStream)
        return 0;
    const int pause = m_pauses.next();
    m_timer->start(pause);
    return pause;
}

bool CameraRecovery::pictureShown()
{
    m_pauses.reset();
    return std::exchange(m_recovering, false);
}

bool CameraRecovery::waiting() const
{
    return m_timer->isActive();
}
