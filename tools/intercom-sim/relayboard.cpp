/*
 * Keeps one single-shot timer per relay; a relay counts as on exactly while its timer runs, and
 * the timer's end emits the off change.
 */
#include "relayboard.h"

RelayBoard::RelayBoard(QObject *parent)
    : QObject(parent)
{
    for (int relay = 0; relay < RelayCount; ++relay) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(OnTimeMs);
        connect(timer, &QTimer::timeout, this, [this, relay] { emit changed(relay, false); });
        m_timers[relay] = timer;
    }
}

void RelayBoard::pulse(int relay)
{
    if (relay < 0 || relay >= RelayCount)
        return;
    const bool wasOn = isOn(relay);
    m_timers[relay]->start();
    // A restart while already on emits nothing new.
    if (!wasOn)
        emit changed(relay, true);
}

bool RelayBoard::isOn(int relay) const
{
    return relay >= 0 && relay < RelayCount && m_timers[relay]->isActive();
}
