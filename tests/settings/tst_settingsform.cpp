// The settings dialog as a user meets it, on real widgets: what a show
// loads, adding and removing doors, the password edits, the factory
// values, saving, and leaving without saving.
#include "settingsfixture.h"

#include "config/settingslocksection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <memory>

using SettingsCredentials::Mask;
using namespace SettingsFixture;

// Each test function gets a fresh dialog from init, with Global::Config reset and the autostart
// entry removed, and opens it through open with a fixture configuration. m_restarts counts
// OnRestart emissions and m_log gathers OnLog lines, so a test can tell whether a save went
// through.
class TestSettingsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsConfiguration_data();
    void showsConfiguration();
    void showsFirstDoorMasked();
    void tabSwitchStoresShownDoor();
    void addsUpToHundredDoors();
    void addsFirstDoorToEmptyArea();
    void removesLastDoorFromDoorThreeOfFive();
    void removingOnlyDoorLeavesEmptyDisabledArea();
    void passwordEdits_data();
    void passwordEdits();
    void leavingUserEditForgetsPassword_data();
    void leavingUserEditForgetsPassword();
    void focusedEditCompletesOnTypedDoor_data();
    void focusedEditCompletesOnTypedDoor();
    void factoryValues();
    void saveWritesConfigAndRestartsOnce();
    void badNumberChangesNothing_data();
    void badNumberChangesNothing();
    void badDoorPortKeepsDoorShown();
    void leavingWithoutSavingChangesNothing_data();
    void leavingWithoutSavingChangesNothing();
    void ringTones_data();
    void ringTones();
    void captionsAndHints();

private:
    void open(const TConfig &config);
    QLineEdit *edit(const char *name) const;
    QMessageBox *badNumberBox() const;

    // Recreated in init and destroyed in cleanup, so no widget state carries over from one test
    // function or data row to the next.
    std::unique_ptr<TForm_Settings> m_form;
    // Created after the form it watches and reset before it in cleanup.
    std::unique_ptr<QSignalSpy> m_restarts;
    // Filled by the lambda connected in init; a successful save is expected to add exactly one
    // line.
    QStringList m_log;
};

void TestSettingsForm::initTestCase()
{
    // A failed QVERIFY in initTestCase stops the whole run, so no test function runs unless
    // stageProgramFolder succeeds. factoryValues expects a factory.ini beside the program.
    QVERIFY(stageProgramFolder());
}

void TestSettingsForm::init()
{
    // The autostart entry is removed before each test, so the AutoStart::exists checks reflect
    // only what that test wrote.
    removeAutoStartEntry();
    // Global::Config is shared with the form and written by every successful save, so it is reset
    // to keep one row's save out of the next.
    Global::Config = TConfig {};
    m_log.clear();
    m_form = std::make_unique<TForm_Settings>();
    connect(m_form.get(), &TForm_Settings::OnLog, this,
            [this](const QString &line) { m_log.append(line); });
    // The spy counts OnRestart from the moment the form exists; the save tests expect exactly one
    // emission for each successful save.
    m_restarts = std::make_unique<QSignalSpy>(m_form.get(), &TForm_Settings::OnRestart);
}

void TestSettingsForm::cleanup()
{
    // The spy goes first, while the form whose signal it watches still exists.
    m_restarts.reset();
    m_form.reset();
}

void TestSettingsForm::open(const TConfig &config)
{
    // The form loads what it shows from Global::Config when it is shown, so the configuration is
    // set before showActive. A failed QVERIFY here returns only from open, and the calling test
    // goes on.
    Global::Config = config;
    QVERIFY(showActive(*m_form));
}

QLineEdit *TestSettingsForm::edit(const char *name) const
{
    // findChild searches all descendants by object name, so door edits and lock section edits are
    // found wherever they sit. When none matches, a warning names the edit and null is returned.
    auto *e = m_form->findChild<QLineEdit *>(QLatin1String(name));
    if (!e)
        qWarning("no edit %s", name);
    return e;
}

QMessageBox *TestSettingsForm::badNumberBox() const
{
    // Null means no box named BadNumber is open. Tests use this both to require a box and, through
    // QTRY_VERIFY, to wait until an accepted box is gone.
    return m_form->findChild<QMessageBox *>(QStringLiteral("BadNumber"));
}

// ---------------------------------------------------------------- showing

