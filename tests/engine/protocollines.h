#pragma once

#include "sip/callerparser.h"
#include "sip/responseevaluation.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

// Everything the engine may print on standard output. Anything else there
// (a library's log line, a stray printf) would reach the program as if the
// engine had said it.
inline bool isProtocolLine(const QByteArray &line)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(Ready|Connected\\.|Call terminated|Call ended|Terminating\\.\\.\\.|Remote ringing\\."
        "|Calling\\.\\.\\."
        "|Media streams: audio( video)?"
        "|Receiving tone [0-9*#A-D] from sip:\\S+"
        "|(\"[^\"<>]*\" )?<sip:[^>\\s]+> is contacting you"
        "|Registration on \\S+ (successful\\.|failed: .+)"
        "|Unregistration on \\S+ done\\."
        "|Could not start UDP transport on port \\d+, maybe this port is already used\\."
        "|Error: .+"
        "|\\d+: .+"
        "|Commands:|  .+)$"));
    return pattern.match(QString::fromUtf8(line)).hasMatch();
}

inline QList<QByteArray> foreignLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> foreign;
    for (const QByteArray &line : lines) {
        if (!isProtocolLine(line))
            foreign.append(line);
    }
    return foreign;
}

// What the program itself makes of a line of the engine's output: its own
// evaluation, so a line that fakes a message is caught as the program
// would be fooled by it.
inline QList<EngineEvent::Kind> reactionsIn(const QByteArray &line)
{
    QList<EngineEvent::Kind> kinds;
    for (const EngineEvent &event : evaluateEngineOutput(QString::fromUtf8(line), true))
        kinds.append(event.kind);
    return kinds;
}

inline const QList<EngineEvent::Kind> RingOnly {EngineEvent::IncomingCall};

// The caller as the program cuts it out of a ring line.
struct CallerCut
{
    QByteArray number;
    QByteArray host;
};

inline CallerCut callerOf(const QByteArray &line)
{
    const TIncommingPhoneNumber caller = GetCallNumberRinging(QString::fromUtf8(line));
    return {caller.PhoneNumber.toUtf8(), caller.IPAddress.toUtf8()};
}
