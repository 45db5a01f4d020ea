// The support mail against a real mail server on loopback (aiosmtpd): what
// arrives (body lines in order, the log file byte for byte), the failures
// that must end in "not sent", and TLS: STARTTLS before the login whenever
// the server offers it, never a login in plain text after a failed switch.
#include "diagnostics/supportmail.h"
#include "mailserver.h"
#include "support/ports.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using TestMail::MailServer;

namespace {

// Section headings of the report body. The expected lines below place the description, the reply
// address and the log status between them.
const QString Comment = QStringLiteral("----------- Comment:------------");
const QString Answer = QStringLiteral("----------- E-mail to answer:------------");
const QString LogFile = QStringLiteral("----------- Log file:---------------------");

// Sends with a stop flag that is never set, so only success, a failure or the timeout ends the
// session.
SupportMail::Result sendNow(const SupportMail::Account &account, const SupportMail::Message &m)
{
    const std::atomic_bool stop {false};
    return SupportMail::send(account, m, stop);
}

} // namespace

class TestSupportMail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportArrives_data();
    void reportArrives();
    void failuresAreNotSent_data();
    void failuresAreNotSent();
    void loginOnlyOverTls_data();
    void loginOnlyOverTls();
    void stopEndsASessionUnderWay();

private:
    // One folder for the whole run holds the test certificate and the log file that every report
    // attaches.
    QTemporaryDir m_dir;
    TestMail::Certificate m_certificate;
    QString m_logPath;
    // The exact bytes written to m_logPath; every attachment that arrives is compared with them
    // byte for byte.
    QByteArray m_log;
};

void TestSupportMail::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_certificate = TestMail::Certificate::make(m_dir.path());
    // An empty certificate means make failed, and every TLS test would then fail for that reason
    // alone.
    QVERIFY2(!m_certificate.cert.isEmpty(), "openssl could not make a certificate");
    // A log as it may be: UTF-8, tabs and quotes, a line that is a lone dot
    // (the end of a message in SMTP), CR LF and a last line without its end.
    m_log = "13.12.2026 10:00:01\t\"---------- START NEW INSTANCE\"\n"
            "13.12.2026 10:00:02\t\"INFO: Vchod – brána \"č. 1\"\"\n"
            ".\n"
            "..\r\n"
            "From the start of a line\n"
        + QByteArray(3000, 'x') + "\n13.12.2026 10:00:03\t\"STATUS: ringing\"";
    // The file is written once and closed when file goes out of scope at the end of this function,
    // before any test reads it.
    m_logPath = m_dir.filePath(QStringLiteral("Tivok.log"));
    QFile file(m_logPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_log);
}

// body lists the expected body lines in order. The description is split into its own lines, a lone
// "." among them. An empty description adds no line between Comment and Answer, but an empty
// address still adds one empty line. Without a log file the last line reads "Log file not found"
// instead of "Included".
void TestSupportMail::reportArrives_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<QStringList>("body");

    QTest::newRow("description of several lines")
        << QStringLiteral("Dveře se neotevřely.\nZvonek zvoní dvakrát.\n.\nKonec")
        << QStringLiteral("jana.novakova@example.cz") << true
        << QStringList {Comment,
                        QStringLiteral("Dveře se neotevřely."),
                        QStringLiteral("Zvonek zvoní dvakrát."),
                        QStringLiteral("."),
                        QStringLiteral("Konec"),
                        Answer,
                        QStringLiteral("jana.novakova@example.cz"),
                        LogFile,
                        QStringLiteral("Included")};
    QTest::newRow("empty description and address")
        << QString() << QString() << true
        << QStringList {Comment, Answer, QString(), LogFile, QStringLiteral("Included")};
    QTest::newRow("no log file") << QStringLiteral("Nic") << QStringLiteral("a@b.cz") << false
                                 << QStringList {Comment, QStringLiteral("Nic"),
                                                 Answer,  QStringLiteral("a@b.cz"),
                                                 LogFile, QStringLiteral("Log file not found")};
}

void TestSupportMail::reportArrives()
{
    QFETCH(QString, description);
    QFETCH(QString, address);
    QFETCH(bool, logExists);
    QFETCH(QStringList, body);

    MailServer server(QStringLiteral("plain"));
    QVERIFY(server.isRunning());
    // The no-log row points into a folder that does not exist, so the report must note the missing
    // log and still be sent.
    const QString logPath
        = logExists ? m_logPath : m_dir.filePath(QStringLiteral("missing/Tivok.log"));
    const SupportMail::Result result
        = sendNow(server.account(), SupportMail::report(description, address, logPath));
    QVERIFY2(result.sent, qPrintable(result.error));

    const QList<TestMail::Mail> mails = server.mails();
    QCOMPARE(mails.size(), 1);
    const TestMail::Mail &mail = mails.first();
    QVERIFY2(mail.headers().contains("Subject: Tivok log file\n"), mail.headers().constData());
    QVERIFY(mail.headers().contains("From: tivok.reports@mail.test\n"));
    QVERIFY(mail.headers().contains("To: support@mail.test\n"));
    // The envelope lists the sender and then the single recipient, one per line, the same
    // addresses as the From and To headers.
    QCOMPARE(mail.envelope(), QByteArray("tivok.reports@mail.test\nsupport@mail.test\n"));
    QCOMPARE(mail.bodyLines(), body);
    if (logExists) {
        // Only when the log exists is there an attachment, named after the file and equal to
        // m_log. This shows that the dot lines, CR LF and the unended last line all survive.
        QCOMPARE(mail.attachments(), QStringList {QStringLiteral("Tivok.log")});
        QCOMPARE(mail.attachment(QStringLiteral("Tivok.log")), m_log);
    } else {
        QCOMPARE(mail.attachments(), QStringList());
    }
    // Each report must make exactly one login; here it is recorded as made without TLS and
    // accepted.
    QCOMPARE(server.logins(), QStringList {QStringLiteral("AUTH tivok tls=no ok")});
}

