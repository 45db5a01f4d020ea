// The password edits of the settings dialog: what leaving one takes, what
// leaving a user-name edit forgets, and an edit that still has the focus
// when another door is chosen.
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

class TestSettingsPasswords : public SettingsDialogTest
{
    Q_OBJECT
private slots:
    void passwordEdits_data();
    void passwordEdits();
    void leavingUserEditForgetsPassword_data();
    void leavingUserEditForgetsPassword();
    void focusedEditCompletesOnTypedDoor_data();
    void focusedEditCompletesOnTypedDoor();
};

// Each row names the password edit under test and its camera section, then gives four values: the
// password the config holds before the dialog opens, the camera user name, the text typed over the
// edit, and the held value and shown text expected once the edit is left.
void TestSettingsPasswords::passwordEdits_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<int>("section"); // camera section 0..3, -1 for the others
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectHeld");
    QTest::addColumn<QString>("expectShown");

    // m is the mask the dialog shows in place of a held password; rows expect it whenever
    // something stays held, and an empty edit whenever nothing is held.
    const QString m = Mask;
    QTest::newRow("SIP: typed") << "Edit5" << -1 << ""
                                << ""
                                << "tajne"
                                << "tajne" << m;
    // Text that contains # is not taken as a password: the held "old" stays and the mask comes
    // back, while in the next row, with nothing held, the same text leaves both held and shown
    // empty.
    QTest::newRow("SIP: # keeps held") << "Edit5" << -1 << "old"
                                       << ""
                                       << "ab#"
                                       << "old" << m;
    QTest::newRow("SIP: # with none held") << "Edit5" << -1 << ""
                                           << ""
                                           << "ab#"
                                           << ""
                                           << "";
    // An empty typed value means a Backspace over the selected text, and clearing the edit forgets
    // the held password.
    QTest::newRow("SIP: emptied") << "Edit5" << -1 << "old"
                                  << ""
                                  << ""
                                  << ""
                                  << "";

    // Edit16 holds the key EncodeCredentials makes from user "admin" and the password, so typing
    // "1234" is expected to leave that key held, not the plain text.
    const QString admin = EncodeCredentials("admin", "1234");
    QTest::newRow("door: typed") << "Edit16" << -1 << ""
                                 << ""
                                 << "1234" << admin << m;
    // Typing the mask itself over the selection counts as no change and keeps the held key.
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

    // These are the camera password edits in section order: Edit25 is section 0, Edit24 is 1,
    // Edit26 is 2 and Edit27 is 3. The loop indexes this four-entry array by k, so RelayCount must
    // not exceed four.
    const char *cameraEdits[] = {"Edit25", "Edit24", "Edit26", "Edit27"};
    for (int k = 0; k < RelayCount; ++k) {
        // A camera key pairs the section's user "kam" with the password, so typing "heslo" with
        // user "kam" is expected to hold exactly this key.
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
        // With the section's user name empty, the typed "heslo" is not held and the key held
        // before is dropped as well.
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

void TestSettingsPasswords::passwordEdits()
{
    QFETCH(QString, editName);
    QFETCH(int, section);
    QFETCH(QString, held);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(QString, expectHeld);
    QFETCH(QString, expectShown);

    // Only the edit under test starts with the row's held value; the other passwords start empty,
    // so a wrong edit writing there would show in the save below.
    TConfig config = configFrom("first-run.ini");
    config.SIPserverPassword = editName == "Edit5" ? held : QString();
    config.SIPserverAccount = "201";
    config.Door[0].DoorPhonePassword = editName == "Edit16" ? held : QString();
    if (section >= 0) {
        config.Door[0].Rele[section].CameraUser = user;
        config.Door[0].Rele[section].CameraPassword = held;
    }
    open(config);

    QLineEdit *password = edit(qPrintable(editName));
    password->setFocus();
    // Key clicks go to the focused widget, and the focus change can arrive through the event loop,
    // so QTRY_VERIFY waits for it.
    QTRY_VERIFY(password->hasFocus());
    // Selecting all first makes the typed text replace the shown mask instead of adding to it; for
    // an empty typed value the Backspace removes the whole selection.
    password->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(password, Qt::Key_Backspace);
    else
        QTest::keyClicks(password, typed);
    m_form->Button2->setFocus(); // leaving the edit for another control

    QCOMPARE(password->text(), expectShown);
    QString now;
    // held() gives the form's held passwords: HesloSIP belongs to Edit5, HesloVidea to Edit16, and
    // HesloKamera, indexed by the section, to the camera edits.
    if (editName == "Edit5")
        now = m_form->held().HesloSIP;
    else if (editName == "Edit16")
        now = m_form->held().HesloVidea;
    else
        now = m_form->held().HesloKamera[section];
    QCOMPARE(now, expectHeld);

    // What is held is what a save stores.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    // Button1 saves into Global::Config, so each branch checks the same held value in the config
    // field that matches the edit.
    if (editName == "Edit5")
        QCOMPARE(Global::Config.SIPserverPassword, expectHeld);
    else if (editName == "Edit16")
        QCOMPARE(Global::Config.Door[0].DoorPhonePassword, expectHeld);
    else
        QCOMPARE(Global::Config.Door[0].Rele[section].CameraPassword, expectHeld);
}

void TestSettingsPasswords::leavingUserEditForgetsPassword_data()
{
    QTest::addColumn<QString>("userEdit");
    QTest::addColumn<QString>("passwordEdit");
    QTest::addColumn<int>("section"); // -1: the SIP account
    // Each row pairs a user edit with the password edit of the same account: Edit7 with Edit5,
    // Edit28 with Edit25, Edit29 with Edit24, Edit30 with Edit26 and Edit6 with Edit27.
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

void TestSettingsPasswords::leavingUserEditForgetsPassword()
{
    QFETCH(QString, userEdit);
    QFETCH(QString, passwordEdit);
    QFETCH(int, section);
    TConfig config = configFrom("three-doors.ini");
    // Every camera section of door 1 starts with user "kam" and a held key, so each password edit
    // shows the mask, and the untouched sections can be told apart from the one that was cleared.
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
    // Tab takes the focus out of the user edit without changing its text; even so, the paired
    // password edit must end up empty, and so must its held value.
    QTest::keyClick(user, Qt::Key_Tab);
    QVERIFY(!user->hasFocus());

    QCOMPARE(password->text(), QString());
    if (section < 0)
        QVERIFY(m_form->held().HesloSIP.isEmpty());
    else
        QVERIFY(m_form->held().HesloKamera[section].isEmpty());
    // The other sections keep theirs.
    for (int k = 0; k < RelayCount; ++k) {
        if (k != section)
            QVERIFY(!m_form->held().HesloKamera[k].isEmpty());
    }
}

void TestSettingsPasswords::focusedEditCompletesOnTypedDoor_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectKey"); // what door 1 then holds
    QTest::addColumn<int>("section"); // -1: the door's web password
    // A password row expects a key that pairs the section's user from three-doors.ini with the
    // typed text, for example "kamera" with "nove". A user-name row expects an empty key, because
    // changing the user name forgets the password.
    QTest::newRow("camera 1 password") << "Edit25"
                                       << "nove" << EncodeCredentials("kamera", "nove") << 0;
    QTest::newRow("camera 4 password") << "Edit27"
                                       << "jine" << EncodeCredentials("ctvrta", "jine") << 3;
    QTest::newRow("camera 1 user") << "Edit28"
                                   << "novy" << QString() << 0;
    QTest::newRow("camera 4 user") << "Edit6"
                                   << "" << QString() << 3;
    QTest::newRow("door web password")
        << "Edit16"
        << "admin-pw" << EncodeCredentials("admin", "admin-pw") << -1;
}

void TestSettingsPasswords::focusedEditCompletesOnTypedDoor()
{
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(QString, expectKey);
    QFETCH(int, section);
    TConfig config = configFrom("three-doors.ini");
    // Door 2 has cameras with passwords too, which must survive.
    for (int k = 0; k < RelayCount; ++k) {
        config.Door[1].Rele[k].CameraUser = "druha";
        config.Door[1].Rele[k].CameraPassword = EncodeCredentials("druha", "x");
    }
    open(config);

    QLineEdit *typedInto = edit(qPrintable(editName));
    typedInto->setFocus();
    QTRY_VERIFY(typedInto->hasFocus());
    typedInto->selectAll();
    // Delete removes the selected text, so the "camera 4 user" row, which types nothing, leaves
    // the user edit empty.
    QTest::keyClick(typedInto, Qt::Key_Delete);
    QTest::keyClicks(typedInto, typed);
    // Choosing another tab with the mouse leaves the focus where it was.
    QTest::mouseClick(m_form->TabSet1, Qt::LeftButton, {}, m_form->TabSet1->tabRect(1).center());
    QCOMPARE(m_form->TabSet1->currentIndex(), 1);
    QVERIFY(!typedInto->hasFocus());

    // Tabs() is the dialog's working copy of the doors; index 0 is door 1, the door that was on
    // show while typing.
    const TDoor &door1 = m_form->Tabs()[0];
    if (section < 0)
        QCOMPARE(door1.DoorPhonePassword, expectKey);
    else
        QCOMPARE(door1.Rele[section].CameraPassword, expectKey);
    // In the two user-edit rows the typed text itself must have become the section's CameraUser.
    if (editName == "Edit28" || editName == "Edit6")
        QCOMPARE(door1.Rele[section].CameraUser, typed);

    // Door 2 is shown with its own passwords, and leaving the edit later
    // changes nothing of it.
    for (int k = 0; k < RelayCount; ++k)
        QCOMPARE(m_form->held().HesloKamera[k], config.Door[1].Rele[k].CameraPassword);
    // Moving the focus away and going back to tab 0 must not write door 1's edits into door 2,
    // whose whole entry must still equal the one it was loaded from.
    m_form->Button2->setFocus();
    m_form->TabSet1->setCurrentIndex(0);
    QCOMPARE(m_form->Tabs()[1], config.Door[1]);
}

QTEST_MAIN(TestSettingsPasswords)
#include "tst_settingspasswords.moc"
