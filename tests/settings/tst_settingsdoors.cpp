// The doors in the settings dialog: switching tabs stores the shown door,
// adding up to 100, removing the last one, and the factory values.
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

// Each slot opens the dialog with a fixture configuration through open and then drives the real
// widgets. Button4 adds a door, Button5 removes the last one, Button3 loads the factory values and
// Button1 saves into Global::Config.
class TestSettingsDoors : public SettingsDialogTest
{
    Q_OBJECT
private slots:
    void tabSwitchStoresShownDoor();
    void addsUpToHundredDoors();
    void addsFirstDoorToEmptyArea();
    void removesLastDoorFromDoorThreeOfFive();
    void removingOnlyDoorLeavesEmptyDisabledArea();
    void factoryValues();
};

// Typing into door 1 and then clicking tab 2 with the mouse must copy door 1 from the edits into
// Tabs()[0] and refresh its caption. Edit9 is the tone of the second relay, Rele[1], of the shown
// door.
void TestSettingsDoors::tabSwitchStoresShownDoor()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    edit("Edit21")->setText("Hlavní vchod");
    edit("Edit9")->setText("77");
    QTest::mouseClick(m_form->TabSet1, Qt::LeftButton, {}, m_form->TabSet1->tabRect(1).center());
    QCOMPARE(m_form->TabSet1->currentIndex(), 1);
    QCOMPARE(m_form->Tabs()[0].DoorName, QStringLiteral("Hlavní vchod"));
    QCOMPARE(m_form->Tabs()[0].Rele[1].ReleTone, QStringLiteral("77"));
    QCOMPARE(m_form->TabSet1->tabText(0), QStringLiteral("Hlavní vchod"));
    // Door 2 is shown: its name is empty and it holds no passwords.
    QCOMPARE(edit("Edit21")->text(), QString());
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("127.0.0.20"));
    QCOMPARE(edit("Edit16")->text(), QString());
    QCOMPARE(edit("Edit25")->text(), QString());
    // A door stored with an empty name is captioned by its number.
    m_form->TabSet1->setCurrentIndex(2);
    // Storing door 2 on the switch to tab 3 gives its tab the caption "2", while
    // Tabs()[1].DoorName stays empty, so the number is used as the caption and is not written into
    // the door.
    QCOMPARE(m_form->TabSet1->tabText(1), QStringLiteral("2"));
    QCOMPARE(m_form->Tabs()[1].DoorName, QString());
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Garáž"));
    QCOMPARE(Global::Config, config); // nothing reaches Config before a save
}

// The fixture starts with three doors, and the loop clicks once for each n from 4 to MaxDoors, so
// the count of 100 checked below holds only when MaxDoors is 100. Focus starts in Edit25 to show
// that adding a door moves it to the new door's name.
void TestSettingsDoors::addsUpToHundredDoors()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    edit("Edit25")->setFocus();
    for (int n = 4; n <= MaxDoors; ++n)
        QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 100);
    QCOMPARE(m_form->TabSet1->count(), 100);
    QCOMPARE(m_form->TabSet1->currentIndex(), 99);
    QCOMPARE(m_form->TabSet1->tabText(99), QStringLiteral("100"));
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("100"));
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("192.168.1.250"));
    QCOMPARE(edit("Edit15")->text(), QStringLiteral("80"));
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("250"));
    for (const char *name : {"Edit31", "Edit16", "Edit3", "Edit4", "Edit28", "Edit25", "Edit27"})
        QVERIFY2(edit(name)->text().isEmpty(), name);
    QVERIFY(m_form->held().HesloVidea.isEmpty());
    QCOMPARE(m_form->focusWidget(), edit("Edit21"));
    // Door 3 was shown when the first add happened, so it was stored then, and it must still match
    // the fixture.
    QCOMPARE(m_form->Tabs()[2], config.Door[2]); // the doors before are kept

    // The 101st does nothing and shows nothing.
    edit("Edit21")->setText("typed, not stored");
    // At the limit the click neither stores the shown door nor adds one. The typed name therefore
    // stays only in Edit21, and Tabs()[99] keeps its preset name "100".
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 100);
    QCOMPARE(m_form->TabSet1->count(), 100);
    QCOMPARE(m_form->TabSet1->currentIndex(), 99);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("typed, not stored"));
    QCOMPARE(m_form->Tabs()[99].DoorName, QStringLiteral("100"));
    QVERIFY(!badNumberBox());

    // Saving stores the shown door first, which is how the typed name reaches Door[99]. Door[50]
    // shows that the other added doors keep their number as their name.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 100);
    QCOMPARE(Global::Config.Door[99].DoorName, QStringLiteral("typed, not stored"));
    QCOMPARE(Global::Config.Door[50].DoorName, QStringLiteral("51"));
}

// no-doors.ini leaves the door area disabled. The first add enables the door edits and the lock
// section edits together; Edit22 and Edit27 belong to the fourth section.
void TestSettingsDoors::addsFirstDoorToEmptyArea()
{
    open(configFrom("no-doors.ini"));
    QVERIFY(!edit("Edit21")->isEnabled());
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 1);
    QCOMPARE(m_form->TabSet1->tabText(0), QStringLiteral("1"));
    for (const char *name : {"Edit21", "Edit16", "Edit22", "Edit27"})
        QVERIFY2(edit(name)->isEnabled(), name);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("1"));
}

