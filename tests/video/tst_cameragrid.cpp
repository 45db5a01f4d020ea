// The camera grid in the main window, with real widgets and scripted cameras
// on loopback: its keys in the INI file, one connection per camera however
// often it is shown, connections let go when nothing shows them, a tile that
// recovers from a dropped stream, a click that picks the door and a ring that
// marks its tile and brings the single picture.
#include "app/cameragriddialog.h"
#include "app/cameragridview.h"
#include "app/mainform.h"
#include "diagnostics/eventlog.h"
#include "support/appfixture.h"
#include "support/cameraserver.h"
#include "support/mainwindowparts.h"
#include "testpictures.h"
#include "widgets/cameratile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using Step = CameraServer::Step;
using namespace TestPictures;

namespace {

// How the user picks a door while the grid shows.
enum class Choice { Tile, Tab, Picker };

constexpr int Long = 20000; // ms

// Doors 1, 2, ... with their intercom cameras on loopback at these ports
// (9: a closed port), called by the numbers 101, 102, ...
QByteArray gridIni(const QList<quint16> &ports, const QByteArray &gridKeys)
{
    QByteArray text = "[Application]\nFirstRun=0\nMinimizeOnStart=0\nCurrentLanguageISO=cs\n"
        + gridKeys
        + "[Register]\nSIPserverIP=127.0.0.1\nSIPserverPort=5060\n"
          "SIPserverKey=ZGVzazpzM2NyM3Q=\nDoors="
        + QByteArray::number(ports.size()) + "\n";
    for (int d = 1; d <= ports.size(); ++d) {
        const QByteArray n = QByteArray::number(d);
        text += "[Door " + n + "]\nDoorName=Door " + n
            + "\nDoorPhoneIP=127.0.0.1\nDoorPhonePort=" + QByteArray::number(ports[d - 1])
            + "\nDoorPhoneCallNumber=10" + n + "\nReleTone1=*1" + n + "#\n";
    }
    return text;
}

void liveCamera(CameraServer &camera, QColor colour = Qt::darkGreen)
{
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingPart(CameraServer::part(jpegPicture(640, 480, colour)), 50);
}

// The main window as the program builds it from its INI file, ready (the
// engine is never started).
struct Window
{
    std::unique_ptr<TForm_Main> form;
    QStringList log;

    explicit Window(const QByteArray &ini)
    {
        TestSupport::resetGlobals();
        TestSupport::removeFiles();
        TestSupport::writeIni(ini);
        form = std::make_unique<TForm_Main>();
        QObject::connect(form->eventLog(), &EventLog::lineLogged, form.get(),
                         [this](const QString &line) { log << line; });
        Global::FirstShow = false;
        form->resize(658, 676);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not exposed");
        Global::ProgramReady = true;
        // The end of the start-up: the selected door, or the grid.
        form->ProgramReadyTimerTimer();
    }
    ~Window()
    {
        form->setCameraGridShown(false);
        form->StopVideo();
        form.reset();
        Global::ProgramReady = false;
    }

    TForm_Main *operator->() const { return form.get(); }
    CameraGridView *grid() const { return form->findChild<CameraGridView *>("CameraGrid"); }
    CameraTile *tile(int n) const { return grid()->tile(n - 1); }
    bool gridOnScreen() const { return !grid()->isHidden() && ui(*form).CameraImage->isHidden(); }
    bool logged(const QString &text) const
    {
        for (const QString &line : log) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Choice)

class TestCameraGrid : public QObject
{
    Q_OBJECT
private slots:
    void iniKeys_data();
    void iniKeys();
    void choiceInTheDialog();
    void oneConnectionPerCameraStoppedWhenNotShown();
    void tileRecoversAfterADrop();
    void clickSelectsTheDoor_data();
    void clickSelectsTheDoor();
    void ringMarksTheTileAndTheSinglePictureTakesOver();
};

void TestCameraGrid::iniKeys_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<int>("tiles");
    QTest::addColumn<QStringList>("names"); // of the first tiles
    QTest::addColumn<QStringList>("logLines"); // the beginnings of lines logged
    QTest::addColumn<QByteArray>("saved"); // the keys as saved