void TestSettingsForm::showsConfiguration_data()
{
    // Each row names a fixture and what opening it must show: the three ports in the order server,
    // registrar, proxy, the checked NAT button, the language item and the tab captions. It also
    // gives whether Edit5 shows the mask, whether the door edits are enabled, the autostart box,
    // and which widget has the focus.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("ports"); // server, registrar, proxy
    QTest::addColumn<int>("natItem");
    QTest::addColumn<int>("languageItem");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("sipMasked");
    QTest::addColumn<bool>("doorsEnabled");
    QTest::addColumn<bool>("autostartChecked");
    QTest::addColumn<QString>("focused");

    // On opening, the second door's caption is empty; the number caption appears only once the
    // door is stored. Language item 1 is "de" in the list checked by captionsAndHints.
    QTest::newRow("three doors") << "three-doors.ini" << QStringList {"5070", "5080", "5090"} << 2
                                 << 1 << QStringList {"Brána", "", "Garáž"} << true << true << false
                                 << "Button2";
    // With no doors, language item 7 is "cs" and all three ports show 5060.
    QTest::newRow("no door") << "no-doors.ini" << QStringList {"5060", "5060", "5060"} << 1 << 7
                             << QStringList {} << false << false << false << "Button2";
    // More than 100 doors are shown as none. "CS" in capitals does not match the "cs" item, so
    // item 0 is selected.
    QTest::newRow("more than 100 doors, CS in capitals")
        << "too-many-doors.ini" << QStringList {"5060", "5060", "5060"} << 0 << 0 << QStringList {}
        << false << false << false << "Button2";
    // On a first run with an unknown NAT mode, NAT button 0 is checked, Edit5 shows no mask, the
    // autostart box is checked and Button1 has the focus instead of Button2.
    QTest::newRow("first run, unknown NAT mode")
        << "first-run.ini" << QStringList {"5060", "5060", "5060"} << 0 << 0
        << QStringList {"Vchod"} << false << true << true << "Button1";
}

void TestSettingsForm::showsConfiguration()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, ports);
    QFETCH(int, natItem);
    QFETCH(int, languageItem);
    QFETCH(QStringList, tabs);
    QFETCH(bool, sipMasked);
    QFETCH(bool, doorsEnabled);
    QFETCH(bool, autostartChecked);
    QFETCH(QString, focused);

    const TConfig config = configFrom(fixture);
    open(config);

    // Edit17, Edit33 and Edit19 hold the server, registrar and proxy ports.
    QCOMPARE(QStringList({m_form->Edit17->text(), m_form->Edit33->text(), m_form->Edit19->text()}),
             ports);
    QCOMPARE(m_form->Edit11->text(), config.SIPserverIP);
    QCOMPARE(m_form->Edit7->text(), config.SIPserverAccount);
    // Edit5 shows the mask or nothing, while held() keeps the configured password in both cases.
    QCOMPARE(m_form->Edit5->text(), sipMasked ? Mask : QString());
    QCOMPARE(m_form->held().HesloSIP, config.SIPserverPassword);
    QCOMPARE(m_form->Edit34->text(), config.SIPauthenticationID);
    QCOMPARE(m_form->Edit14->text(), config.STUN_IP);
    QCOMPARE(m_form->RadioItems->checkedId(), natItem);
    QCOMPARE(m_form->ComboBoxEx1->currentIndex(), languageItem);
    QCOMPARE(m_form->MinimizeOnStart->isChecked(), config.ChMinimizeOnStart);
    QCOMPARE(m_form->AfterLaunch->isChecked(), autostartChecked);

    QStringList captions;
    for (int t = 0; t < m_form->TabSet1->count(); ++t)
        captions << m_form->TabSet1->tabText(t);
    QCOMPARE(captions, tabs);
    QCOMPARE(m_form->workingDoorCount(), int(tabs.size()));
    // A QTabBar with no tabs reports -1 as its current index, so an empty door list shows no door.
    QCOMPARE(m_form->TabSet1->currentIndex(), tabs.isEmpty() ? -1 : 0);

    for (const char *name : {"Edit21", "Edit1", "Edit15", "Edit16", "Edit3", "Edit6", "Edit27"}) {
        QCOMPARE(edit(name)->isEnabled(), doorsEnabled);
        // Disabled door edits must also be empty, so no text is left from an earlier door.
        if (!doorsEnabled)
            QVERIFY2(edit(name)->text().isEmpty(), name);
    }
    QCOMPARE(m_form->focusWidget()->objectName(), focused);
}

void TestSettingsForm::showsFirstDoorMasked()
{
    // Door 1 of three-doors.ini is shown with its passwords masked in the edits and their real
    // values kept in held().
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    const TDoor &door = config.Door[0];
    QCOMPARE(edit("Edit21")->text(), door.DoorName);
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("127.0.0.10"));
    QCOMPARE(edit("Edit15")->text(), QStringLiteral("8080"));
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("251"));
    QCOMPARE(edit("Edit31")->text(), QStringLiteral("351"));
    QCOMPARE(edit("Edit16")->text(), Mask);
    // The web password is compared with the configuration, not with the mask, since held() is what
    // a save writes.
    QCOMPARE(m_form->held().HesloVidea, door.DoorPhonePassword);
    // Sections 1 and 4 hold camera passwords, 2 and 3 none.
    const QString shown[] = {Mask, "", "", Mask};
    // Each of the RelayCount sections mirrors Rele[k] of the shown door: tone, camera link, camera
    // user and password. Only sections that hold a password show the mask.
    for (int k = 0; k < RelayCount; ++k) {
        const SettingsLockSection *section = m_form->LockSections[k];
        QCOMPARE(section->DtmfEdit->text(), door.Rele[k].ReleTone);
        QCOMPARE(section->LinkEdit->text(), door.Rele[k].CameraRele);
        QCOMPARE(section->UserEdit->text(), door.Rele[k].CameraUser);
        QCOMPARE(section->PasswordEdit->text(), shown[k]);
        QCOMPARE(m_form->held().HesloKamera[k], door.Rele[k].CameraPassword);
    }
    // On opening, Tabs() holds a working copy of each configured door, equal to the configuration.
    for (int d = 0; d < 3; ++d)
        QCOMPARE(m_form->Tabs()[d], config.Door[d]);
}

