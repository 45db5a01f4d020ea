// The door code by the DTMF method of the settings: the program's engine
// calls a second engine as the door intercom, which prints each digit it
// receives; its own log shows how the digits came (RTP events are logged by
// the media layer as "Receiving dtmf", SIP INFO carries the
// application/dtmf-relay body, tones in the audio leave neither).

#include "sippeers.h"
#include "support/enginepeer.h"
#include "support/mainwindowparts.h"
#include "windowfixture.h"

#include "app/mainform.h"
#include "platform/staleprocesses.h"
#include "support/appfixture.h"
#include "widgets/tagbutton.h"

#include <QtTest>

using namespace SipTest;

namespace {

const QByteArray Code = "159#";

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDtmfMethod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void doorCodeByMethod_data();
    void doorCodeByMethod();
};

void TestDtmfMethod::initTestCase()
{
    if (!QFile::exists(BuiltEngine))
        QSKIP("bin/linphonec is not built");
}

void TestDtmfMethod::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    QFile::remove(linphonercPath());
}

void TestDtmfMethod::doorCodeByMethod_data()
{
    QTest::addColumn<QByteArray>("iniKey");
    QTest::addColumn<EnginePeer::DtmfMode>("doorListens");
    QTest::addColumn<QByteArray>("engineKeys");
    QTest::addColumn<bool>("rtpEvents");
    QTest::addColumn<bool>("sipInfo");

    // A file without the key sends tones, as before the setting existed.
    // The door listens for tones there; elsewhere it does not, so that only
    // the chosen method can carry the code.
    QTest::newRow("no key: tones") << QByteArray() << EnginePeer::DtmfMode::InBand
                                   << QByteArray("use_info=0\nuse_rfc2833=0\n") << false << false;
    QTest::newRow("RFC 4733") << QByteArray("DtmfMethod=1\n") << EnginePeer::DtmfMode::Rfc2833
                              << QByteArray("use_info=0\nuse_rfc2833=1\n") << true << false;
    QTest::newRow("SIP INFO") << QByteArray("DtmfMethod=2\n") << EnginePeer::DtmfMode::Rfc2833
                              << QByteArray("use_info=1\nuse_rfc2833=0\n") << false << true;
}

void TestDtmfMethod::doorCodeByMethod()
{
    QFETCH(QByteArray, iniKey);
    QFETCH(EnginePeer::DtmfMode, doorListens);
    QFETCH(QByteArray, engineKeys);
    QFETCH(bool, rtpEvents);
    QFETCH(bool, sipInfo);

    const QString tivokAddress = SipPeers::freeLoopbackAddress();
    const QString doorAddress = SipPeers::freeLoopbackAddress();
    QVERIFY(!tivokAddress.isEmpty() && !doorAddress.isEmpty() && tivokAddress != doorAddress);
    EnginePeer door(QStringLiteral("door"));
    EnginePeer::Settings doorSettings;
    doorSettings.sipPort = 5060;
    doorSettings.address = doorAddress.toLatin1();
    doorSettings.dtmf = doorListens;
    // Level 6: the SIP messages and the media layer's events in its log.
    QVERIFY(door.start(doorSettings, {QStringLiteral("-a")}, 6));
    QVERIFY(door.waitFor("Ready"));

    Setup setup;
    setup.registerKeys = iniKey;
    setup.doors = {{doorAddress, QStringLiteral("1"), {}}};
    TestSupport::writeIni(SipTest::iniText(setup));
    seedLinphonerc(tivokAddress);
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 30000);
    QVERIFY2(fileText(linphonercPath()).contains("\n" + engineKeys),
             fileText(linphonercPath()).constData());

    ui(w).BtnDoor[0]->click();
    QTRY_VERIFY2_WITH_TIMEOUT(door.received().count("Receiving tone ") >= Code.size(),
                              door.received().constData(), 30000);
    QByteArray digits;
    for (const QByteArray &line : door.lines()) {
        if (line.startsWith("Receiving tone "))
            digits += line.mid(15, 1);
    }
    QCOMPARE(digits, Code);
    const QByteArray doorLog = door.errors();
    QCOMPARE(doorLog.contains("Receiving dtmf "), rtpEvents);
    QCOMPARE(doorLog.contains("application/dtmf-relay"), sipInfo);

    QTRY_VERIFY_WITH_TIMEOUT(door.received().contains("Call terminated"), 20000);
    program.closeAndDestroy();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
    QVERIFY(door.quit());
}

QTEST_MAIN(TestDtmfMethod)
#include "tst_dtmfmethod.moc"
