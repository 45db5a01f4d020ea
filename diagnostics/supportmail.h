// The problem report to technical support as one SMTP session: connect,
// log in, send one MIME message (the body text and the log file attached),
// disconnect. Blocking; the diagnostics window runs it on a worker thread.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace SupportMail {

// The mail account that sends reports, from factory.ini.
struct Account
{
    // A host name or address. "smtps://host" asks for TLS from the first
    // byte (implicit TLS), as does port 465; any other server is reached in
    // plain SMTP and switched to TLS with STARTTLS whenever it offers it.
    QString server;
    int port = 25;
    QString user;
    QString password;
    QString sender;
    QString recipient;
    // Certificates the server's certificate is checked against (a PEM
    // file); empty: the system's store.
    QString caFile;
    // Seconds to wait for the connection and for each of the server's
    // answers before the send counts as failed.
    int timeoutSeconds = 60;
};

struct Message
{
    QString subject;
    // The body's lines, in order; sent with CR LF line ends.
    QStringList body;
    // The file attached under its own name; empty: no attachment.
    QString attachmentPath;
};

inline const QString Subject = QStringLiteral("Tivok log file");

// The report the diagnostics window sends: the description's lines and the
// reply address between their separator lines, then whether the log file
// is attached. The log file is attached when it exists now.
Message report(const QString &description, const QString &replyAddress, const QString &logFilePath);

struct Result
{
    bool sent = false;
    // Why not, for the log; empty when sent.
    QString error;
};

// The session's address: smtps:// for implicit TLS, smtp:// otherwise.
QString url(const Account &account);

// Sends the message and returns when the session has ended. The password
// never travels in plain text to a server that offers STARTTLS: a session
// whose switch to TLS fails ends without logging in. Setting stop (from any
// thread) ends a session under way within about a second.
Result send(const Account &account, const Message &message, const std::atomic_bool &stop);

} // namespace SupportMail