void TestSettingsForm::tabSwitchStoresShownDoor()
{
    // Typing into door 1 and clicking tab 2 must store door 1 into Tabs()[0] and its caption,
    // while Global::Config stays equal to the fixture until a save.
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
    // Storing door 2 captions its tab "2" but leaves its DoorName empty.
    QCOMPARE(m_form->TabSet1->tabText(1), QStringLiteral("2"));
    QCOMPARE(m_form->Tabs()[1].DoorName, QString());
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Garáž"));
    QCOMPARE(Global::Config, config); // nothing reaches Config before a save
}

// ---------------------------------------------------------------- doors

void TestSettingsForm::addsUpToHundredDoors()
{
    // The loop adds MaxDoors minus 3 doors to the fixture's three, so the count of 100 checked
    // below needs MaxDoors to be 100. Focus starts in Edit25 to show that an add moves it to the
    // new door's name.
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
    QCOMPARE(m_form->Tabs()[2], config.Door[2]); // the doors before are kept

    // The 101st does nothing and shows nothing.
    edit("Edit21")->setText("typed, not stored");
    // At the limit the click neither stores the shown door nor adds one, and it opens no box.
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 100);
    QCOMPARE(m_form->TabSet1->count(), 100);
    QCOMPARE(m_form->TabSet1->currentIndex(), 99);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("typed, not stored"));
    QCOMPARE(m_form->Tabs()[99].DoorName, QStringLiteral("100"));
    QVERIFY(!badNumberBox());

    // Saving stores the shown door first, which brings the typed name into Door[99].
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 100);
    QCOMPARE(Global::Config.Door[99].DoorName, QStringLiteral("typed, not stored"));
    QCOMPARE(Global::Config.Door[50].DoorName, QStringLiteral("51"));
}

void TestSettingsForm::addsFirstDoorToEmptyArea()
{
    // The first door added to an empty list enables the door edits and the section edits together.
    open(configFrom("no-doors.ini"));
    QVERIFY(!edit("Edit21")->isEnabled());
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 1);
    QCOMPARE(m_form->TabSet1->tabText(0), QStringLiteral("1"));
    for (const char *name : {"Edit21", "Edit16", "Edit22", "Edit27"})
        QVERIFY2(edit(name)->isEnabled(), name);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("1"));
}

void TestSettingsForm::removesLastDoorFromDoorThreeOfFive()
{
    // Door[5] is past the five doors held after two adds, and the save must keep it as set here.
    TConfig config = configFrom("three-doors.ini");
    config.Door[5].DoorName = "left as it was";
    open(config);
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QTest::mouseClick(m_form->Button4, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 5);

    // Door 3 is shown and edited when door 5 is removed. It is stored before the removal, and door
    // 1 is shown afterwards.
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
    // Door 4, added by the dialog, keeps its preset name "4" after the save.
    QCOMPARE(Global::Config.Door[3].DoorName, QStringLiteral("4"));
    QCOMPARE(Global::Config.Door[5].DoorName, QStringLiteral("left as it was"));
}

void TestSettingsForm::removingOnlyDoorLeavesEmptyDisabledArea()
{
    // first-run.ini holds one door, so one removal leaves none.
    open(configFrom("first-run.ini"));
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    QCOMPARE(m_form->workingDoorCount(), 0);
    QCOMPARE(m_form->TabSet1->count(), 0);
    // Every line edit beside Edit21 or inside a SettingsLockSection must be disabled and empty
    // once no door remains.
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

    // A save with no door is accepted and restarts once.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.Doors, 0);
    QCOMPARE(m_restarts->count(), 1);
}

// ---------------------------------------------------------------- passwords

