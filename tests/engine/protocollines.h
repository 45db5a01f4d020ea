#pragma once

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
