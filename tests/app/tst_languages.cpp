// The program in another language: the windows built as the program
// builds them, with the program's own language files beside the test (a
// link to the staged lang/ folder). German captions in the main window, the
// settings and the close question; a first run in the installer's language
// that the save keeps; an unknown code that runs on in the design texts.
#include "app/mainform.h"
#include "config/inifile.h"
#include "l10n/language.h"
#include "l10n/messages.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"
#include "support/programwindows.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using TestSupport::Program;
using TestSupport::QuestionAnswerer;

namespace {

QString menuTitle(const TForm_Main &w, const char *name)
{
    return w.findChild<QMenu *>(QLatin1String(name))->title();
}

QString settingsCaption(const TForm_Settings &settings, const QString &design)
{
    // The caption that shows this design text, found by its translation.
    const QString translated = QCoreApplication::translate("TForm_Settings", design.toUtf8());
    for (const QLabel *label : settings.findChildren<QLabel *>()) {
        if (label->text() == translated)
            return label->text();
    }
    for (const QAbstractButton *button : settings.findChildren<QAbstractButton *>()) {
        if (button->text() == translated)
            return button->text();
    }
    return QString();
}

void setInstallerLanguage(const QString &code)
{
    QSettings installer(QSettings::NativeFormat, QSettings::UserScope,
                        QStringLiteral("Tivok_install"), QStringLiteral("Tivok_install"));
    if (code.isEmpty())
        installer.remove(QStringLiteral("Language"));
    else
        installer.setValue(QStringLiteral("Language"), code);
    installer.sync();
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void germanCaptionsEverywhere();
    void firstRunSpeaksTheInstallersLanguage();
    void unknownCodeRunsOnInTheDesignTexts();
};

void TestLanguages::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    setInstallerLanguage(QString());
}

void TestLanguages::cleanup()
{
    Language::SetCurrentLanguage(QStringLiteral("cs"));
}

void TestLanguages::germanCaptionsEverywhere()
{
    TestSupport::writeIni(
        TestSupport::loopbackIni(1).replace("CurrentLanguageISO=cs", "CurrentLanguageISO=de"));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    ui(w).InitLinphoneTimer->stop();
    QCOMPARE(Language::CurrentLanguage(), QStringLiteral("de"));
    // The windows hear of the language in their next turn of the event loop.
    QTRY_COMPARE(menuTitle(w, "Soubor1"), QStringLiteral("Datei"));
    QCOMPARE(menuTitle(w, "Help"), QStringLiteral("Hilfe"));
    QCOMPARE(ui(w).MExit->text(), QStringLiteral("Beenden"));
    QCOMPARE(ui(w).Label1->text(), QStringLiteral("Tivok startet..."));
    // Qt's own texts (standard dialog buttons) speak the language too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             QStringLiteral("Abbrechen"));

    w.ShowSettings();
    QCOMPARE(settingsCaption(*program.settings, QStringLiteral("Uložit a Restartovat")),
             QStringLiteral("Speichern und neu starten"));
    QCOMPARE(settingsCaption(*program.settings, QStringLiteral("Výběr jazyka:")),
             QStringLiteral("Sprache:"));
    program.settings->hide();

    // The close question, its title and its two buttons.
    QuestionAnswerer no;
    no.answerNext(QStringLiteral("&Nein"));
    w.close();
    QVERIFY(no.asked);
    QCOMPARE(no.title, QStringLiteral("Bestätigung"));
    QCOMPARE(no.text, QStringLiteral("Tivok beenden?"));
    QCOMPARE(no.buttons, (QStringList {QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    QVERIFY(w.isVisible());
}

void TestLanguages::firstRunSpeaksTheInstallersLanguage()
{
    setInstallerLanguage(QStringLiteral("de"));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(program.settings->isVisible(), 15000);
    QCOMPARE(program.settings->windowTitle(), QStringLiteral("Tivok - Ersteinrichtung"));
    QCOMPARE(ui(w).Label1->text(), QStringLiteral("Ersteinrichtung"));
    QVERIFY(TestSupport::logMessages().contains(QStringLiteral("---------- THE FIRST RUN")));

    // Saving keeps the language: the restart saves the configuration.
    program.settings->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(Global::RestartRequested, 10000);
    IniFile saved;
    QTRY_VERIFY_WITH_TIMEOUT(saved.load(TestSupport::iniPath()), 10000);
    QCOMPARE(saved.readString(QStringLiteral("Application"), QStringLiteral("CurrentLanguageISO"),
                              QString()),
             QStringLiteral("de"));
}

void TestLanguages::unknownCodeRunsOnInTheDesignTexts()
{
    TestSupport::writeIni(
        TestSupport::loopbackIni(1).replace("CurrentLanguageISO=cs", "CurrentLanguageISO=xx"));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    ui(w).InitLinphoneTimer->stop();
    QCOMPARE(Language::CurrentLanguage(), QStringLiteral("cs"));
    QTest::qWait(100);
    QCOMPARE(menuTitle(w, "Soubor1"), QStringLiteral("Soubor"));
    QCOMPARE(ui(w).Label1->text(), QStringLiteral("Program startuje..."));
    bool said = false;
    for (const QString &line : TestSupport::logMessages())
        said = said || (line.contains(QStringLiteral("\"xx\"")) && line.startsWith("WARNING: "));
    QVERIFY2(said, qPrintable(TestSupport::logMessages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