void TestSettingsForm::passwordEdits_data()
{
    // Each row sets the held value for one password edit, a camera user where it matters, and the
    // text typed over the selected text, an empty text meaning a Backspace. It then gives the held
    // value and the shown text expected once focus leaves the edit.
    QTest::addColumn<QString>("editName");
    QTest::addColumn<int>("section"); // camera section 0..3, -1 for the others
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectHeld");
    QTest::addColumn<QString>("expectShown");

    // The SIP rows hold the typed text as it is, without encoding.
    const QString m = Mask;
    QTest::newRow("SIP: typed") << "Edit5" << -1 << ""
                                << ""
                                << "tajne"
                                << "tajne" << m;
    // Text containing # keeps the held password and shows the mask; with nothing held, as in the
    // next row, both end empty.
    QTest::newRow("SIP: # keeps held") << "Edit5" << -1 << "old"
                                       << ""
                                       << "ab#"
                                       << "old" << m;
    QTest::newRow("SIP: # with none held") << "Edit5" << -1 << ""
                                           << ""
                                           << "ab#"
                                           << ""
                                           << "";
    // Emptying the edit forgets the held password and shows nothing.
    QTest::newRow("SIP: emptied") << "Edit5" << -1 << "old"
                                  << ""
                                  << ""
                                  << ""
                                  << "";

    // The door's web password is held encoded with "admin" as the user, so typing 1234 holds
    // EncodeCredentials("admin", "1234").
    const QString admin = EncodeCredentials("admin", "1234");
    QTest::newRow("door: typed") << "Edit16" << -1 << ""
                                 << ""
                                 << "1234" << admin << m;
    // Typing the mask itself keeps the held key.
    QTest::newRow("door: mask keeps held") << "Edit16" << -1 << admin << "" << m << admin << m;
    QTest::newRow("door: # with none held") << "Edit16" << -1 << ""
                                            << ""
                                            << "#1"
                                            << ""
                                            << "";
    QTest::newRow("door: emptied") << "Edit16" << -1 << admin << ""
                                   << ""
                                   << ""
                                   << "";

    const char *cameraEdits[] = {"Edit25", "Edit24", "Edit26", "Edit27"};
    for (int k = 0; k < RelayCount; ++k) {
        // Camera passwords are held encoded with the section's camera user, here "kam", so typing
        // "heslo" holds EncodeCredentials("kam", "heslo").
        const QString key = EncodeCredentials("kam", "heslo");
        const char *name = cameraEdits[k];
        QTest::addRow("%s: typed", name) << name << k << ""
                                         << "kam"
                                         << "heslo" << key << m;
        QTest::addRow("%s: # keeps held", name) << name << k << key << "kam"
                                                << "x#" << key << m;
        QTest::addRow("%s: # with none held", name) << name << k << ""
                                                    << "kam"
                                                    << "#"
                                                    << ""
                                                    << "";
        // With no camera user, a typed password is dropped from both the held value and the edit.
        QTest::addRow("%s: no user name", name) << name << k << key << ""
                                                << "heslo"
                                                << ""
                                                << "";
        QTest::addRow("%s: emptied", name) << name << k << key << "kam"
                                           << ""
                                           << ""
                                           << "";
    }
}

void TestSettingsForm::passwordEdits()
{
    QFETCH(QString, editName);
    QFETCH(int, section);
    QFETCH(QString, held);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(QString, expectHeld);
    QFETCH(QString, expectShown);

    TConfig config = configFrom("first-run.ini");
    // Only the edit under test gets the row's held value; the other passwords start empty, so
    // held() below reflects that edit alone.
    config.SIPserverPassword = editName == "Edit5" ? held : QString();
    config.SIPserverAccount = "201";
    config.Door[0].DoorPhonePassword = editName == "Edit16" ? held : QString();
    // Camera rows put the user and the held key into the row's section of door 1, the door shown
    // on opening.
    if (section >= 0) {
        config.Door[0].Rele[section].CameraUser = user;
        config.Door[0].Rele[section].CameraPassword = held;
    }
    open(config);

    QLineEdit *password = edit(qPrintable(editName));
    password->setFocus();
    // Focus arrives through the event loop once the window is active, so it is awaited before
    // typing.
    QTRY_VERIFY(password->hasFocus());
    // Selecting all makes the typed text replace what is shown, mask included; a Backspace on the
    // selection empties the edit.
    password->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(password, Qt::Key_Backspace);
    else
        QTest::keyClicks(password, typed);
    // Moving the focus to Button2 is what makes the form complete the password edit.
    m_form->Button2->setFocus(); // leaving the edit for another control

    QCOMPARE(password->text(), expectShown);
    QString now;
    // Edit5 is the SIP password and Edit16 the door's web password; any other edit is a camera
    // section.
    if (editName == "Edit5")
        now = m_form->held().HesloSIP;
    else if (editName == "Edit16")
        now = m_form->held().HesloVidea;
    else
        now = m_form->held().HesloKamera[section];
    QCOMPARE(now, expectHeld);

    // What is held is what a save stores.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    // The save writes the held value, not the shown mask, into the matching field of
    // Global::Config.
    if (editName == "Edit5")
        QCOMPARE(Global::Config.SIPserverPassword, expectHeld);
    else if (editName == "Edit16")
        QCOMPARE(Global::Config.Door[0].DoorPhonePassword, expectHeld);
    else
        QCOMPARE(Global::Config.Door[0].Rele[section].CameraPassword, expectHeld);
}

void TestSettingsForm::leavingUserEditForgetsPassword_data()
{
    // Each row pairs a user edit with its password edit. Edit7 goes with the SIP password Edit5,
    // and Edit28, Edit29, Edit30 and Edit6 go with the camera passwords Edit25, Edit24, Edit26 and
    // Edit27 of sections 1 to 4.
    QTest::addColumn<QString>("userEdit");
    QTest::addColumn<QString>("passwordEdit");
    QTest::addColumn<int>("section"); // -1: the SIP account
    QTest::newRow("SIP account") << "Edit7"
                                 << "Edit5" << -1;
    QTest::newRow("camera 1") << "Edit28"
                              << "Edit25" << 0;
    QTest::newRow("camera 2") << "Edit29"
                              << "Edit24" << 1;
    QTest::newRow("camera 3") << "Edit30"
                              << "Edit26" << 2;
    QTest::newRow("camera 4") << "Edit6"
                              << "Edit27" << 3;
}