    const QByteArray none;
    QTest::newRow("old file without the keys")
        << none << false << 9 << QStringList {"Door 1", "Door 2", "Door 3"} << QStringList {}
        << QByteArray("CameraGrid=0\nCameraGridSize=3\nCameraGridDoors=\n");
    QTest::newRow("2x2 of chosen doors")
        << QByteArray("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=3,0,1\n") << true << 4
        << QStringList {"Door 3", "", "Door 1", ""} << QStringList {}
        << QByteArray("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=3,0,1\n");
    QTest::newRow("bad values")
        << QByteArray("CameraGrid=yes\nCameraGridSize=7\nCameraGridDoors=2,x,99,1\n") << false << 9
        << QStringList {"Door 2", "", "", "Door 1"}
        << QStringList {"ERROR: The configuration file gives CameraGrid=yes",
                        "ERROR: The configuration file gives CameraGridSize=7",
                        "ERROR: \"x\" in the camera grid's doors",
                        "ERROR: \"99\" in the camera grid's doors"}
        << QByteArray("CameraGrid=0\nCameraGridSize=3\nCameraGridDoors=2,0,0,1\n");
    QTest::newRow("more doors than tiles")
        << QByteArray("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,2,3,1,2\n") << true << 4
        << QStringList {"Door 1", "Door 2", "Door 3", "Door 1"}
        << QStringList {"ERROR: The camera grid has 4 tiles; the 1 door(s) written after them"}
        << QByteArray("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,2,3,1\n");
}

void TestCameraGrid::iniKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, gridShown);
    QFETCH(int, tiles);
    QFETCH(QStringList, names);
    QFETCH(QStringList, logLines);
    QFETCH(QByteArray, saved);

    Window w(gridIni({9, 9, 9}, keys));
    QCOMPARE(w.gridOnScreen(), gridShown);
    QCOMPARE(ui(*w.form).CameraImage->isHidden(), gridShown);
    // The start-up's status text goes when the picture or the grid comes.
    QVERIFY(ui(*w.form).ProgressBar1->isHidden());
    QCOMPARE(w.grid()->tileCount(), tiles);
    for (int n = 1; n <= names.size(); ++n)
        QCOMPARE(w.tile(n)->name(), names[n - 1]);
    const QStringList messages = TestSupport::logMessages();
    for (const QString &line : logLines) {
        QVERIFY2(std::any_of(messages.begin(), messages.end(),
                             [&](const QString &message) { return message.startsWith(line); }),
                 qPrintable(line));
    }
    QCOMPARE(w.form->findChild<QAction *>("GridShown")->isChecked(), gridShown);

    // Saved as the program has them, and read back the same.
    w->SaveConfig();
    QFile file(TestSupport::iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains(saved), text.constData());
}

// The user's way: the menu entry opens the dialog, which shows the grid as
// it is; a 2×2 grid is chosen in it and comes on screen, and is saved.
void TestCameraGrid::choiceInTheDialog()
{
    Window w(gridIni({9, 9, 9}, "CameraGridSize=3\nCameraGridDoors=2,0,3\n"));
    QVERIFY(!w.gridOnScreen());
    bool seen = false;
    QTimer::singleShot(0, w.form.get(), [&] {
        auto *dialog = qobject_cast<CameraGridDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        auto list = [dialog](int n) {
            return dialog->findChild<QComboBox *>(QStringLiteral("GridTile%1").arg(n));
        };
        // As it is: 3×3, doors 2 and 3 in the first and third tile.
        QVERIFY(dialog->findChild<QRadioButton *>("GridLarge")->isChecked());
        QCOMPARE(list(1)->currentData().toInt(), 1);
        QCOMPARE(list(2)->currentData().toInt(), -1);
        QCOMPARE(list(3)->currentData().toInt(), 2);
        QCOMPARE(list(1)->count(), 4); // no door, then doors 1..3
        // 2×2: the top left lists are its tiles; the others are not used.
        dialog->findChild<QRadioButton *>("GridSmall")->click();
        QVERIFY(!list(3)->isEnabled());
        list(2)->setCurrentIndex(3); // door 3
        list(5)->setCurrentIndex(1); // door 1
        dialog->findChild<QPushButton *>("GridOk")->click();
    });
    w.form->findChild<QAction *>("GridDoors")->trigger();
    QVERIFY(seen);
    QVERIFY(w.gridOnScreen());
    QCOMPARE(w.grid()->tileCount(), 4);
    const QStringList names {"Door 2", "Door 3", "", "Door 1"};
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(w.tile(n)->name(), names[n - 1]);
    QFile file(TestSupport::iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=2,3,0,1\n"),
             text.constData());
}

