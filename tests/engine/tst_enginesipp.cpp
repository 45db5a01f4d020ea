// The engine against SIPp: a registrar that really checks the digest, one
// that refuses, one that never answers, and a door that calls in.

#include "support/enginepeer.h"
#include "protocollines.h"
#include "support/sipprunner.h"

#include <QtTest>

class TestEngineSipp : public QObject
{
    Q_OBJECT

private slots:
    void registration_data();
    void registration();
    void registerAgainRefreshes();
    void incomingCallShowsCaller();
    void incomingCallCancelled();
    void publicAddressInOffer();
};

void TestEngineSipp::registration_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("firstPassword"); // a refused try before, when set
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("sippCompletes");
    // Three of the five rows run the digest scenario and differ only in the passwords sent; the
    // other two use a registrar that refuses or one that stays silent.
    const QString digest = QStringLiteral("register_digest.xml");
    QTest::addRow("digest accepted, then unregistered")
        << digest << QByteArray() << QByteArray("s3cret") << QByteArray("successful.") << true;
    QTest::addRow("wrong password forgotten at the next register")
        << digest << QByteArray("guess") << QByteArray("s3cret") << QByteArray("successful.")
        << true;
    QTest::addRow("digest with a wrong password")
        << digest << QByteArray() << QByteArray("guess") << QByteArray("failed: Forbidden") << true;
    QTest::addRow("403 Forbidden")
        << QStringLiteral("register_forbidden.xml") << QByteArray() << QByteArray("s3cret")
        << QByteArray("failed: Forbidden") << true;
    QTest::addRow("no answer") << QStringLiteral("register_silent.xml") << QByteArray()
                               << QByteArray("s3cret") << QByteArray("failed: timeout") << false;
}

void TestEngineSipp::registration()
{
    QFETCH(QString, scenario);
    QFETCH(QByteArray, firstPassword);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, result);
    QFETCH(bool, sippCompletes);

    SippRunner registrar;
    // When a refused first try is set, the registrar runs two calls, one for each register
    // command.
    QVERIFY(registrar.start(QStringLiteral("engine/") + scenario,
                            {.calls = firstPassword.isEmpty() ? 1 : 2}));
    EnginePeer engine(QStringLiteral("tivok"));
    EnginePeer::Settings settings;
    settings.sipPort = -1; // server mode: the engine picks its own port
    QVERIFY(engine.start(settings));
    QVERIFY(engine.waitFor("Ready"));

    const QByteArray server = "127.0.0.1:" + QByteArray::number(registrar.port());
    if (!firstPassword.isEmpty()) {
        engine.send("register sip:101@" + server + " " + server + " " + firstPassword);
        QVERIFY2(engine.waitFor("Registration on sip:" + server + " failed: Forbidden"),
                 qPrintable(QString::fromUtf8(engine.output()) + registrar.report()));
    }
    engine.send("register sip:101@" + server + " " + server + " " + password);
    const QByteArray line = "Registration on sip:" + server + " " + result;
    // A silent registrar is given up after the SIP transaction timeout (32 s).
    QVERIFY2(engine.waitFor(line, 60000),
             qPrintable(QString::fromUtf8(engine.output()) + registrar.report()));
    // Unregistering always ends in "done", at once when the server holds
    // nothing, and only once.
    engine.send("unregister");
    const QByteArray done = "Unregistration on sip:" + server + " done.";
    QVERIFY2(engine.waitFor(done),
             qPrintable(QString::fromUtf8(engine.output()) + registrar.report()));
    // The pause lets a duplicate "done" line arrive before the count is checked.
    engine.settle(300);
    QCOMPARE(engine.occurrences(done), 1);
    // The silent scenario never finishes its SIPp run, so only the other rows wait for SIPp and
    // require it to pass.
    if (sippCompletes) {
        QVERIFY(registrar.waitForExit(20000));
        QVERIFY2(registrar.succeeded(), qPrintable(registrar.report()));
    }
    QVERIFY(engine.quit());
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
}

