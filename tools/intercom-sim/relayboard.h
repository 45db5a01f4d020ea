// The four relays of one intercom: a relay switched by its code stays on
// for a few seconds, like a door strike, then drops by itself.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>

class RelayBoard : public QObject
{
    Q_OBJECT
public:
    static constexpr int RelayCount = 4;
    static constexpr int OnTimeMs = 4000;

    explicit RelayBoard(QObject *parent = nullptr);

    // relay 0..3. A relay switched again while on stays on for the full
    // time from now, as a strike does when the code is sent twice.
    void pulse(int relay);
    bool isOn(int relay) const;

signals:
    void changed(int relay, bool on);

private:
    std::array<QTimer *, RelayCount> m_timers {};
};