void TestSettingsDoors::removesLastDoorFromDoorThreeOfFive()
{
    // Door[5] lies past the five doors the dialog will hold after two adds, and the save must
    // leave it as set here.
    TConfig config = configFrom("three-doors.ini");
    config.Door[5].DoorName = "left as it was";
    open(config);
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 5);

    // Door 3 is shown, and its call number edited, when the last door, door 5, is removed. The
    // removal must store door 3, drop door 5 and then show door 1.
    m_form->TabSet1->setCurrentIndex(2);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Garáž"));
    edit("Edit2")->setText("999");
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);

    QCOMPARE(m_form->workingDoorCount(), 4);
    QCOMPARE(m_form->TabSet1->count(), 4);
    QCOMPARE(m_form->TabSet1->currentIndex(), 0);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Brána"));
    QCOMPARE(m_form->Tabs()[2].DoorPhoneCallNumber, QStringLiteral("999"));
    QCOMPARE(m_form->TabSet1->tabText(3), QStringLiteral("4"));

    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 4);
    QCOMPARE(Global::Config.Door[2].DoorPhoneCallNumber, QStringLiteral("999"));
    QCOMPARE(Global::Config.Door[3].DoorName, QStringLiteral("4"));
    QCOMPARE(Global::Config.Door[5].DoorName, QStringLiteral("left as it was"));
}

void TestSettingsDoors::removingOnlyDoorLeavesEmptyDisabledArea()
{
    // first-run.ini holds one door, captioned Vchod, so one click leaves none.
    open(configFrom("first-run.ini"));
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 0);
    QCOMPARE(m_form->TabSet1->count(), 0);
    // With no door left, every line edit that shares Edit21's parent and every one inside a
    // SettingsLockSection must be disabled and empty.
    for (QLineEdit *e : m_form->findChildren<QLineEdit *>()) {
        if (e->parentWidget() == m_form->Edit21->parentWidget()
            || qobject_cast<SettingsLockSection *>(e->parentWidget())) {
            QVERIFY2(!e->isEnabled(), qPrintable(e->objectName()));
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        }
    }
    QVERIFY(m_form->held().HesloVidea.isEmpty());
    QTest::mouseClick(m_form->Button5, Qt::LeftButton); // nothing left to remove
    QCOMPARE(m_form->workingDoorCount(), 0);

    // A save with zero doors is accepted and still emits one restart.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 0);
    QCOMPARE(m_restarts->count(), 1);
}

// Three removals empty the door area. The autostart box is unchecked and language item 5 chosen so
// that the factory button can be seen to reset them.
void TestSettingsDoors::factoryValues()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 0);
    m_form->AfterLaunch->setChecked(false);
    m_form->ComboBoxEx1->setCurrentIndex(5);
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);

    QCOMPARE(m_form->Edit11->text(), QStringLiteral("192.168.1.250"));
    QCOMPARE(m_form->Edit17->text(), QStringLiteral("5060"));
    QCOMPARE(m_form->Edit7->text(), QStringLiteral("321")); // factory.ini beside the program
    QCOMPARE(m_form->Edit5->text(), Mask);
    // The factory SIP password is held as 654 while Edit5 shows only the mask.
    QCOMPARE(m_form->held().HesloSIP, QStringLiteral("654"));
    for (QLineEdit *e :
         {m_form->Edit18, m_form->Edit8, m_form->Edit13, m_form->Edit14, m_form->Edit34})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(m_form->Edit19->text(), QStringLiteral("5060"));
    // The registrar address and its port Edit33 keep the fixture's values, 5080 being the
    // registrar port of three-doors.ini. The server port and proxy port return to 5060.
    QCOMPARE(m_form->Edit32->text(), QStringLiteral("127.0.0.2")); // registrar kept
    QCOMPARE(m_form->Edit33->text(), QStringLiteral("5080"));
    QCOMPARE(m_form->RadioItems->checkedId(), 0);
    // The factory values bring back exactly one preset door, shown and with its edits enabled.
    QCOMPARE(m_form->TabSet1->count(), 1);
    QCOMPARE(m_form->TabSet1->tabText(0), QStringLiteral("1"));
    QCOMPARE(m_form->TabSet1->currentIndex(), 0);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("192.168.1.250"));
    QCOMPARE(edit("Edit15")->text(), QStringLiteral("80"));
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("250"));
    for (const char *name : {"Edit31", "Edit16", "Edit3", "Edit4", "Edit28", "Edit25"}) {
        QVERIFY2(edit(name)->text().isEmpty(), name);
        QVERIFY2(edit(name)->isEnabled(), name);
    }
    QVERIFY(m_form->AfterLaunch->isChecked());
    QVERIFY(m_form->MinimizeOnStart->isChecked());
    QCOMPARE(m_form->ComboBoxEx1->currentIndex(), 0);
    QCOMPARE(m_form->ComboBox1->currentIndex(), 0);
    QCOMPARE(Global::Config, config); // only the dialog changed

    m_form->AfterLaunch->setChecked(false);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 1);
    QCOMPARE(Global::Config.Door[0], SettingsDoorTabs::presetDoor(1));
    QCOMPARE(Global::Config.SIPserverAccount, QStringLiteral("321"));
    QCOMPARE(Global::Config.SIPserverPassword, QStringLiteral("654"));
    // Language item 0 saves as "en" and ring item 0 as "ahoj.wav".
    QCOMPARE(Global::Config.CurrentLanguageISO, QStringLiteral("en"));
    QCOMPARE(Global::Config.LocalRing, QStringLiteral("ahoj.wav"));
}

QTEST_MAIN(TestSettingsDoors)
#include "tst_settingsdoors.moc"
