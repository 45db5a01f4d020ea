// What a show of the settings dialog loads from the configuration: every
// field, the door tabs, the masked passwords, the ring tones, and the
// captions and hints.
#include "settingsdialogtest.h"

#include "help/documentation.h"
#include "settings/settingslocksection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTranslator>

using SettingsCredentials::Mask;
using namespace SettingsFixture;

// Checks what showing the settings dialog loads from a fixture configuration: field texts, NAT and
// language choices, door tabs, masked passwords, ring tones, captions, hints and retranslation.
// Each test builds a TConfig with configFrom, shows it with open, and reads widgets back. It
// compares them against the config or against fixed expected texts. Real passwords are checked
// through held() while the edits show Mask. showsConfiguration and ringTones run once per data
// row. Some tests end by pressing Button1 or opening other windows, to check what reaches
// Global::Config or which signal fires.
class TestSettingsShow : public SettingsDialogTest
{
    Q_OBJECT
private slots:
    void showsConfiguration_data();
    void showsConfiguration();
    void showsFirstDoorMasked();
    void ringTones_data();
    void ringTones();
    void captionsAndHints();
    void followsLanguageChange();
    void opensOtherWindows();
};

void TestSettingsShow::showsConfiguration_data()
{
    QTest::addColumn<QString>("fixture");
    // ports holds the expected texts of Edit17, Edit33 and Edit19, in that order.
    QTest::addColumn<QStringList>("ports"); // server, registrar, proxy
    QTest::addColumn<int>("natItem");
    QTest::addColumn<int>("languageItem");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("sipMasked");
    QTest::addColumn<bool>("doorsEnabled");
    QTest::addColumn<bool>("autostartChecked");
    QTest::addColumn<QString>("focused");

    // The three-doors fixture's second door has no name, so its tab caption is empty.
    QTest::newRow("three doors") << "three-doors.ini" << QStringList {"5070", "5080", "5090"} << 2
                                 << 1 << QStringList {"Brána", "", "Garáž"} << true << true << false
                                 << "Button2";
    // Without doors, the ports show 5060 and language item 7 ("cs") is chosen; there are no tabs
    // and the door edits are disabled.
    QTest::newRow("no door") << "no-doors.ini" << QStringList {"5060", "5060", "5060"} << 1 << 7
                             << QStringList {} << false << false << false << "Button2";
    // Only one tab, "Kept", is expected, and "CS" written in capitals selects item 0, so the
    // language match depends on letter case.
    QTest::newRow("more than 100 doors, CS in capitals")
        << "too-many-doors.ini" << QStringList {"5060", "5060", "5060"} << 0 << 0
        << QStringList {"Kept"} << false << true << false << "Button2";
    // An unknown NAT mode selects item 0; a first run checks AfterLaunch and puts focus on Button1
    // instead of Button2.
    QTest::newRow("first run, unknown NAT mode")
        << "first-run.ini" << QStringList {"5060", "5060", "5060"} << 0 << 0
        << QStringList {"Vchod"} << false << true << true << "Button1";
}

void TestSettingsShow::showsConfiguration()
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

    QCOMPARE(QStringList({m_form->Edit17->text(), m_form->Edit33->text(), m_form->Edit19->text()}),
             ports);
    QCOMPARE(m_form->Edit11->text(), config.SIPserverIP);
    QCOMPARE(m_form->Edit7->text(), config.SIPserverAccount);
    // The edit shows Mask only when the config has a SIP password, and empty otherwise; held()
    // keeps the real value either way.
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
    // With no tabs, the current index is -1.
    QCOMPARE(m_form->TabSet1->currentIndex(), tabs.isEmpty() ? -1 : 0);

    // The door edits are enabled only when at least one door exists, and are cleared when
    // disabled.
    for (const char *name : {"Edit21", "Edit1", "Edit15", "Edit16", "Edit3", "Edit6", "Edit27"}) {
        QCOMPARE(edit(name)->isEnabled(), doorsEnabled);
        if (!doorsEnabled)
            QVERIFY2(edit(name)->text().isEmpty(), name);
    }
    QCOMPARE(m_form->focusWidget()->objectName(), focused);
}