// The program registers again after a second "Ready". The engine refreshes
// the account instead of replacing it, and says nothing the program would
// take for an unregistration.
void TestEngineSipp::registerAgainRefreshes()
{
    SippRunner registrar;
    QVERIFY(registrar.start(QStringLiteral("engine/register_twice.xml")));
    EnginePeer engine(QStringLiteral("tivok"));
    EnginePeer::Settings settings;
    settings.sipPort = -1;
    QVERIFY(engine.start(settings));
    QVERIFY(engine.waitFor("Ready"));

    const QByteArray server = "127.0.0.1:" + QByteArray::number(registrar.port());
    const QByteArray command = "register sip:101@" + server + " " + server + " s3cret";
    const QByteArray success = "Registration on sip:" + server + " successful.";
    engine.send(command);
    QVERIFY2(engine.waitFor(success),
             qPrintable(QString::fromUtf8(engine.output()) + registrar.report()));
    engine.send(command);
    // The count of 2 waits for the second success line, the one that answers the repeated command.
    QVERIFY2(engine.waitFor(success, 15000, 2),
             qPrintable(QString::fromUtf8(engine.output()) + registrar.report()));
    // The register_twice scenario must see both registrations and end successfully.
    QVERIFY(registrar.waitForExit(20000));
    QVERIFY2(registrar.succeeded(), qPrintable(registrar.report()));
    QVERIFY(!engine.output().contains("Unregistration on"));
}

void TestEngineSipp::incomingCallShowsCaller()
{
    EnginePeer engine(QStringLiteral("tivok"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    SippRunner door;
    // The engine is started first so that SIPp can be pointed at the engine's SIP port.
    QVERIFY(door.start(QStringLiteral("engine/invite_display_name.xml"),
                       {.remote = QStringLiteral("127.0.0.1:%1").arg(engine.sipPort())}));

    const QByteArray expected = "\"Door 1\" <sip:101@127.0.0.1:" + QByteArray::number(door.port())
        + "> is contacting you";
    QVERIFY2(engine.waitFor(expected),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));
    // The engine hangs up while the call is still ringing. It must report "Call ended" and, as
    // checked later, never "Call terminated".
    engine.send("terminate");
    QVERIFY(engine.waitFor("Call ended"));
    QVERIFY(door.waitForExit(20000));
    QVERIFY2(door.succeeded(), qPrintable(door.report()));
    QVERIFY(engine.quit());
    QVERIFY(!engine.output().contains("Call terminated"));
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
}

void TestEngineSipp::publicAddressInOffer()
{
    SippRunner door;
    QVERIFY(door.start(QStringLiteral("engine/invite_public_address.xml")));
    EnginePeer engine(QStringLiteral("tivok"));
    EnginePeer::Settings settings;
    // Only natAddress is set here; the file checks at the end expect the contact to keep the
    // loopback address and no bind_address to be set to this value.
    settings.natAddress = "127.1.2.3";
    QVERIFY(engine.start(settings));
    QVERIFY(engine.waitFor("Ready"));

    engine.send("call sip:door@127.0.0.1:" + QByteArray::number(door.port()));
    // SIPp ends the call itself, so the engine reports "Call terminated" rather than "Call ended".
    QVERIFY2(engine.waitFor("Call terminated"),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));
    QVERIFY(door.waitForExit(20000));
    QVERIFY2(door.succeeded(), qPrintable(door.report()));
    QVERIFY(engine.quit());

    // The public address is for this run only; the file keeps what it had.
    QFile file(engine.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rc = file.readAll();
    QVERIFY2(rc.contains("contact=\"tivok\" <sip:tivok@127.0.0.1>"), rc.constData());
    QVERIFY2(!rc.contains("bind_address=127.1.2.3"), rc.constData());
    QVERIFY(rc.contains("nat_address=127.1.2.3"));
}

void TestEngineSipp::incomingCallCancelled()
{
    EnginePeer engine(QStringLiteral("tivok"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    SippRunner door;
    QVERIFY(door.start(QStringLiteral("engine/invite_cancel.xml"),
                       {.remote = QStringLiteral("127.0.0.1:%1").arg(engine.sipPort())}));
    QVERIFY2(engine.waitFor("<sip:102@127.0.0.1:" + QByteArray::number(door.port())
                            + "> is contacting you"),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));
    // SIPp cancels the ringing call. The engine must report "Call terminated", and "Call ended"
    // must never appear, since the engine itself did not hang up.
    QVERIFY2(engine.waitFor("Call terminated"),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));
    QVERIFY(door.waitForExit(20000));
    QVERIFY2(door.succeeded(), qPrintable(door.report()));
    QVERIFY(engine.quit());
    QVERIFY(!engine.output().contains("Call ended"));
}

QTEST_GUILESS_MAIN(TestEngineSipp)
#include "tst_enginesipp.moc"
