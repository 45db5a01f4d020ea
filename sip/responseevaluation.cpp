/*
 * Turns one piece of the engine's output into events. Each test looks for its own case-sensitive
 * substring, so one text can raise several events. They are appended in the order the tests run,
 * not the order the messages appear in the text. Only OpenPortError carries the text, and only
 * IncomingCall carries a caller.
 */
#include "responseevaluation.h"

#include "callerparser.h"

QList<EngineEvent> evaluateEngineOutput(const QString &s, bool incomingCallWanted)
{
    QList<EngineEvent> events;
    auto has = [&s](const char *what) { return s.contains(QLatin1String(what)); };
    auto raise = [&events](EngineEvent::Kind kind) { events.append({kind, {}, {}}); };

    if (has("Call answered by") || has("Connected."))
        raise(EngineEvent::CallConnected);
    if (has("Ready"))
        raise(EngineEvent::InitializationSuccesful);
    if (has("Could not start UDP transport on port"))
        events.append({EngineEvent::OpenPortError, s, {}});
    if (has("Call terminated"))
        raise(EngineEvent::CallTerminated);
    // When no one wants incoming calls, a ring raises nothing and the caller is never parsed.
    if (incomingCallWanted && has("contacting you"))
        events.append({EngineEvent::IncomingCall, {}, GetCallNumberRinging(s)});
    // Three separate tests: a text may hold several registration results.
    if (has("Registration on")) {
        if (has("successful"))
            raise(EngineEvent::Registered);
        if (has("failed: Forbidden"))
            raise(EngineEvent::RegisterAuthenticateError);
        if (has("failed: timeout"))
            raise(EngineEvent::RegisterTimeout);
    }
    // Both substrings may sit anywhere in the text; they need not be on one line.
    if (has("Unregistration on") && has("done"))
        raise(EngineEvent::Unregistered);
    if (has("Terminating..."))
        raise(EngineEvent::LinphoneTerminating);
    if (has("Call ended"))
        raise(EngineEvent::LinphoneCallEnded);
    return events;
}