// Four tiles, three of them the same camera (one door twice and another
// door with the same link): one connection for the three. Leaving the grid
// lets its cameras go; the tray lets everything go.
void TestCameraGrid::oneConnectionPerCameraStoppedWhenNotShown()
{
    CameraServer shared;
    CameraServer own;
    liveCamera(shared, Qt::darkBlue);
    liveCamera(own, Qt::darkRed);
    Window w(gridIni({shared.port(), shared.port(), own.port()},
                     "CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,1,2,3\n"));
    QVERIFY(w.gridOnScreen());
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->hasPicture() && w.tile(2)->hasPicture()
                                 && w.tile(3)->hasPicture() && w.tile(4)->hasPicture(),
                             Long);
    QCOMPARE(shared.connectionCount(), 1);
    QCOMPARE(own.connectionCount(), 1);
    // Decoded at the tile's size: no larger than twice the tile.
    const QSize tile = w.tile(1)->pictureSize();
    const QSize picture = w.tile(1)->picture().size();
    QVERIFY(picture.width() < 640 && picture.height() < 480);
    QVERIFY(picture.width() >= tile.width() && picture.height() >= tile.height());
    // The same picture in the tiles of one camera, a different one beside.
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->picture() == w.tile(3)->picture(), Long);
    QVERIFY(w.tile(1)->picture() != w.tile(4)->picture());

    // A new choice that keeps a camera keeps its connection.
    const int sent = own.partsSent();
    w.grid()->setChoice(2, {1, 0, -1, -1}); // doors 2 and 1: the shared camera
    QTRY_VERIFY_WITH_TIMEOUT(own.openConnections() == 0, Long);
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(2)->hasPicture(), Long);
    QCOMPARE(shared.connectionCount(), 1);
    QVERIFY(own.partsSent() >= sent);

    // The single picture of door 1, shown in the grid as well: it takes
    // over the grid's connection, and goes on with it after the grid.
    w->setCameraGridShown(false);
    QVERIFY(!w.gridOnScreen());
    QTRY_VERIFY_WITH_TIMEOUT(ui(*w.form).CameraImage->hasPicture(), Long);
    const int parts = shared.partsSent();
    QTRY_VERIFY_WITH_TIMEOUT(shared.partsSent() > parts + 5, Long);
    QCOMPARE(shared.connectionCount(), 1);
    QCOMPARE(shared.openConnections(), 1);
    // ... decoded at its own size now.
    QTRY_VERIFY_WITH_TIMEOUT(ui(*w.form).CameraImage->picture().width() > picture.width(), Long);
    QVERIFY(!w->hasCameraWorker());

    // Back to the grid, on the same connection.
    w->setCameraGridShown(true);
    QTRY_VERIFY_WITH_TIMEOUT(shared.partsSent() > parts + 10, Long);
    QCOMPARE(shared.connectionCount(), 1);
    QCOMPARE(shared.openConnections(), 1);
    QVERIFY(w.tile(1)->hasPicture());

    // Out of sight: no camera stays connected, and none comes back.
    w->MinimizeToTray();
    QTRY_COMPARE_WITH_TIMEOUT(shared.openConnections(), 0, Long);
    QTest::qWait(1500);
    QCOMPARE(shared.connectionCount(), 1);
    QCOMPARE(own.openConnections(), 0);
}

