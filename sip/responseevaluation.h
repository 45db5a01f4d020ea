// What one tick of the engine's output means: the engine's messages are
// recognised by substrings, in a fixed order, and one text can hold several.
#pragma once

#include "model/global.h"

#include <QList>

struct EngineEvent
{
    // In the order the tests run.
    enum Kind {
        CallConnected,
        InitializationSuccesful,
        OpenPortError,
        CallTerminated,
        IncomingCall,
        Registered,
        RegisterAuthenticateError,
        RegisterTimeout,
        Unregistered,
        LinphoneTerminating,
        LinphoneCallEnded,
    };
    Kind kind;
    QString text; // OpenPortError: the engine's text
    TIncommingPhoneNumber caller; // IncomingCall: the caller
};

// Runs every test on s (case-sensitive substrings) and returns the events in
// the order raised. The caller is looked for only when someone listens for
// incoming calls.
QList<EngineEvent> evaluateEngineOutput(const QString &s, bool incomingCallWanted);
