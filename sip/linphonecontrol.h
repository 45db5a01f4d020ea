// The SIP engine control: runs the console SIP engine on a thread of its
// own and raises the engine's events as signals. Signals may be emitted on
// the engine thread; receivers on the user-interface thread get them queued,
// in the order they were raised.
#pragma once

#include "app/global.h"

#include <QObject>

class TLinphoneControl : public QObject
{
    Q_OBJECT
public:
    explicit TLinphoneControl(QObject *parent = nullptr);
    ~TLinphoneControl() override;

    // Passes one command line to the engine. Safe from any thread.
    void PSendCommandToLinphone(const QString &command);

signals:
    void OnLog(const QString &text);
    void OnInitializationSuccesful();
    void OnRegisteredEvent();
    void OnCallConnected();
    void OnUnregisteredEvent();
    void OnRegisterTimeoutEvent();
    void OnRegisterAuthenticateErrorEvent();
    void OnCallTerminated();
    void OnLinphoneTerminatingEvent();
    void OnLinphoneCallEndedEvent();
    void OnIncomingCall(const TIncommingPhoneNumber &caller);
    void OnOpenPortError(const QString &text);
};
