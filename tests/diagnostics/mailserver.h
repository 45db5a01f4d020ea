// A real mail server on loopback for the support mail tests: aiosmtpd run by
// smtpserver.py (see its head for the modes), with one account, writing what
// it receives to a folder of its own that the test reads.
#pragma once

#include "diagnostics/supportmail.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace TestMail {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for a condition, handling events meanwhile; false at the deadline.
template<typename Condition> bool waitFor(Condition condition, int seconds = 120)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// A self-signed certificate for 127.0.0.1 and its key, made once per test
// run in the folder given. Empty paths when openssl failed.
struct Certificate
{
    QString cert;
    QString key;

    static Certificate make(const QString &folder)
    {
        Certificate c {QDir(folder).filePath(QStringLiteral("cert.pem")),
                       QDir(folder).filePath(QStringLiteral("key.pem"))};
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), c.key, QStringLiteral("-out"), c.cert,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(120000) || openssl.exitCode() != 0)
            return {};
        return c;
    }
};

// One received mail, as the server decoded it.
struct Mail
{
    QString folder;

    QByteArray headers() const { return readAll(folder + QStringLiteral("/headers")); }
    QByteArray envelope() const { return readAll(folder + QStringLiteral("/envelope")); }
    QByteArray body() const { return readAll(folder + QStringLiteral("/body.txt")); }
    QStringList bodyLines() const
    {
        QStringList lines = QString::fromUtf8(body()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList attachments() const
    {
        return QDir(folder + QStringLiteral("/attachments")).entryList(QDir::Files);
    }
    QByteArray attachment(const QString &name) const
    {
        return readAll(folder + QStringLiteral("/attachments/") + name);
    }
};

class MailServer
{
public:
    static inline const QString User = QStringLiteral("tivok");
    static inline const QString Password = QStringLiteral("s3cret");

    // Starts the server in a mode of smtpserver.py; isRunning() tells whether
    // it came up.
    explicit MailServer(const QString &mode, const Certificate &certificate = {})
    {
        QStringList arguments {QStringLiteral(TIVOK_SMTP_SERVER), m_folder.path(), mode};
        if (!certificate.cert.isEmpty())
            arguments << certificate.cert << certificate.key;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TIVOK_MAIL_PYTHON), arguments);
        const QString portFile = m_folder.filePath(QStringLiteral("port"));
        waitFor(
            [&] { return QFile::exists(portFile) || m_process.state() == QProcess::NotRunning; });
        m_port = readAll(portFile).toInt();
    }
    ~MailServer() { stop(); }

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    int port() const { return m_port; }

    // Ends the server now: its open connections close.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(60000);
    }

    // The account of this server, as factory.ini would give it.
    SupportMail::Account account(const QString &password = Password) const
    {
        SupportMail::Account a;
        a.server = QStringLiteral("127.0.0.1");
        a.port = m_port;
        a.user = User;
        a.password = password;
        a.sender = QStringLiteral("tivok.reports@mail.test");
        a.recipient = QStringLiteral("support@mail.test");
        return a;
    }

    QStringList events() const
    {
        QStringList lines = QString::fromUtf8(readAll(m_folder.filePath(QStringLiteral("events"))))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    QStringList logins() const
    {
        return events().filter(QRegularExpression(QStringLiteral("^AUTH ")));
    }
    QList<Mail> mails() const
    {
        QList<Mail> found;
        for (int n = 1; QDir(m_folder.filePath(QStringLiteral("mail-%1").arg(n))).exists(); ++n)
            found.append(Mail {m_folder.filePath(QStringLiteral("mail-%1").arg(n))});
        return found;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

} // namespace TestMail