// Three ways a session can fail: a wrong password, a free port with nothing expected to listen on
// it, and the silent server. For the silent server a two-second timeout keeps the test short.
void TestSupportMail::failuresAreNotSent_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("timeout");
    QTest::newRow("login refused") << "plain"
                                   << "wrong" << false << 60;
    QTest::newRow("closed port") << "plain" << MailServer::Password << true << 60;
    QTest::newRow("server never answers") << "silent" << MailServer::Password << false << 2;
}

void TestSupportMail::failuresAreNotSent()
{
    QFETCH(QString, mode);
    QFETCH(QString, password);
    QFETCH(bool, closedPort);
    QFETCH(int, timeout);

    MailServer server(mode);
    QVERIFY(server.isRunning());
    SupportMail::Account account = server.account(password);
    // timeoutSeconds replaces the account's default for each row.
    account.timeoutSeconds = timeout;
    if (closedPort)
        account.port = TestSupport::freeTcpPort();
    const SupportMail::Result result
        = sendNow(account, SupportMail::report(QStringLiteral("x"), QString(), m_logPath));
    // Every failure must report "not sent" with an error text, and the server must hold no mail.
    QVERIFY(!result.sent);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(server.mails().size(), 0);
}

void TestSupportMail::loginOnlyOverTls_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QStringList>("logins");
    const QStringList overTls {QStringLiteral("AUTH tivok tls=yes ok")};
    QTest::newRow("STARTTLS offered") << "starttls"
                                      << "127.0.0.1" << true << true << overTls;
    // libcurl's "TLS if possible" would log in in plain text here.
    QTest::newRow("STARTTLS offered but refused") << "starttls-refused"
                                                  << "127.0.0.1" << true << false << QStringList();
    QTest::newRow("certificate not trusted") << "starttls"
                                             << "127.0.0.1" << false << false << QStringList();
    QTest::newRow("implicit TLS") << "implicit"
                                  << "smtps://127.0.0.1" << true << true << overTls;
    QTest::newRow("implicit TLS, certificate not trusted")
        << "implicit"
        << "smtps://127.0.0.1" << false << false << QStringList();
}

void TestSupportMail::loginOnlyOverTls()
{
    QFETCH(QString, mode);
    QFETCH(QString, server);
    QFETCH(bool, trusted);
    QFETCH(bool, sent);
    QFETCH(QStringList, logins);

    MailServer mailServer(mode, m_certificate);
    QVERIFY(mailServer.isRunning());
    SupportMail::Account account = mailServer.account();
    account.server = server;
    // Without caFile, the certificate made in initTestCase is not trusted, which must stop the
    // session before any login.
    if (trusted)
        account.caFile = m_certificate.cert;
    const SupportMail::Result result
        = sendNow(account, SupportMail::report(QStringLiteral("x"), QString(), m_logPath));
    QCOMPARE(result.sent, sent);
    QCOMPARE(mailServer.logins(), logins);
    QCOMPARE(mailServer.mails().size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(mailServer.mails().first().attachment(QStringLiteral("Tivok.log")), m_log);
}

void TestSupportMail::stopEndsASessionUnderWay()
{
    MailServer server(QStringLiteral("silent"));
    QVERIFY(server.isRunning());
    SupportMail::Account account = server.account();
    // With an hour's timeout and a server that never answers, only the stop flag can end the
    // session within the test.
    account.timeoutSeconds = 3600;
    std::atomic_bool stop {false};
    std::atomic_bool ended {false};
    SupportMail::Result result;
    // result is written by the worker and read only after join, which orders the two accesses.
    std::thread worker([&] {
        result = SupportMail::send(account, SupportMail::report({}, {}, m_logPath), stop);
        ended = true;
    });
    // The session is under way (the server holds it) until told to stop.
    QTest::qWait(300);
    // After 300 ms the send must still be running; otherwise it ended for some other reason and
    // stopping it would prove nothing.
    QVERIFY(!ended);
    stop = true;
    // waitFor polls ended until it turns true or waitFor gives up.
    const bool stopped = TestMail::waitFor([&] { return ended.load(); });
    if (!stopped)
        server.stop(); // lets the worker end before the test fails
    worker.join();
    QVERIFY(stopped);
    // A stopped session counts as not sent.
    QVERIFY(!result.sent);
}

QTEST_GUILESS_MAIN(TestSupportMail)
#include "tst_supportmail.moc"