// A camera that ends every connection after a few pictures: the tile says
// it waits, and the picture comes back by itself.
void TestCameraGrid::tileRecoversAfterADrop()
{
    CameraServer dropping;
    QVERIFY(dropping.listen());
    QList<Step> script {Step {0, CameraServer::responseHeader()}};
    for (int n = 0; n < 4; ++n)
        script.append(Step {250, CameraServer::part(jpegPicture(320, 240, Qt::green))});
    script.append(Step {250, {}, true});
    dropping.setScript(script);
    CameraServer steady;
    liveCamera(steady);
    Window w(gridIni({dropping.port(), steady.port()},
                     "CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,2\n"));
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->hasPicture(), Long);
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->status().startsWith("Spojení s kamerou přerušeno"), Long);
    QVERIFY(!w.tile(1)->hasPicture());
    QTRY_VERIFY_WITH_TIMEOUT(dropping.connectionCount() >= 2, Long);
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->hasPicture() && w.tile(1)->status().isEmpty(), Long);
    QVERIFY(w.logged("INFO: VIDEO: connecting again"));
    // The other camera went on undisturbed.
    QCOMPARE(steady.connectionCount(), 1);
    QVERIFY(w.tile(2)->hasPicture());

    // The single picture on the grid's connection recovers the same way,
    // with the waiting text on its status line meanwhile.
    QTest::mouseClick(w.tile(1), Qt::LeftButton);
    QVERIFY(!w.gridOnScreen());
    const int seen = dropping.connectionCount();
    QTRY_VERIFY_WITH_TIMEOUT(
        !ui(*w.form).Label1->isHidden()
            && ui(*w.form).Label1->text().startsWith(QStringLiteral("Spojení s kamerou přerušeno")),
        Long);
    QTRY_VERIFY_WITH_TIMEOUT(dropping.connectionCount() > seen, Long);
    QTRY_VERIFY_WITH_TIMEOUT(ui(*w.form).Label1->isHidden(), Long);
    QVERIFY(!w->hasCameraWorker());
}

void TestCameraGrid::clickSelectsTheDoor_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("door");
    QTest::addColumn<Choice>("choice");
    QTest::newRow("tile of another door") << 2 << 2 << Choice::Tile;
    QTest::newRow("tile of the selected door") << 1 << 0 << Choice::Tile;
    QTest::newRow("tab of another door") << 3 << 1 << Choice::Tab;
    QTest::newRow("tab of the selected door") << 1 << 0 << Choice::Tab;
    QTest::newRow("door picker, another door") << 3 << 1 << Choice::Picker;
}

// A tile's click, a tab's click and a door found by typing alike: the door
// in the single picture.
void TestCameraGrid::clickSelectsTheDoor()
{
    QFETCH(int, tile);
    QFETCH(int, door);
    QFETCH(Choice, choice);
    CameraServer cameras[3];
    for (CameraServer &camera : cameras)
        liveCamera(camera);
    Window w(gridIni({cameras[0].port(), cameras[1].port(), cameras[2].port()},
                     "CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,3,2\n"));
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(tile)->hasPicture(), Long);
    QCOMPARE(cameras[door].connectionCount(), 1);
    QTabBar *tabs = ui(*w.form).TabDoors;
    switch (choice) {
    case Choice::Tile:
        QTest::mouseClick(w.tile(tile), Qt::LeftButton);
        break;
    case Choice::Tab:
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(door).center());
        break;
    case Choice::Picker:
        // Typed on the window: the picker opens with the door's number in
        // its filter, and Enter takes that door.
        QTest::keyClicks(w.form.get(), QString::number(door + 1));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    }
    QVERIFY(!w.gridOnScreen());
    QCOMPARE(tabs->currentIndex(), door);
    QCOMPARE(w->selectedDoor(), door);
    QCOMPARE(ui(*w.form).Panel5->text(), QStringLiteral("Door %1").arg(door + 1));
    QVERIFY(!Global::Config.GridShown);
    QVERIFY(!w.form->findChild<QAction *>("GridShown")->isChecked());
    // The door's picture in the single view, on the connection the grid had;
    // the grid's other cameras gone.
    QTRY_VERIFY_WITH_TIMEOUT(ui(*w.form).CameraImage->hasPicture(), Long);
    const int parts = cameras[door].partsSent();
    QTRY_VERIFY_WITH_TIMEOUT(cameras[door].partsSent() > parts + 5, Long);
    QCOMPARE(cameras[door].connectionCount(), 1);
    for (CameraServer &camera : cameras) {
        const int open = &camera == &cameras[door] ? 1 : 0;
        QTRY_COMPARE_WITH_TIMEOUT(camera.openConnections(), open, Long);
    }
}

