// One program per user session: a second start of the real program ends at
// once and brings the running one forward, also out of the tray.
#include "app/mainform.h"
#include "platform/singleinstance.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// Starts the real program beside the running one and waits for it to end.
int startSecondInstance()
{
    QProcess second;
    second.setProgram(QStringLiteral(TIVOK_PROGRAM_DIR "/tivok"));
    second.start();
    if (!second.waitForStarted(30000))
        return -100;
    // The running instance answers from its event loop, so keep it turning.
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        second.waitForFinished(20);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        return -200;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -300;
}

int countOf(const QString &message)
{
    return int(TestSupport::logMessages().count(message));
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartBringsTheFirstForward();
};

void TestSingleInstance::secondStartBringsTheFirstForward()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    TForm_Main window;
    SingleInstance instance;
    QVERIFY(instance.listen());
    connect(&instance, &SingleInstance::activationRequested, &window, &TForm_Main::bringToFront);
    window.show();
    ui(window).FirstRunTimer->stop();
    const QString forward
        = QStringLiteral("INFO: Another start of Tivok brings this window to the front");

    // Visible: the second start ends at once, the first comes forward.
    QCOMPARE(startSecondInstance(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(countOf(forward), 1, 10000);
    QVERIFY(window.isVisible());

    // In the tray (or minimised where there is none): restored and shown.
    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(window.inTray(), 10000);
    QCOMPARE(countOf(QStringLiteral("INFO: Minimize Application")), 1);
    QCOMPARE(startSecondInstance(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(countOf(forward), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(countOf(QStringLiteral("INFO: Restore Application")), 1, 10000);
    QVERIFY(!window.inTray());
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());

    // Once the first instance is gone, a start is a start of its own.
    instance.close();
    QVERIFY(!SingleInstance::activateRunningInstance(500));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
