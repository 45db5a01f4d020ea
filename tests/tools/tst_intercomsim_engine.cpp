// The simulator's SIP side with the real engine: one simulated intercom
// calls another and sends a door code, in each of the ways codes travel;
// the called intercom must switch that relay and no other.
#include "support/ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace {

constexpr int Deadline = 60000;

} // namespace

class TestIntercomSimEngine : public QObject
{
    Q_OBJECT
private slots:
    void codeSwitchesTheRelay_data();
    void codeSwitchesTheRelay();
};

void TestIntercomSimEngine::codeSwitchesTheRelay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addRow("in-band tones") << "inband";
    QTest::addRow("RFC 4733 events") << "rfc4733";
    QTest::addRow("SIP INFO") << "info";
}

void TestIntercomSimEngine::codeSwitchesTheRelay()
{
    QFETCH(QString, mode);
    const QString simulator = QStringLiteral(TIVOK_BINARY_DIR "/tools/intercom-sim/intercom-sim");
    QVERIFY2(QFileInfo(simulator).isExecutable(), qPrintable(simulator));
    const QString caller = TestSupport::freeLoopbackAddress();
    const QString called = TestSupport::freeLoopbackAddress();
    QVERIFY(!caller.isEmpty() && !called.isEmpty() && caller != called);
    quint16 cameraPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(caller), 0));
        cameraPort = probe.serverPort();
    }
    const QString ini = QDir::temp().filePath(QStringLiteral("intercoms-%1.ini").arg(mode));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Simulator]\nIntercoms=2\nDtmf=" + mode.toLatin1() + "\n[Intercom 1]\nAddress="
                   + caller.toLatin1() + "\n[Intercom 2]\nAddress=" + called.toLatin1() + "\n");
    }
    // Intercom 1 takes intercom 2 for Tivok: it calls 102 at its address.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simulator,
              {QStringLiteral("--no-window"), QStringLiteral("--config"), ini,
               QStringLiteral("--tivok"), called, QStringLiteral("--tivok-number"),
               QStringLiteral("102"), QStringLiteral("--camera-port"),
               QString::number(cameraPort)});
    QVERIFY(sim.waitForStarted(20000));
    QByteArray output;
    const auto received = [&] { return output += sim.readAllStandardOutput(); };
    const auto command = [&](const QByteArray &line) {
        sim.write(line + '\n');
        sim.waitForBytesWritten(5000);
    };
    QTRY_VERIFY_WITH_TIMEOUT(received().count(" ready") == 2 || output.contains("error"), Deadline);
    QVERIFY2(!output.contains("error"), output.constData());

    command("ring 1");
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("call 1 connected"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("call 2 connected"), Deadline);
    // A wrong digit first: the code still counts from where it starts.
    command("digits 1 92222");
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("relay 2.2 on"), Deadline);
    QVERIFY2(!output.contains("relay 2.1 on") && !output.contains("relay 1."), output.constData());
    QVERIFY(output.contains("digit 2 9"));

    command("hangup 1");
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("call 2 ended"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("relay 2.2 off"), Deadline);
    sim.closeWriteChannel(); // the end of the input ends the simulator
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitCode(), 0);
    QFile::remove(ini);
}

QTEST_GUILESS_MAIN(TestIntercomSimEngine)
#include "tst_intercomsim_engine.moc"