void TestSettingsForm::leavingUserEditForgetsPassword()
{
    QFETCH(QString, userEdit);
    QFETCH(QString, passwordEdit);
    QFETCH(int, section);
    TConfig config = configFrom("three-doors.ini");
    // All four cameras of door 1 get user "kam" and a key, so the checks can see that only the
    // paired section loses its key.
    for (TRelay &relay : config.Door[0].Rele) {
        relay.CameraUser = "kam";
        relay.CameraPassword = EncodeCredentials("kam", "heslo");
    }
    open(config);
    QLineEdit *user = edit(qPrintable(userEdit));
    QLineEdit *password = edit(qPrintable(passwordEdit));
    QCOMPARE(password->text(), Mask);

    // Entering and leaving the user edit, without changing it.
    user->setFocus();
    QTRY_VERIFY(user->hasFocus());
    // Tab moves the focus on, which counts as leaving the user edit even though its text is
    // unchanged.
    QTest::keyClick(user, Qt::Key_Tab);
    QVERIFY(!user->hasFocus());

    // Leaving the user edit clears both the paired password edit and its held value.
    QCOMPARE(password->text(), QString());
    if (section < 0)
        QVERIFY(m_form->held().HesloSIP.isEmpty());
    else
        QVERIFY(m_form->held().HesloKamera[section].isEmpty());
    // The other sections keep theirs.
    for (int k = 0; k < RelayCount; ++k) {
        // For the SIP row section is -1, so all four camera keys must survive.
        if (k != section)
            QVERIFY(!m_form->held().HesloKamera[k].isEmpty());
    }
}

void TestSettingsForm::focusedEditCompletesOnTypedDoor_data()
{
    // Each row types into an edit of door 1 and then switches to door 2. expectKey is what door 1
    // must hold afterwards, encoded with the fixture's camera user of that section ("kamera" for
    // section 1, "ctvrta" for section 4) or with "admin" for the web password.
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectKey"); // what door 1 then holds
    QTest::addColumn<int>("section"); // -1: the door's web password
    QTest::newRow("camera 1 password") << "Edit25"
                                       << "nove" << EncodeCredentials("kamera", "nove") << 0;
    QTest::newRow("camera 4 password") << "Edit27"
                                       << "jine" << EncodeCredentials("ctvrta", "jine") << 3;
    // Changing a camera user leaves no key for that section, so expectKey is empty; the camera 4
    // row empties the user altogether.
    QTest::newRow("camera 1 user") << "Edit28"
                                   << "novy" << QString() << 0;
    QTest::newRow("camera 4 user") << "Edit6"
                                   << "" << QString() << 3;
    QTest::newRow("door web password")
        << "Edit16"
        << "admin-pw" << EncodeCredentials("admin", "admin-pw") << -1;
}

void TestSettingsForm::focusedEditCompletesOnTypedDoor()
{
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(QString, expectKey);
    QFETCH(int, section);
    TConfig config = configFrom("three-doors.ini");
    // Door 2 has cameras with passwords too, which must survive.
    for (int k = 0; k < RelayCount; ++k) {
        // Door 2 gets its own user and keys in every section, so a completion that landed on the
        // wrong door would show up in the comparison at the end.
        config.Door[1].Rele[k].CameraUser = "druha";
        config.Door[1].Rele[k].CameraPassword = EncodeCredentials("druha", "x");
    }
    open(config);

    QLineEdit *typedInto = edit(qPrintable(editName));
    typedInto->setFocus();
    QTRY_VERIFY(typedInto->hasFocus());
    typedInto->selectAll();
    // Delete on the selection empties the edit first, so typed is the whole new text.
    QTest::keyClick(typedInto, Qt::Key_Delete);
    QTest::keyClicks(typedInto, typed);
    // Choosing another tab with the mouse leaves the focus where it was.
    QTest::mouseClick(m_form->TabSet1, Qt::LeftButton, {}, m_form->TabSet1->tabRect(1).center());
    QCOMPARE(m_form->TabSet1->currentIndex(), 1);
    QVERIFY(!typedInto->hasFocus());

    // The typing was done while door 1 was shown, so the completion lands in Tabs()[0] even though
    // door 2 is now shown.
    const TDoor &door1 = m_form->Tabs()[0];
    if (section < 0)
        QCOMPARE(door1.DoorPhonePassword, expectKey);
    else
        QCOMPARE(door1.Rele[section].CameraPassword, expectKey);
    // For the user edits, the new user itself is stored as typed.
    if (editName == "Edit28" || editName == "Edit6")
        QCOMPARE(door1.Rele[section].CameraUser, typed);

    // Door 2 is shown with its own passwords, and leaving the edit later
    // changes nothing of it.
    for (int k = 0; k < RelayCount; ++k)
        QCOMPARE(m_form->held().HesloKamera[k], config.Door[1].Rele[k].CameraPassword);
    // Leaving the edit only now, with door 2 shown, and switching back to tab 1 stores door 2,
    // which must still equal the fixture.
    m_form->Button2->setFocus();
    m_form->TabSet1->setCurrentIndex(0);
    QCOMPARE(m_form->Tabs()[1], config.Door[1]);
}

