/*
 * Assembles one simulated intercom from an EngineLine, a RelayBoard, an MjpegCamera and a
 * RelayCodes decoder. The engine's signals drive the call state and the status lines. Tones it
 * reports are fed to the decoder, whose matches pulse a relay. The camera pulls a freshly painted
 * picture of the name, relays and call state for each frame it sends. start must run first, since
 * commands to an engine that is not running are dropped.
 */
#include "intercom.h"

#include "engineline.h"
#include "framepainter.h"
#include "mjpegcamera.h"
#include "relayboard.h"

#include <QHostAddress>

Intercom::Intercom(int number, const IntercomSettings &settings, const SimSettings &simulation,
                   QObject *parent)
    : QObject(parent)
    , m_number(number)
    , m_settings(settings)
    , m_target(simulation.tivokAddress())
    , m_registrar(simulation.registrar)
    , m_password(simulation.password)
{
    for (int relay = 0; relay < RelayCodes::RelayCount; ++relay)
        m_codes.setCode(relay, settings.codes[relay]);

    // Each intercom binds to its own address, so all of them can share SIP port 5060; auto-answer
    // is always on here.
    m_line = new EngineLine({.enginePath = simulation.enginePath,
                             .name = settings.name,
                             .user = settings.number,
                             .address = settings.address,
                             .sipPort = 5060,
                             .autoAnswer = true,
                             .dtmf = simulation.dtmf},
                            this);
    m_relays = new RelayBoard(this);
    m_camera = new MjpegCamera(
        {.address = QHostAddress(settings.address),
         .port = settings.cameraPort,
         .auxiliaryCameras = settings.auxiliaryCameras,
         .user = settings.cameraUser.toUtf8(),
         .password = settings.cameraPassword.toUtf8()},
        [this](int view) { return frame(view); }, this);
    m_camera->setAvailable(settings.cameraAvailable);

    const QString id = QString::number(number);
    connect(m_relays, &RelayBoard::changed, this, [this, id](int relay, bool on) {
        // Relays are numbered from 1 in status lines: relay 0 of intercom 2 reads "relay 2.1 on".
        emit status(QStringLiteral("relay %1.%2 %3").arg(id).arg(relay + 1).arg(on ? "on" : "off"));
        emit relayChanged(relay, on);
    });
    connect(m_line, &EngineLine::ready, this, [this, id] {
        // Registration is sent only once the engine reports Ready, and only when a registrar is
        // set.
        if (!m_registrar.isEmpty())
            m_line->registerAt(m_registrar, m_password);
        emit status(QStringLiteral("intercom %1 ready").arg(id));
    });
    connect(m_line, &EngineLine::calling, this,
            [this] { setState(CallState::Calling, "calling"); });
    connect(m_line, &EngineLine::incoming, this, [this] {
        // The engine answers by itself (-a); this is the moment Tivok calls.
        setState(CallState::Ringing, "incoming");
    });
    connect(m_line, &EngineLine::connected, this,
            [this] { setState(CallState::InCall, "connected"); });
    connect(m_line, &EngineLine::ended, this, [this] {
        // The code decoder is cleared before the state changes, so digits from one call never
        // combine with those of the next.
        m_codes.reset();
        setState(CallState::Idle, "ended");
    });
    connect(m_line, &EngineLine::tone, this, &Intercom::received);
    connect(m_line, &EngineLine::registration, this, [this, id](bool ok, const QString &) {
        emit status(QStringLiteral("register %1 %2").arg(id, ok ? "ok" : "failed"));
    });
    connect(m_line, &EngineLine::problem, this, [this, id](const QString &text) {
        emit status(QStringLiteral("error %1 %2").arg(id, text));
    });
}

bool Intercom::start(QString *error)
{
    QString reason;
    // The camera listens first; if it fails, the engine is never started.
    if (!m_camera->listen(&reason)) {
        *error = QStringLiteral("camera on %1:%2: %3")
                     .arg(m_settings.address)
                     .arg(m_settings.cameraPort)
                     .arg(reason);
        return false;
    }
    return m_line->start(error);
}

void Intercom::ring()
{
    // Calls only from Idle; the state itself changes later, when the engine reports Calling.
    if (m_state == CallState::Idle)
        m_line->call(m_target);
}

void Intercom::hangUp()
{
    if (m_state != CallState::Idle)
        m_line->hangUp();
}

bool Intercom::sendDigits(const QString &digits)
{
    // Digits are refused outside a connected call, before the engine's own checks.
    return m_state == CallState::InCall && m_line->sendDigits(digits);
}

void Intercom::setCameraAvailable(bool available)
{
    m_camera->setAvailable(available);
    emit status(QStringLiteral("camera %1 %2").arg(m_number).arg(available ? "on" : "off"));
}

bool Intercom::relayOn(int relay) const
{
    return m_relays->isOn(relay);
}

void Intercom::setState(CallState state, const char *word)
{
    m_state = state;
    emit status(QStringLiteral("call %1 %2").arg(m_number).arg(QLatin1String(word)));
    emit callStateChanged(state);
}

void Intercom::received(QChar digit)
{
    emit status(QStringLiteral("digit %1 %2").arg(m_number).arg(digit));
    // feed returns the relay to pulse, or a negative value while no code is matched.
    const int relay = m_codes.feed(digit);
    if (relay >= 0)
        m_relays->pulse(relay);
}

QByteArray Intercom::frame(int view) const
{
    FrameContent content;
    content.intercom = m_settings.name;
    // View 0 is the door camera; view 2, for example, is labelled "auxiliary camera 2".
    content.view = view == 0 ? QStringLiteral("door camera")
                             : QStringLiteral("auxiliary camera %1").arg(view);
    for (int relay = 0; relay < int(content.relays.size()); ++relay)
        content.relays[relay] = m_relays->isOn(relay);
    content.inCall = m_state == CallState::InCall;
    return FramePainter::jpeg(FramePainter::paint(content));
}
