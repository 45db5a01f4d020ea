// One simulated door intercom: its SIP line, its relays switched by the
// codes it receives, and its cameras showing the relays.
#pragma once

#include "relaycodes.h"
#include "simsettings.h"

#include <QObject>

class EngineLine;
class MjpegCamera;
class RelayBoard;

class Intercom : public QObject
{
    Q_OBJECT
public:
    enum class CallState { Idle, Calling, Ringing, InCall };

    Intercom(int number, const IntercomSettings &settings, const SimSettings &simulation,
             QObject *parent = nullptr);

    // Starts the engine and the cameras; false with a reason when one fails.
    bool start(QString *error);
    void ring();
    void hangUp();
    bool sendDigits(const QString &digits);
    void setCameraAvailable(bool available);

    int number() const { return m_number; }
    const IntercomSettings &settings() const { return m_settings; }
    CallState callState() const { return m_state; }
    bool relayOn(int relay) const;

signals:
    // A line for the scripts reading the simulator: "call 1 connected", ...
    void status(const QString &line);
    void relayChanged(int relay, bool on);
    void callStateChanged(Intercom::CallState state);

private:
    void setState(CallState state, const char *word);
    void received(QChar digit);
    QByteArray frame(int view) const;

    int m_number;
    IntercomSettings m_settings;
    QString m_target;
    QString m_registrar;
    QString m_password;
    EngineLine *m_line = nullptr;
    RelayBoard *m_relays = nullptr;
    MjpegCamera *m_camera = nullptr;
    RelayCodes m_codes;
    CallState m_state = CallState::Idle;
};
