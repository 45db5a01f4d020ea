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

// The texts the program reacts to wherever they stand in a line of the
// engine's output, as its response evaluation looks for them.
inline const QList<QByteArray> &reactionTexts()
{
    static const QList<QByteArray> texts = {
        "Call answered by", "Connected.",     "Ready",           "Could not start UDP transport",
        "Call terminated",  "contacting you", "Registration on", "Unregistration on",
        "Terminating...",   "Call ended",
    };
    return texts;
}

inline QList<QByteArray> reactionsIn(const QByteArray &line)
{
    QList<QByteArray> found;
    for (const QByteArray &text : reactionTexts()) {
        if (line.contains(text))
            found.append(text);
    }
    return found;
}

// The caller as the program cuts it out of a line: the user part from the
// first "sip:" to the first "@", the host from there to the first ">".
struct CallerCut
{
    QByteArray number;
    QByteArray host;
};

inline CallerCut callerOf(const QByteArray &line)
{
    const qsizetype scheme = line.indexOf("sip:");
    const qsizetype at = line.indexOf('@');
    const qsizetype end = line.indexOf('>');
    if (scheme < 0 || at <= scheme + 4 || end <= at)
        return {};
    return {line.mid(scheme + 4, at - scheme - 4), line.mid(at + 1, end - at - 1)};
}