// ---------------------------------------------------------------- buttons

void TestSettingsForm::factoryValues()
{
    // Three removals empty the door area, and the autostart box and language are changed, so the
    // factory button is seen to reset them all.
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
    // The factory SIP password, 654, is held while Edit5 shows the mask.
    QCOMPARE(m_form->Edit5->text(), Mask);
    QCOMPARE(m_form->held().HesloSIP, QStringLiteral("654"));
    for (QLineEdit *e :
         {m_form->Edit18, m_form->Edit8, m_form->Edit13, m_form->Edit14, m_form->Edit34})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(m_form->Edit19->text(), QStringLiteral("5060"));
    QCOMPARE(m_form->Edit32->text(), QStringLiteral("127.0.0.2")); // registrar kept
    // 5080 is the registrar port of three-doors.ini, kept like the registrar address; the server
    // and proxy ports return to 5060.
    QCOMPARE(m_form->Edit33->text(), QStringLiteral("5080"));
    QCOMPARE(m_form->RadioItems->checkedId(), 0);
    // The factory values bring back exactly one preset door, shown and enabled.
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

void TestSettingsForm::saveWritesConfigAndRestartsOnce()
{
    TConfig config = configFrom("three-doors.ini");
    // Door[7] is beyond the three configured doors. expected starts as a copy of config, so the
    // final comparison checks that the save carries it over unchanged.
    config.Door[7].DoorName = "beyond the count";
    open(config);

    // Every plain edit of the form gets a new value. Edit22 and Edit23 are the tone and the camera
    // link of the fourth section of door 1.
    const std::pair<QLineEdit *, QString> typed[]
        = {{m_form->Edit7, "202"},        {m_form->Edit34, "auth"},
           {m_form->Edit11, "127.0.1.1"}, {m_form->Edit17, "5071"},
           {m_form->Edit32, "127.0.1.2"}, {m_form->Edit33, "5081"},
           {m_form->Edit18, "127.0.1.3"}, {m_form->Edit19, "5091"},
           {m_form->Edit8, "127.0.1.4"},  {m_form->Edit13, "127.0.1.5"},
           {m_form->Edit14, "127.0.1.6"}, {edit("Edit21"), "Přední"},
           {edit("Edit1"), "127.0.2.1"},  {edit("Edit15"), "8081"},
           {edit("Edit2"), "261"},        {edit("Edit31"), "361"},
           {edit("Edit22"), "44"},        {edit("Edit23"), "http://127.0.2.4/video.mjpg"}};
    for (const auto &[e, text] : typed)
        e->setText(text);
    // NAT button 1 saves as NATcase 1 and language item 7 as "cs".
    m_form->RadioItems->button(1)->setChecked(true);
    m_form->ComboBoxEx1->setCurrentIndex(7);
    m_form->ComboBox1->setCurrentIndex(m_form->ComboBox1->findText("zvonek.wav"));
    m_form->MinimizeOnStart->setChecked(true);
    // Edit5 is focused and its text is set directly, so no focus-out has happened; the save itself
    // must take "noveheslo" as the SIP password.
    m_form->Edit5->setFocus();
    m_form->Edit5->setText("noveheslo");

    // Connected after the spy, this lambda records whether the form was already hidden when
    // OnRestart was emitted.
    bool hiddenWhenRestarting = false;
    connect(m_form.get(), &TForm_Settings::OnRestart, this,
            [&] { hiddenWhenRestarting = !m_form->isVisible(); });
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    TConfig expected = config;
    // A successful save also clears FirstRun.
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
    expected.CurrentLanguageISO = "cs";
    expected.LocalRing = "zvonek.wav";
    expected.ChMinimizeOnStart = true;
    // Door 1 was the only door shown and edited, so Door[0] is the only door expected to change.
    TDoor &door = expected.Door[0];
    door.DoorName = "Přední";
    door.DoorPhoneIP = "127.0.2.1";
    door.DoorPhonePort = 8081;
    door.DoorPhoneCallNumber = "261";
    door.DoorPhoneIncommingCallNumber = "361";
    door.Rele[3].ReleTone = "44";
    door.Rele[3].CameraRele = "http://127.0.2.4/video.mjpg";
    QCOMPARE(Global::Config, expected);

    QCOMPARE(m_restarts->count(), 1);
    QVERIFY(hiddenWhenRestarting);
    QVERIFY(!m_form->isVisible());
    // A successful save logs exactly this one line.
    QCOMPARE(m_log, QStringList {"SETTINGS_BO: Settings changed"});
    QVERIFY(!AutoStart::exists()); // the box was not changed
}

void TestSettingsForm::badNumberChangesNothing_data()
{
    // Each row puts one invalid port into an edit and gives the label text that the box must
    // quote.
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty server port") << "Edit17"
                                       << ""
                                       << "SIP Server Port";
    // Zero is refused like an empty port.
    QTest::newRow("zero registrar port") << "Edit33"
                                         << "0"
                                         << "Registrační Server Port";
    // 70000 does not fit in the 16 bits of a port.
    QTest::newRow("proxy port above 16 bits") << "Edit19"
                                              << "70000"
                                              << "SIP Proxy Server Port";
    QTest::newRow("empty door port") << "Edit15"
                                     << ""
                                     << "Video Port komunikátoru";
    // 65616 minus 65536 is 80, so a port cut to 16 bits would pass as the valid 80; the form must
    // refuse it instead.
    QTest::newRow("door port that would wrap to 80") << "Edit15"
                                                     << "65616"
                                                     << "Video Port komunikátoru";
}

void TestSettingsForm::badNumberChangesNothing()
{
    QFETCH(QString, editName);
    QFETCH(QString, text);
    QFETCH(QString, named);
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // The language, the autostart box, a removed door and a new server address are changed first,
    // so the checks below show that a refused save writes none of them.
    m_form->ComboBoxEx1->setCurrentIndex(7);
    m_form->AfterLaunch->setChecked(true); // would write the autostart entry
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    m_form->Edit11->setText("127.0.9.9");
    QLineEdit *bad = edit(qPrintable(editName));
    bad->setText(text);

    // The refused save must name the bad field and leave Global::Config, the restart count, the
    // log and the autostart entry untouched; the form stays open.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QMessageBox *box = badNumberBox();
    QVERIFY(box);
    QVERIFY2(box->text().contains(named), qPrintable(box->text()));
    QCOMPARE(Global::Config, config);
    QCOMPARE(m_restarts->count(), 0);
    QVERIFY(m_log.isEmpty());
    QVERIFY(!AutoStart::exists());
    QVERIFY(m_form->isVisible());

    // Accepting the box puts the focus back into the bad edit.
    box->accept();
    QTRY_VERIFY(bad->hasFocus());
    // With 5062 typed, the same save goes through and carries the earlier changes: the new server
    // address and the removal that left two doors.
    bad->setText("5062");
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_restarts->count(), 1);
    QCOMPARE(Global::Config.SIPserverIP, QStringLiteral("127.0.9.9"));
    QCOMPARE(Global::Config.Doors, 2);
}

