// Saving the settings dialog, and leaving it without saving: exactly the
// fields reach Config, the restart event fires once, and a bad number or
// "Zpět" changes nothing.
#include "settingsdialogtest.h"

#include "settings/settingslocksection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

using SettingsCredentials::Mask;
using namespace SettingsFixture;

// Checks what saving the settings dialog with Button1 does, and what the three ways of leaving
// without saving leave untouched. Each test loads a fixture configuration with configFrom, shows
// the dialog with open, and changes widgets. It then clicks or closes and compares Global::Config
// with a copy of what it loaded, along with the restart count, m_log and AutoStart::exists(). The
// data-driven tests run once per row added in their _data slot, and QFETCH reads that row's
// columns. Several tests make harmless changes before a failing save, so that any write leaking
// past the error box would break the comparisons.
class TestSettingsSave : public SettingsDialogTest
{
    Q_OBJECT
private slots:
    void saveWritesConfigAndRestartsOnce();
    void badNumberChangesNothing_data();
    void badNumberChangesNothing();
    void badDoorPortKeepsDoorShown();
    void leavingWithoutSavingChangesNothing_data();
    void leavingWithoutSavingChangesNothing();
};

void TestSettingsSave::saveWritesConfigAndRestartsOnce()
{
    TConfig config = configFrom("three-doors.ini");
    // Door 7 lies past the three doors the fixture defines, so its name must survive the save
    // untouched; expected is copied from config and keeps it.
    config.Door[7].DoorName = "beyond the count";
    open(config);

    // SIP fields are reached through m_form members, and door and lock-section fields through
    // edit() by object name; the video link keeps its leading space on purpose.
    const std::pair<QLineEdit *, QString> typed[]
        = {{m_form->Edit7, "202"},
           {m_form->Edit34, "auth"},
           {m_form->Edit11, "127.0.1.1"},
           {m_form->Edit17, "5071"},
           {m_form->Edit32, "127.0.1.2"},
           {m_form->Edit33, "5081"},
           {m_form->Edit18, "127.0.1.3"},
           {m_form->Edit19, "5091"},
           {m_form->Edit8, "127.0.1.4"},
           {m_form->Edit13, "127.0.1.5"},
           {m_form->Edit14, "127.0.1.6"},
           {edit("Edit21"), "Přední"},
           {edit("Edit1"), "127.0.2.1"},
           {edit("Edit15"), "8081"},
           {edit("Edit2"), "261"},
           {edit("Edit31"), "361"},
           {edit("Edit22"), "44"},
           {edit("Edit23"), "http://127.0.2.4/video.mjpg"},
           {edit("VideoLink"), " rtsp://127.0.2.9/stream"}};
    for (const auto &[e, text] : typed)
        e->setText(text);
    // Radio button id 1 is what becomes expected.NATcase = 1 below.
    m_form->RadioItems->button(1)->setChecked(true);
    QCOMPARE(m_form->DtmfMethodBox->currentIndex(), int(DtmfMethod::Tones)); // not in the file
    m_form->DtmfMethodBox->setCurrentIndex(DtmfMethod::Rfc4733);
    // Index 7 in the language list is "cs" (see captionsAndHints), hence CurrentLanguageISO "cs".
    m_form->ComboBoxEx1->setCurrentIndex(7);
    m_form->ComboBox1->setCurrentIndex(m_form->ComboBox1->findText("zvonek.wav"));
    m_form->MinimizeOnStart->setChecked(true);
    m_form->Edit5->setFocus();
    m_form->Edit5->setText("noveheslo");

    // Connected before the click, so the lambda records whether the dialog was already hidden at
    // the moment OnRestart fired.
    bool hiddenWhenRestarting = false;
    connect(m_form.get(), &TForm_Settings::OnRestart, this,
            [&] { hiddenWhenRestarting = !m_form->isVisible(); });
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    // Starting from the loaded config means every field not set below must keep its loaded value
    // exactly.
    TConfig expected = config;
    expected.FirstRun = false;
    expected.SIPserverAccount = "202";
    expected.SIPserverPassword = "noveheslo";
    expected.SIPauthenticationID = "auth";
    expected.SIPserverIP = "127.0.1.1";
    expected.SIPserverPort = 5071;
    expected.SIPregistrarIP = "127.0.1.2";
    expected.SIPregistrarPort = 5081;
    expected.SIPproxyIP = "127.0.1.3";
    expected.SIPproxyPort = 5091;
    expected.OutboundProxyIP = "127.0.1.4";
    expected.Public_IP = "127.0.1.5";
    expected.STUN_IP = "127.0.1.6";
    expected.NATcase = 1;
    expected.DtmfMethod = DtmfMethod::Rfc4733;
    expected.CurrentLanguageISO = "cs";
    expected.LocalRing = "zvonek.wav";
    expected.ChMinimizeOnStart = true;
    // Only Door[0], the tab shown while typing, receives the door edits.
    TDoor &door = expected.Door[0];
    door.DoorName = "Přední";
    door.DoorPhoneIP = "127.0.2.1";
    door.DoorPhonePort = 8081;
    door.DoorPhoneCallNumber = "261";
    door.DoorPhoneIncommingCallNumber = "361";
    door.DoorPhoneVideoLink = " rtsp://127.0.2.9/stream"; // as typed; trimmed where used
    // Edit22 and Edit23 belong to the fourth lock section, so they land in Rele[3].
    door.Rele[3].ReleTone = "44";
    door.Rele[3].CameraRele = "http://127.0.2.4/video.mjpg";
    QCOMPARE(Global::Config, expected);

    // Exactly one restart, with the dialog hidden first, and a single log line.
    QCOMPARE(m_restarts->count(), 1);
    QVERIFY(hiddenWhenRestarting);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_log, QStringList {"SETTINGS_BO: Settings changed"});
    // AfterLaunch was left as loaded, so no autostart entry may appear.
    QVERIFY(!AutoStart::exists()); // the box was not changed
}