void TestSettingsShow::showsFirstDoorMasked()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    const TDoor &door = config.Door[0];
    QCOMPARE(edit("Edit21")->text(), door.DoorName);
    // These literals are the first door's values in the three-doors fixture.
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("127.0.0.10"));
    QCOMPARE(edit("Edit15")->text(), QStringLiteral("8080"));
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("251"));
    QCOMPARE(edit("Edit31")->text(), QStringLiteral("351"));
    QCOMPARE(edit("Edit16")->text(), Mask);
    // Edit16 shows Mask while held().HesloVidea keeps the stored door password.
    QCOMPARE(m_form->held().HesloVidea, door.DoorPhonePassword);
    // Sections 1 and 4 hold camera passwords, 2 and 3 none.
    const QString shown[] = {Mask, "", "", Mask};
    // RelayCount lock sections each show one relay's DTMF, link and user; the passwords show
    // according to shown[].
    for (int k = 0; k < RelayCount; ++k) {
        const SettingsLockSection *section = m_form->LockSections[k];
        QCOMPARE(section->DtmfEdit->text(), door.Rele[k].ReleTone);
        QCOMPARE(section->LinkEdit->text(), door.Rele[k].CameraRele);
        QCOMPARE(section->UserEdit->text(), door.Rele[k].CameraUser);
        QCOMPARE(section->PasswordEdit->text(), shown[k]);
        QCOMPARE(m_form->held().HesloKamera[k], door.Rele[k].CameraPassword);
    }
    // The first three stored tabs equal the loaded doors, so showing changed none of them.
    for (int d = 0; d < 3; ++d)
        QCOMPARE(m_form->Tabs()[d], config.Door[d]);
}

void TestSettingsShow::ringTones_data()
{
    QTest::addColumn<QString>("localRing");
    QTest::addColumn<QString>("selected");
    QTest::newRow("in the list") << "sound2.wav"
                                 << "sound2.wav";
    QTest::newRow("another one") << "zvonek.wav"
                                 << "zvonek.wav";
    // A name missing from the list, one differing only in case, or an empty name falls back to "No
    // Sound".
    QTest::newRow("gone from res") << "gone.wav"
                                   << "No Sound";
    QTest::newRow("letter case differs") << "SOUND2.WAV"
                                         << "No Sound";
    QTest::newRow("empty") << ""
                           << "No Sound";
    QTest::newRow("No Sound itself") << "No Sound"
                                     << "No Sound";
}

void TestSettingsShow::ringTones()
{
    QFETCH(QString, localRing);
    QFETCH(QString, selected);
    TConfig config = configFrom("three-doors.ini");
    config.LocalRing = localRing;
    open(config);
    QStringList entries;
    for (int i = 0; i < m_form->ComboBox1->count(); ++i)
        entries << m_form->ComboBox1->itemText(i);
    // The three sound files come first in this order, with "No Sound" last.
    const QStringList expected {"ahoj.wav", "sound2.wav", "zvonek.wav", "No Sound"};
    QCOMPARE(entries, expected);
    QCOMPARE(m_form->ComboBox1->currentText(), selected);
    // Previews play asynchronously; without an audio device they are silent.
    for (int i = 0; i < m_form->ComboBox1->count(); ++i)
        m_form->ComboBox1Change(i);
    // Saving writes the selected text, so an unmatched stored name is saved as "No Sound".
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(Global::Config.LocalRing, selected);
}