void TestSettingsForm::badDoorPortKeepsDoorShown()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // Door 1 gets a new name and an empty video port, so storing it must fail.
    edit("Edit21")->setText("renamed");
    edit("Edit15")->clear();

    // The refused store keeps tab 1 current, leaves the edits as typed and leaves Tabs()[0]
    // unchanged.
    m_form->TabSet1->setCurrentIndex(2);
    QVERIFY(badNumberBox());
    QCOMPARE(m_form->TabSet1->currentIndex(), 0);
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("renamed"));
    QCOMPARE(m_form->Tabs()[0], config.Door[0]);
    badNumberBox()->accept();
    QTRY_VERIFY(!badNumberBox());

    // Adding a door stores the shown door first, so it stops at the same port and the count stays
    // at 3.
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
    // Once door 1's port is fixed, the switch to door 3 goes through; door 3's port is then
    // cleared, and Button5 stops at it.
    edit("Edit15")->setText("80");
    m_form->TabSet1->setCurrentIndex(2);
    QCOMPARE(m_form->TabSet1->currentIndex(), 2);
    edit("Edit15")->clear();
    QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    QVERIFY(badNumberBox());
    QCOMPARE(m_form->workingDoorCount(), 3);
    // With the removal refused, door 3 stays shown and no door is dropped.
    QCOMPARE(m_form->TabSet1->currentIndex(), 2);
}