void TestSettingsSave::badNumberChangesNothing_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    // Each row names the edit, the text typed into it, and the field caption that the error box
    // must mention.
    QTest::newRow("empty server port") << "Edit17"
                                       << ""
                                       << "SIP Server Port";
    QTest::newRow("zero registrar port") << "Edit33"
                                         << "0"
                                         << "Registrační Server Port";
    // 70000 exceeds 65535, the largest 16-bit port.
    QTest::newRow("proxy port above 16 bits") << "Edit19"
                                              << "70000"
                                              << "SIP Proxy Server Port";
    QTest::newRow("empty door port") << "Edit15"
                                     << ""
                                     << "Video Port komunikátoru";
    // 65616 is 65536 + 80, so a port truncated to 16 bits would silently become 80 instead of
    // being rejected.
    QTest::newRow("door port that would wrap to 80") << "Edit15"
                                                     << "65616"
                                                     << "Video Port komunikátoru";
}

void TestSettingsSave::badNumberChangesNothing()
{
    QFETCH(QString, editName);
    QFETCH(QString, text);
    QFETCH(QString, named);
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // Language, autostart, door removal and server IP are all changed before the bad number, so a
    // partial save of any of them would show up below.
    m_form->ComboBoxEx1->setCurrentIndex(7);
    m_form->AfterLaunch->setChecked(true); // would write the autostart entry
    // Button5 removes one of the three doors, which is why Doors is 2 after the later successful
    // save.
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    m_form->Edit11->setText("127.0.9.9");
    QLineEdit *bad = edit(qPrintable(editName));
    bad->setText(text);

    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QMessageBox *box = badNumberBox();
    QVERIFY(box);
    QVERIFY2(box->text().contains(named), qPrintable(box->text()));
    // Nothing reaches Config, restarts, the log or autostart while the box is up, and the dialog
    // stays open.
    QCOMPARE(Global::Config, config);
    QCOMPARE(m_restarts->count(), 0);
    QVERIFY(m_log.isEmpty());
    QVERIFY(!AutoStart::exists());
    QVERIFY(m_form->isVisible());

    box->accept();
    // QTRY because focus returns to the offending edit only after the box closes.
    QTRY_VERIFY(bad->hasFocus());
    // 5062 is valid for every row, so the second save succeeds and keeps the earlier changes.
    bad->setText("5062");
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_restarts->count(), 1);
    QCOMPARE(Global::Config.SIPserverIP, QStringLiteral("127.0.9.9"));
    QCOMPARE(Global::Config.Doors, 2);
}