void TestSettingsShow::captionsAndHints()
{
    open(configFrom("three-doors.ini"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Konfigurace programu"));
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
    // Index 7 is "cs", which the save test relies on.
    QCOMPARE(languages, (QStringList {"en", "de", "fr", "es", "it", "pl", "ro", "cs"}));

    // Every edit has its hint in the status line and as a tooltip, except
    // the authentication ID, which has no tooltip.
    for (QLineEdit *e : m_form->findChildren<QLineEdit *>()) {
        // Only edits whose object names start with "Edit" are checked.
        if (e->objectName().isEmpty() || !e->objectName().startsWith("Edit"))
            continue;
        QVERIFY2(!e->statusTip().isEmpty(), qPrintable(e->objectName()));
        // The tooltip is empty exactly for Edit34.
        QCOMPARE(e->toolTip().isEmpty(), e == m_form->Edit34);
    }
    // There are 34 edits named Edit followed by digits.
    QCOMPARE(m_form->findChildren<QLineEdit *>(QRegularExpression("^Edit\\d+$")).size(), 34);
    QVERIFY(m_form->Button6->statusTip().isEmpty());
    QCOMPARE(edit("Edit4")->toolTip(),
             QStringLiteral("Link na video z pomocné vchodové kamery. Například "
                            "\"http://192.168.1.250/video.mjpg\" Kamera s RTSP (H.264, H.265 "
                            "nebo MJPEG) má link začínající rtsp://, například "
                            "\"rtsp://192.168.1.250:554/stream\""));

    // Pointing at a control shows its hint in the status line.
    QTest::mouseMove(m_form->Edit34);
    // QTRY because the status message appears only once the hover event has been handled.
    QTRY_COMPARE(m_form->StatusBar->currentMessage(),
                 QStringLiteral("Text, kterým se program identifikuje na SIP server."));
    QTest::mouseMove(m_form->Button1);
    QTRY_COMPARE(m_form->StatusBar->currentMessage(),
                 QStringLiteral("Uloží nové nastavení a restartuje program Tivok."));
}

namespace {
// A language as the language engine would install it: a translator that
// knows a few of the dialog's texts.
class TestLanguage : public QTranslator
{
public:
    // Looks up "context|source"; any other text gets an empty QString, which Qt treats as
    // untranslated, so the source text stays.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts {
            {"TForm_Settings|Konfigurace programu", "Program settings"},
            {"TForm_Settings|Zpět", "Back"},
            {"TForm_Settings|Volba vyzváněcího tónu", "Choice of the ring tone"},
            {"TForm_Settings| Připojení na SIP Server ", "SIP server connection"},
            {"SettingsLockSection|Heslo:", "Password:"}};
        return texts.value(QByteArray(context) + '|' + source);
    }
    // A QTranslator with no file loaded reports itself empty, and installTranslator then returns
    // false without announcing a language change.
    bool isEmpty() const override { return false; }
};
} // namespace

void TestSettingsShow::followsLanguageChange()
{
    open(configFrom("three-doors.ini"));
    TestLanguage language;
    QVERIFY(QCoreApplication::installTranslator(&language));
    // QTRY waits until the dialog has applied the language change.
    QTRY_COMPARE(m_form->Button2->text(), QStringLiteral("Back"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Program settings"));
    QCOMPARE(m_form->ComboBox1->toolTip(), QStringLiteral("Choice of the ring tone"));
    QCOMPARE(m_form->findChild<QGroupBox *>("GroupBox1")->title(),
             QStringLiteral("SIP server connection"));
    QStringList lockCaptions;
    // The captions come from the third lock section's labels, translated under the
    // SettingsLockSection context.
    for (QLabel *label : m_form->LockSections[2]->findChildren<QLabel *>())
        lockCaptions << label->text();
    QVERIFY2(lockCaptions.contains("Password:"), qPrintable(lockCaptions.join('|')));
    // Button1's text has no entry in the table, so it keeps its Czech source text.
    QCOMPARE(m_form->Button1->text(), QStringLiteral("Uložit a Restartovat")); // not translated

    // The first-run caption the main window gave the dialog stays.
    QCoreApplication::removeTranslator(&language);
    QTRY_COMPARE(m_form->Button2->text(), QStringLiteral("Zpět"));
    // A title set from outside the dialog differs from the translated source title, and must
    // survive the next retranslation.
    m_form->setWindowTitle(QStringLiteral("Tivok - První nastavení"));
    QVERIFY(QCoreApplication::installTranslator(&language));
    QTRY_COMPARE(m_form->Button2->text(), QStringLiteral("Back"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tivok - První nastavení"));
    QCoreApplication::removeTranslator(&language);
}

void TestSettingsShow::opensOtherWindows()
{
    const TConfig config = configFrom("three-doors.ini");
    open(config);
    // "Dokumentace" shows the program's documentation window.
    TDocumentation documentation;
    QVERIFY(!documentation.isVisible());
    // Button6 makes the documentation window visible.
    QTest::mouseClick(m_form->Button6, Qt::LeftButton);
    QTRY_VERIFY(documentation.isVisible());
    // A double click on the language caption asks for the translation editor.
    QSignalSpy editor(m_form.get(), &TForm_Settings::translationEditorRequested);
    QTest::mouseDClick(m_form->Label30, Qt::LeftButton);
    // One double click gives exactly one editor request, with no change to Config and no restart.
    QCOMPARE(editor.count(), 1);
    QCOMPARE(Global::Config, config);
    QCOMPARE(m_restarts->count(), 0);
}

QTEST_MAIN(TestSettingsShow)
#include "tst_settingsshow.moc"