void TestSettingsForm::leavingWithoutSavingChangesNothing_data()
{
    // Three ways out: the Zpět button Button2, closing the window, and the Escape key.
    QTest::addColumn<QString>("way");
    QTest::newRow("Zpět") << "back";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestSettingsForm::leavingWithoutSavingChangesNothing()
{
    QFETCH(QString, way);
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // Several changes are made first so that leaving can be seen to drop all of them.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m_form->Button5, Qt::LeftButton);
    m_form->Edit11->setText("127.0.9.9");
    m_form->AfterLaunch->setChecked(true);
    m_form->RadioItems->button(0)->setChecked(true);

    // close returns true when the close is accepted, which the close row requires.
    if (way == "back")
        QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    else if (way == "close")
        QVERIFY(m_form->close());
    else
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    // The form may be hidden only after the event loop runs, so this is awaited.
    QTRY_VERIFY(!m_form->isVisible());
    QCOMPARE(Global::Config, config);
    QCOMPARE(m_restarts->count(), 0);
    QVERIFY(m_log.isEmpty());
    QVERIFY(!AutoStart::exists());

    // Shown again, it starts from the configuration.
    QVERIFY(showActive(*m_form));
    // Showing again reloads Global::Config, so the three doors, the server address, NAT button 2
    // and the unchecked autostart box come back as configured.
    QCOMPARE(m_form->Edit11->text(), config.SIPserverIP);
    QCOMPARE(m_form->TabSet1->count(), 3);
    QCOMPARE(m_form->RadioItems->checkedId(), 2);
    QVERIFY(!m_form->AfterLaunch->isChecked());
    QVERIFY(edit("Edit21")->isEnabled());
    QCOMPARE(edit("Edit21")->text(), QStringLiteral("Brána"));
    QCOMPARE(edit("Edit16")->text(), Mask);
}

// ---------------------------------------------------------------- ring tones

void TestSettingsForm::ringTones_data()
{
    // The list holds ahoj.wav, sound2.wav, zvonek.wav and "No Sound". A configured ring outside
    // the list, one that differs only in letter case, or an empty one selects "No Sound".
    QTest::addColumn<QString>("localRing");
    QTest::addColumn<QString>("selected");
    QTest::newRow("in the list") << "sound2.wav"
                                 << "sound2.wav";
    QTest::newRow("another one") << "zvonek.wav"
                                 << "zvonek.wav";
    QTest::newRow("gone from res") << "gone.wav"
                                   << "No Sound";
    QTest::newRow("letter case differs") << "SOUND2.WAV"
                                         << "No Sound";
    QTest::newRow("empty") << ""
                           << "No Sound";
    QTest::newRow("No Sound itself") << "No Sound"
                                     << "No Sound";
}

void TestSettingsForm::ringTones()
{
    QFETCH(QString, localRing);
    QFETCH(QString, selected);
    TConfig config = configFrom("three-doors.ini");
    config.LocalRing = localRing;
    open(config);
    QStringList entries;
    for (int i = 0; i < m_form->ComboBox1->count(); ++i)
        entries << m_form->ComboBox1->itemText(i);
    const QStringList expected {"ahoj.wav", "sound2.wav", "zvonek.wav", "No Sound"};
    QCOMPARE(entries, expected);
    // The selection is checked before any preview is played.
    QCOMPARE(m_form->ComboBox1->currentText(), selected);
    // Previews play asynchronously; without an audio device they are silent.
    for (int i = 0; i < m_form->ComboBox1->count(); ++i)
        m_form->ComboBox1Change(i);
    // The save stores the selection, so a ring missing from the list is saved as "No Sound";
    // playing every preview has not changed which item is selected.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.LocalRing, selected);
}

void TestSettingsForm::captionsAndHints()
{
    open(configFrom("three-doors.ini"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Konfigurace programu"));
    // The dialog stays on top of other windows and offers no maximize button.
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_form->Button1->text(), QStringLiteral("Uložit a Restartovat"));
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Zpět"));
    QCOMPARE(m_form->Button3->text(), QStringLiteral("Výrobní nastavení"));
    QCOMPARE(m_form->Button4->text(), QStringLiteral("Přidat komunikátor"));
    QCOMPARE(m_form->Button5->text(), QStringLiteral("Odebrat komunikátor"));
    QCOMPARE(m_form->Button6->text(), QStringLiteral("Dokumentace"));
    QCOMPARE(m_form->Label30->text(), QStringLiteral("Výběr jazyka:"));
    QStringList languages;
    for (int i = 0; i < m_form->ComboBoxEx1->count(); ++i)
        languages << m_form->ComboBoxEx1->itemText(i);
    // Index 1 is "de" and index 7 is "cs", the items chosen elsewhere in these tests.
    QCOMPARE(languages, (QStringList {"en", "de", "fr", "es", "it", "pl", "ro", "cs"}));

    // Every edit has its hint in the status line and as a tooltip, except
    // the authentication ID, which has no tooltip.
    for (QLineEdit *e : m_form->findChildren<QLineEdit *>()) {
        // Unnamed line edits, and those whose names do not start with Edit, are skipped.
        if (e->objectName().isEmpty() || !e->objectName().startsWith("Edit"))
            continue;
        QVERIFY2(!e->statusTip().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(e->toolTip().isEmpty(), e == m_form->Edit34);
    }
    // The form has exactly 34 edits named Edit followed by digits.
    QCOMPARE(m_form->findChildren<QLineEdit *>(QRegularExpression("^Edit\\d+$")).size(), 34);
    QVERIFY(m_form->Button6->statusTip().isEmpty());
    QCOMPARE(edit("Edit4")->toolTip(),
             QStringLiteral("Link na video z pomocné vchodové kamery. Například "
                            "\"http://192.168.1.250/video.mjpg\""));

    // Pointing at a control shows its hint in the status line.
    QTest::mouseMove(m_form->Edit34);
    // The status line changes through hover events, so the message is awaited.
    QTRY_COMPARE(m_form->StatusBar->currentMessage(),
                 QStringLiteral("Text, kterým se program identifikuje na SIP server."));
    QTest::mouseMove(m_form->Button1);
    QTRY_COMPARE(m_form->StatusBar->currentMessage(),
                 QStringLiteral("Uloží nové nastavení a restartuje program Tivok."));
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