void TestSettingsSave::badDoorPortKeepsDoorShown()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // Door 1 gets a new name and an empty port; the tab switch must store door 1 first, and that
    // fails on the port.
    edit("Edit21")->setText("renamed");
    edit("Edit15")->clear();

    m_form->TabSet1->setCurrentIndex(2);
    QVERIFY(badNumberBox());
    // The switch is refused: tab 0 stays shown, the typed name stays in the edit, and the stored
    // door still equals the loaded one.
    QCOMPARE(m_form->TabSet1->currentIndex(), 0);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("renamed"));
    QCOMPARE(m_form->Tabs()[0], config.Door[0]);
    badNumberBox()->accept();
    QTRY_VERIFY(!badNumberBox());

    // Adding a door also stores the shown door first, so it is refused and the count stays 3.
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QVERIFY(badNumberBox());
    QCOMPARE(m_form->workingDoorCount(), 3);
    badNumberBox()->accept();
    QTRY_VERIFY(!badNumberBox());

    // Removing the last door while door 3 is shown needs door 3 stored
    // first, and that stops at its port; with door 1 shown nothing is
    // stored, so nothing stops.
    QTest::mouseClick(m_form->TabSet1, Qt::LeftButton, {}, m_form->TabSet1->tabRect(2).center());
    QVERIFY(badNumberBox()); // still door 1: its port is bad
    badNumberBox()->accept();
    QTRY_VERIFY(!badNumberBox());
    // With a valid port, the switch to door 3 succeeds; then door 3's own port is cleared, so
    // removing it is refused and door 3 stays shown.
    edit("Edit15")->setText("80");
    m_form->TabSet1->setCurrentIndex(2);
    QCOMPARE(m_form->TabSet1->currentIndex(), 2);
    edit("Edit15")->clear();
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    QVERIFY(badNumberBox());
    QCOMPARE(m_form->workingDoorCount(), 3);
    QCOMPARE(m_form->TabSet1->currentIndex(), 2);
}

void TestSettingsSave::leavingWithoutSavingChangesNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Zpět") << "back";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

// Removes all three doors and changes the IP, autostart and NAT mode, so every kind of edit has to
// be discarded.
void TestSettingsSave::leavingWithoutSavingChangesNothing()
{
    QFETCH(QString, way);
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    m_form->Edit11->setText("127.0.9.9");
    m_form->AfterLaunch->setChecked(true);
    m_form->RadioItems->button(0)->setChecked(true);

    if (way == "back")
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    else if (way == "close")
        QVERIFY(m_form->close());
    else
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    // QTRY because hiding may happen after the event is handled.
    QTRY_VERIFY(!m_form->isVisible());
    QCOMPARE(Global::Config, config);
    QCOMPARE(m_restarts->count(), 0);
    QVERIFY(m_log.isEmpty());
    QVERIFY(!AutoStart::exists());

    // Shown again, it starts from the configuration.
    QVERIFY(showActive(*m_form));
    // The reload brings back the three tabs, NAT item 2, enabled door edits, the first door's
    // name, and its masked password.
    QCOMPARE(m_form->Edit11->text(), config.SIPserverIP);
    QCOMPARE(m_form->TabSet1->count(), 3);
    QCOMPARE(m_form->RadioItems->checkedId(), 2);
    QVERIFY(!m_form->AfterLaunch->isChecked());
    QVERIFY(edit("Edit21")->isEnabled());
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Brána"));
    QCOMPARE(edit("Edit16")->text(), Mask);
}

QTEST_MAIN(TestSettingsSave)
#include "tst_settingssave.moc"