void TestCameraGrid::ringMarksTheTileAndTheSinglePictureTakesOver()
{
    CameraServer cameras[2];
    for (CameraServer &camera : cameras)
        liveCamera(camera);
    Window w(gridIni({cameras[0].port(), cameras[1].port()},
                     "CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=1,2,2\n"));
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(2)->hasPicture(), Long);

    // Door 2 rings.
    w->EngineIncomingCall({QStringLiteral("<sip:102@127.0.0.1>"), QStringLiteral("102"),
                           QStringLiteral("127.0.0.1")});
    QVERIFY(!w.tile(1)->isRinging());
    QVERIFY(w.tile(2)->isRinging());
    QVERIFY(w.tile(3)->isRinging());
    QVERIFY(!w.gridOnScreen());
    QCOMPARE(w->selectedDoor(), 1);
    // Its picture at once, from the connection its tiles had.
    QVERIFY(ui(*w.form).CameraImage->hasPicture());
    QTRY_COMPARE_WITH_TIMEOUT(cameras[0].openConnections(), 0, Long);
    QCOMPARE(cameras[1].connectionCount(), 1);
    QCOMPARE(cameras[1].openConnections(), 1);
    // The user's choice stays the grid: it is what the file keeps.
    QVERIFY(Global::Config.GridShown);

    QVERIFY(!w.form->findChild<QAction *>("GridShown")->isChecked());

    // The call is over: the grid again, the ring's mark gone.
    w->EngineCallEnded();
    QVERIFY(w.gridOnScreen());
    QVERIFY(w.form->findChild<QAction *>("GridShown")->isChecked());
    QVERIFY(!w.tile(2)->isRinging());
    QVERIFY(w.tile(2)->hasPicture());
    QTRY_COMPARE_WITH_TIMEOUT(cameras[0].openConnections(), 1, Long);
    QCOMPARE(cameras[1].connectionCount(), 1);
    QCOMPARE(cameras[1].openConnections(), 1);

    // Door 1 rings; the user goes back to the grid during the ring: the
    // ringing door's tile is marked there, and stays until the call ends.
    w->EngineIncomingCall({QStringLiteral("<sip:101@127.0.0.1>"), QStringLiteral("101"),
                           QStringLiteral("127.0.0.1")});
    QVERIFY(!w.gridOnScreen());
    QCOMPARE(w->selectedDoor(), 0);
    w->setCameraGridShown(true);
    QVERIFY(w.gridOnScreen());
    QVERIFY(w.tile(1)->isRinging());
    QVERIFY(!w.tile(2)->isRinging());
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->hasPicture(), Long);
    w->EngineCallEnded();
    QVERIFY(w.gridOnScreen());
    QVERIFY(!w.tile(1)->isRinging());

    // A ring, and the engine is lost meanwhile: the grid comes back, its
    // cameras once the new engine has registered.
    w->EngineIncomingCall({QStringLiteral("<sip:102@127.0.0.1>"), QStringLiteral("102"),
                           QStringLiteral("127.0.0.1")});
    QVERIFY(!w.gridOnScreen());
    w->EngineLost(QStringLiteral("the engine ended"), 1000);
    QVERIFY(w.gridOnScreen());
    QVERIFY(!w.tile(2)->isRinging());
    QTRY_COMPARE_WITH_TIMEOUT(cameras[0].openConnections() + cameras[1].openConnections(), 0, Long);
    w->EngineRegistered();
    QTRY_VERIFY_WITH_TIMEOUT(w.tile(1)->hasPicture() && w.tile(2)->hasPicture(), Long);
    QCOMPARE(cameras[1].openConnections(), 1);
}

QTEST_MAIN(TestCameraGrid)
#include "tst_cameragrid.moc"
