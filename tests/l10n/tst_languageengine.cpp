// The language engine against real language files in a folder of their
// own: the file format, switching the language of the application's
// translators and windows, the no-op rule, damaged and missing files, the
// lexicon, and the editing operations the translation editor calls.
#include "l10n/language.h"
#include "l10n/languageengine.h"
#include "l10n/languagefile.h"
#include "l10n/languagesettings.h"
#include "l10n/messages.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// A window that counts how often it is told that the language changed.
class Window : public QWidget
{
public:
    // The application posts the news to its windows; what is posted by now
    // is delivered first.
    int changes()
    {
        // LanguageChange reaches widgets as a posted event. The count is only right after the
        // queue has been delivered.
        QCoreApplication::sendPostedEvents();
        return languageChanges;
    }
    // Public so a test can set it back to 0 and count only the next switch, as
    // translatesByContextAndTellsTheWindows does.
    int languageChanges = 0;

protected:
    // Counts LanguageChange events, then passes every event on to QWidget::changeEvent so the base
    // handling still runs.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++languageChanges;
        QWidget::changeEvent(event);
    }
};

// Asks QCoreApplication::translate, and so whatever translators the engine has installed. Where
// none translates the text, the design text itself comes back.
QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The lexicon first, then five window texts. The order matters: editorListsSetsAndSaves compares
// rows with this list index by index and takes the last entry as the "%1 %2 %3" message.
// newLanguageFile finds Yes at rows[TMessages::Yes].
const QList<DesignText> Catalogue = [] {
    QList<DesignText> texts = DesignCatalogue::lexicon();
    texts += {{QStringLiteral("TForm_Main"), QStringLiteral("Soubor")},
              {QStringLiteral("TForm_Main"), QStringLiteral("Dokumentace")},
              {QStringLiteral("TForm_Settings"), QStringLiteral("Dokumentace")},
              {QStringLiteral("TForm_Settings"), QStringLiteral(" Připojení na SIP Server ")},
              {QStringLiteral("TForm_Settings"),
               QStringLiteral("Pole „%1“ musí obsahovat celé číslo od %2 do %3.")}};
    return texts;
}();

// Has a comment line and blank lines, and lists lexicon indices out of order (11, 12, 1). It also
// translates "Dokumentace" differently in TForm_Main and TForm_Settings, so lookups must go by
// section.
const char German[] = "LANGUAGE_FILE\n"
                      "# German\n"
                      "code = \"de\"\n"
                      "name = \"Deutsch\"\n"
                      "\n"
                      "[TMessages]\n"
                      "11 = \"Ja\"\n"
                      "12 = \"Nein\"\n"
                      "1 = \"Tivok beenden?\"\n"
                      "\n"
                      "[TForm_Main]\n"
                      "\"Soubor\" = \"Datei\"\n"
                      "\"Dokumentace\" = \"Dokumentation\"\n"
                      "\n"
                      "[TForm_Settings]\n"
                      "\"Dokumentace\" = \"Handbuch\"\n"
                      "\" Připojení na SIP Server \" = \" Verbindung zum SIP-Server \"\n";

// A minimal file with no comments or blank lines. It translates only lexicon item 11 and
// TForm_Main's "Soubor", so everything else falls back to design texts.
const char French[] = "LANGUAGE_FILE\n"
                      "code = \"fr\"\n"
                      "name = \"Français\"\n"
                      "[TMessages]\n"
                      "11 = \"Oui\"\n"
                      "[TForm_Main]\n"
                      "\"Soubor\" = \"Fichier\"\n";

} // namespace

class tst_LanguageEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileRoundTrip();
    void damagedFiles_data();
    void damagedFiles();
    void saveKeepsWhatTheCatalogueLacks();

    void translatesByContextAndTellsTheWindows();
    void noOpRule_data();
    void noOpRule();
    void unknownCodeRunsOnInDesignTexts();
    void damagedFileRunsOn();
    void lexiconByIndexPerLanguage();

    void editorListsSetsAndSaves();
    void savingTheCurrentLanguageShowsAtOnce();
    void damagedFileIsKeptWhenSaved();
    void newLanguageFile();
    void newLanguageRefusals_data();
    void newLanguageRefusals();

    void programEngineLooksBesideTheProgram();

private:
    void write(const QString &name, const QByteArray &bytes);
    // Set up fresh by init for every test. cleanup destroys the engine before the folder so the
    // engine never outlives its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LanguageEngine> m_engine;
};

void tst_LanguageEngine::init()
{
    // A new temporary folder per test, so files a test writes or saves (it.lng, pl.lng, nl.lng,
    // changed de.lng) never reach another test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    write(QStringLiteral("de.lng"), German);
    write(QStringLiteral("fr.lng"), French);
    m_engine = std::make_unique<LanguageEngine>(m_dir->path());
    // The catalogue decides which design texts the engine lists, accepts in setTranslation and
    // writes on save.
    m_engine->setCatalogue(Catalogue);
}

void tst_LanguageEngine::cleanup()
{
    m_engine.reset();
    m_dir.reset();
}

void tst_LanguageEngine::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir->filePath(name));
    // Truncate replaces any existing file completely, as in damagedFileRunsOn's rewrite of pl.lng.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_LanguageEngine::fileRoundTrip()
{
    LanguageFile file;
    file.code = QStringLiteral("de");
    file.name = QStringLiteral("Deutsch \"neu\"");
    // Covers leading and trailing spaces, double quotes, a backslash, a tab, a newline,
    // non-Latin-1 letters and a character outside the BMP. All of them must survive serialize and
    // parse.
    const QString awkward = QStringLiteral("  a \"quoted\" back\\slash,\ttab\nnew line, ß € 😀 ");
    file.setTranslation(QStringLiteral("TForm_Main"), QStringLiteral("Soubor"), awkward);
    file.setTranslation(QStringLiteral("TForm_Settings"),
                        QStringLiteral(" Připojení na SIP Server "),
                        QStringLiteral(" Verbindung "));
    file.setLexiconItem(TMessages::Yes, QStringLiteral("Ja"));

    const QByteArray bytes = file.serialize(Catalogue);
    QVERIFY(bytes.startsWith("LANGUAGE_FILE\n"));
    QStringList problems;
    const auto back = LanguageFile::parse(bytes, &problems);
    QVERIFY(back);
    QCOMPARE(problems, QStringList());
    QCOMPARE(back->code, file.code);
    QCOMPARE(back->name, file.name);
    QCOMPARE(back->translation(QStringLiteral("TForm_Main"), QStringLiteral("Soubor")), awkward);
    QCOMPARE(back->translation(QStringLiteral("TForm_Settings"),
                               QStringLiteral(" Připojení na SIP Server ")),
             QStringLiteral(" Verbindung "));
    QCOMPARE(back->lexiconItem(TMessages::Yes), QStringLiteral("Ja"));
    // Every design text is in the file, the untranslated ones empty, so a
    // translator sees what is left to do; and it reads back the same.
    for (const DesignText &text : Catalogue)
        QVERIFY2(bytes.contains(LanguageFile::quoted(back->translation(text)).toUtf8()),
                 qPrintable(text.text));
    // Serializing the parsed file again must give the same bytes, so a load followed by a save
    // changes nothing.
    QCOMPARE(back->serialize(Catalogue), bytes);
}

void tst_LanguageEngine::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("soubor"); // what TForm_Main's "Soubor" reads afterwards

    // A missing signature, one not on the first line, and an empty file all make parse return
    // nothing, with the single problem "not a language file".
    QTest::newRow("no signature") << QByteArray("[TForm_Main]\n\"Soubor\" = \"Datei\"\n") << false
                                  << QStringList {"not a language file"} << QString();
    QTest::newRow("signature not on the first line")
        << QByteArray("\nLANGUAGE_FILE\n[TForm_Main]\n\"Soubor\" = \"Datei\"\n") << false
        << QStringList {"not a language file"} << QString();
    QTest::newRow("empty file") << QByteArray() << false << QStringList {"not a language file"}
                                << QString();
    // A UTF-8 byte order mark and CRLF line ends are accepted without any reported problem.
    QTest::newRow("byte order mark and CRLF")
        << QByteArray("\xEF\xBB\xBFLANGUAGE_FILE\r\n[TForm_Main]\r\n\"Soubor\" = \"Datei\"\r\n")
        << true << QStringList() << "Datei";
    QTest::newRow("bad lines around a good one")
        << QByteArray("LANGUAGE_FILE\n"
                      "colour = \"blue\"\n" // 2: unknown header key
                      "[TForm_Main]\n"
                      "\"Konec = \"Ende\"\n" // 4: the quotes do not pair
                      "\"Nápověda\" = \"Hilfe\n" // 5: no closing quote
                      "\"Soubor\" = \"Datei\"\n" // 6: fine
                      "\"Diagnostika\" = \"x\\q\"\n" // 7: unknown escape
                      "Nastavení = \"Einstellungen\"\n" // 8: design text without quotes
                      "\"O programu\" = \"Info\" !\n" // 9: text after the translation
                      "3 = \"Drei\"\n" // 10: an index outside [TMessages]
                      "[TMessages]\n"
                      "18 = \"zu viel\"\n" // 12: no item 18
                      "\"Ano\" = \"Ja\"\n" // 13: fine, by design text
                      "\"Hallo\" = \"Hallo\"\n" // 14: not a lexicon item
                      "[oops\n" // 15: broken section
                      "[TForm_Main]\n"
                      "\"Soubor\" = \"Datei!\"\n" // 17: repeats line 6, counts
                      "\"Nastavení\" \"Einstellungen\"\n" // 18: no =
                      "\xFF\xFE = \"x\"\n") // 19: not UTF-8
        << true
        << QStringList {"line 2:",
                        "line 4:",
                        "line 5:",
                        "line 7:",
                        "line 8:",
                        "line 9:",
                        "line 10:",
                        "line 12:",
                        "line 14:",
                        "line 15:",
                        "line 17: repeats the entry of line 6",
                        "line 18:",
                        "line 19:"}
        << "Datei!";
}

void tst_LanguageEngine::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QStringList, problems);
    QFETCH(QString, soubor);

    QStringList found;
    const auto file = LanguageFile::parse(bytes, &found);
    QCOMPARE(bool(file), readable);
    // The counts must match, and each found message must contain the expected text at the same
    // position, so problems come out in line order.
    QCOMPARE(found.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(found[i].contains(problems[i]), qPrintable(found[i]));
    if (file) {
        QCOMPARE(file->translation(QStringLiteral("TForm_Main"), QStringLiteral("Soubor")), soubor);
        // Only the row holding the "Ano" line checks that a lexicon item can be set by its design
        // text.
        if (QTest::currentDataTag() == QByteArray("bad lines around a good one"))
            QCOMPARE(file->lexiconItem(TMessages::Yes), QStringLiteral("Ja"));
    }
}

void tst_LanguageEngine::saveKeepsWhatTheCatalogueLacks()
{
    // A file made for another version holds texts this one no longer has;
    // saving it from the editor must not throw that work away.
    QByteArray bytes = German;
    // The first appended line falls under German's last section, [TForm_Settings]. TForm_Gone is a
    // section the catalogue lacks, and the trailing [TMessages] header repeats a section. Both
    // must parse without problems.
    bytes += "\"Stará věc\" = \"Altes Ding\"\n[TForm_Gone]\n\"Pryč\" = \"Weg\"\n";
    bytes += "[TMessages]\n";
    QStringList problems;
    const auto file = LanguageFile::parse(bytes, &problems);
    QVERIFY(file);
    QCOMPARE(problems, QStringList());
    const auto back = LanguageFile::parse(file->serialize(Catalogue), &problems);
    QVERIFY(back);
    QCOMPARE(problems, QStringList());
    QCOMPARE(back->translation(QStringLiteral("TForm_Settings"), QStringLiteral("Stará věc")),
             QStringLiteral("Altes Ding"));
    QCOMPARE(back->translation(QStringLiteral("TForm_Gone"), QStringLiteral("Pryč")),
             QStringLiteral("Weg"));
    // Lexicon item 1, given out of order in German, must survive the save.
    QCOMPARE(back->lexiconItem(TMessages::QuitQuestion), QStringLiteral("Tivok beenden?"));
}

void tst_LanguageEngine::translatesByContextAndTellsTheWindows()
{
    Window window;
    QSignalSpy changed(m_engine.get(), &LanguageEngine::languageChanged);
    // Before any switch, the engine reports the design language "cs" and texts come back
    // untranslated.
    QCOMPARE(m_engine->currentCode(), QStringLiteral("cs"));
    QVERIFY(m_engine->isDesignLanguage());
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Soubor"));

    // A real switch returns one INFO log line, emits languageChanged once and posts LanguageChange
    // to the window made before it.
    const LanguageSwitch result = m_engine->setCurrentLanguage(QStringLiteral("de"));
    QVERIFY(result.switched);
    QCOMPARE(result.code, QStringLiteral("de"));
    QCOMPARE(m_engine->currentName(), QStringLiteral("Deutsch"));
    QCOMPARE(result.log.size(), 1);
    QVERIFY2(result.log[0].startsWith(QLatin1String("INFO: Language: Deutsch (de)")),
             qPrintable(result.log[0]));
    QCOMPARE(changed.size(), 1);
    QVERIFY(window.changes() > 0);

    // The same design text is translated per window.
    QCOMPARE(translated("TForm_Main", "Dokumentace"), QStringLiteral("Dokumentation"));
    QCOMPARE(translated("TForm_Settings", "Dokumentace"), QStringLiteral("Handbuch"));
    QCOMPARE(translated("TForm_Settings", " Připojení na SIP Server "),
             QStringLiteral(" Verbindung zum SIP-Server "));
    // What the file does not translate shows in its design text.
    QCOMPARE(translated("TForm_About", "Zavřít"), QStringLiteral("Zavřít"));
    QCOMPARE(translated("TForm_Main", "Konec"), QStringLiteral("Konec"));

    // Cleared so the next check counts only the switch back.
    window.languageChanges = 0;
    // Returning to the design language is a switch as well: windows are told, and texts are the
    // design texts again.
    QVERIFY(m_engine->setCurrentLanguage(QStringLiteral("cs")).switched);
    QVERIFY(window.changes() > 0);
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Soubor"));
    QVERIFY(m_engine->isDesignLanguage());
}

void tst_LanguageEngine::noOpRule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QString>("code");

    // The columns are the starting language, the value asked for, whether a switch is expected,
    // and the code afterwards. A value may be a code, a name or "cs - Czech". "DE" is not "de": it
    // counts as an unknown code and falls back to cs, which is a switch from de.
    QTest::newRow("current code") << "de"
                                  << "de" << false << "de";
    QTest::newRow("current name") << "de"
                                  << "Deutsch" << false << "de";
    QTest::newRow("another code") << "de"
                                  << "fr" << true << "fr";
    QTest::newRow("another name") << "de"
                                  << "Français" << true << "fr";
    QTest::newRow("design code") << "de"
                                 << "cs" << true << "cs";
    QTest::newRow("design name") << "de"
                                 << "Čeština" << true << "cs";
    QTest::newRow("design ISO entry") << "de"
                                      << "cs - Czech" << true << "cs";
    QTest::newRow("design code in design") << "cs"
                                           << "cs" << false << "cs";
    QTest::newRow("design name in design") << "cs"
                                           << "Čeština" << false << "cs";
    QTest::newRow("code letter case counts") << "de"
                                             << "DE" << true << "cs";
}

void tst_LanguageEngine::noOpRule()
{
    QFETCH(QString, from);
    QFETCH(QString, value);
    QFETCH(bool, switched);
    QFETCH(QString, code);

    m_engine->setCurrentLanguage(from);
    QCOMPARE(m_engine->currentCode(), from);
    // Window and spy are made after the first switch, so only the switch under test is counted.
    Window window;
    QSignalSpy changed(m_engine.get(), &LanguageEngine::languageChanged);
    const LanguageSwitch result = m_engine->setCurrentLanguage(value);
    QCOMPARE(result.switched, switched);
    QCOMPARE(result.code, code);
    QCOMPARE(m_engine->currentCode(), code);
    QCOMPARE(changed.size(), switched ? 1 : 0);
    QCOMPARE(window.changes() > 0, switched);
    // Asking for the exact current value must log nothing. A no-op by name is checked only for
    // switch and code.
    if (!switched && from == value)
        QCOMPARE(result.log, QStringList());
}

void tst_LanguageEngine::unknownCodeRunsOnInDesignTexts()
{
    QSignalSpy lines(m_engine.get(), &LanguageEngine::logLine);
    // Each value is tried from de, so falling back to the design language is a real switch. The
    // unknown code, the path form and the empty string all end in cs.
    for (const QString &unknown : {QStringLiteral("xx"), QStringLiteral("../de"), QString()}) {
        m_engine->setCurrentLanguage(QStringLiteral("de"));
        lines.clear();
        const LanguageSwitch result = m_engine->setCurrentLanguage(unknown);
        QCOMPARE(result.code, QStringLiteral("cs"));
        QVERIFY(m_engine->isDesignLanguage());
        QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Soubor"));
        QCOMPARE(TMessages::item(TMessages::Yes), QStringLiteral("Ano"));
        // The single WARNING line is both returned in the log and emitted once through logLine
        // with the same text.
        QCOMPARE(result.log.size(), 1);
        const QString &line = result.log[0];
        QVERIFY2(line.startsWith(
                     QStringLiteral("WARNING: Language \"%1\": no language file").arg(unknown)),
                 qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("design language Čeština (cs)")), qPrintable(line));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][0].toString(), line);
    }
    // Asked again from the design texts: the same line, nothing switches.
    const LanguageSwitch again = m_engine->setCurrentLanguage(QStringLiteral("xx"));
    QVERIFY(!again.switched);
    QCOMPARE(again.log.size(), 1);
    // Asking for the same unknown code from the design texts still logs one line naming the
    // missing xx.lng.
    QVERIFY(again.log[0].contains(QLatin1String("xx.lng")));
}

void tst_LanguageEngine::damagedFileRunsOn()
{
    write(QStringLiteral("it.lng"), "[TForm_Main]\n\"Soubor\" = \"File\"\n");
    write(QStringLiteral("pl.lng"),
          "LANGUAGE_FILE\nname = \"Polski\"\n[TForm_Main]\n\"Soubor\" = \"Plik\n"
          "\"Dokumentace\" = \"Dokumentacja\"\n");

    m_engine->setCurrentLanguage(QStringLiteral("de"));
    // A file without the signature gives two log lines, the reason and the fallback notice, and
    // the program stays on cs.
    const LanguageSwitch unsigned_ = m_engine->setCurrentLanguage(QStringLiteral("it"));
    QCOMPARE(unsigned_.code, QStringLiteral("cs"));
    QCOMPARE(unsigned_.log.size(), 2);
    QVERIFY2(unsigned_.log[0].contains(QLatin1String("it.lng: it is not a language file: its "
                                                     "first line is not LANGUAGE_FILE")),
             qPrintable(unsigned_.log[0]));
    QVERIFY2(unsigned_.log[1].contains(QLatin1String("not used; the program runs on")),
             qPrintable(unsigned_.log[1]));
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Soubor"));
    // A file without the signature is no language of the list either.
    for (const LanguageInfo &language : m_engine->languages())
        QVERIFY(language.code != QLatin1String("it"));

    const LanguageSwitch partly = m_engine->setCurrentLanguage(QStringLiteral("pl"));
    QCOMPARE(partly.code, QStringLiteral("pl"));
    QCOMPARE(partly.log.size(), 2);
    QVERIFY2(partly.log[0].startsWith(QLatin1String("WARNING: Language file "))
                 && partly.log[0].contains(QLatin1String("pl.lng: line 4: the closing double "
                                                         "quote is missing")),
             qPrintable(partly.log[0]));
    QVERIFY(partly.log[1].startsWith(QLatin1String("INFO: Language: Polski (pl)")));
    QCOMPARE(translated("TForm_Main", "Dokumentace"), QStringLiteral("Dokumentacja"));
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Soubor"));
}

void tst_LanguageEngine::lexiconByIndexPerLanguage()
{
    // The expected Yes, No and QuitQuestion texts for each language.
    struct Case
    {
        const char *language;
        const char *yes;
        const char *no;
        const char *quit;
    };
    const Case cases[] = {
        {"cs", "Ano", "Ne", "Ukončit program Tivok ?"},
        {"de", "Ja", "Nein", "Tivok beenden?"},
        // fr translates only "Yes": the rest shows the design texts.
        {"fr", "Oui", "Ne", "Ukončit program Tivok ?"},
    };
    for (const Case &c : cases) {
        m_engine->setCurrentLanguage(QString::fromUtf8(c.language));
        QCOMPARE(TMessages::item(TMessages::Yes), QString::fromUtf8(c.yes));
        QCOMPARE(TMessages::item(TMessages::No), QString::fromUtf8(c.no));
        QCOMPARE(TMessages::item(TMessages::QuitQuestion), QString::fromUtf8(c.quit));
        // No file here translates ProgramReady, so it shows the design text in all three
        // languages.
        QCOMPARE(TMessages::item(TMessages::ProgramReady), QStringLiteral("Program je připraven"));
    }
    // TMessages::Count and -1 are outside the lexicon and give an empty string.
    QCOMPARE(TMessages::item(TMessages::Count), QString());
    QCOMPARE(TMessages::item(-1), QString());
}

void tst_LanguageEngine::editorListsSetsAndSaves()
{
    QString error;
    // One row per catalogue entry, in catalogue order, each with the file's translation or an
    // empty string.
    QList<TranslationRow> rows = m_engine->translations(QStringLiteral("de"), &error);
    QCOMPARE(rows.size(), Catalogue.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].design, Catalogue[i]);
    // Captures rows by reference, so after rows is reassigned from the second engine the same
    // lambda reads the new rows.
    auto translationOf = [&rows](const DesignText &design) {
        for (const TranslationRow &row : rows)
            if (row.design == design)
                return row.translation;
        return QStringLiteral("(missing)");
    };
    const DesignText soubor {QStringLiteral("TForm_Main"), QStringLiteral("Soubor")};
    const DesignText yes = DesignCatalogue::lexicon()[TMessages::Yes];
    const DesignText ports = Catalogue.last();
    QCOMPARE(translationOf(soubor), QStringLiteral("Datei"));
    QCOMPARE(translationOf(yes), QStringLiteral("Ja"));
    QCOMPARE(translationOf(ports), QString());

    // A freshly read file has no unsaved changes. setTranslation marks the language as changed
    // until saveLanguage.
    QVERIFY(!m_engine->hasUnsavedChanges(QStringLiteral("de")));
    QVERIFY(
        m_engine->setTranslation(QStringLiteral("de"), soubor, QStringLiteral("Programm"), &error));
    QVERIFY(m_engine->setTranslation(QStringLiteral("de"), yes, QStringLiteral("&Jawohl"), &error));
    const QString portText = QStringLiteral("Das Feld „%1“ braucht eine ganze Zahl von %2 bis %3.");
    QVERIFY(m_engine->setTranslation(QStringLiteral("de"), ports, portText, &error));
    QVERIFY(m_engine->hasUnsavedChanges(QStringLiteral("de")));
    // A text outside the catalogue is refused with an error. The design language has no file to
    // edit, so its translations are empty and an error is given.
    QVERIFY(!m_engine->setTranslation(QStringLiteral("de"),
                                      {QStringLiteral("TForm_Main"), QStringLiteral("Nic")},
                                      QStringLiteral("x"), &error));
    QVERIFY2(error.contains(QLatin1String("not a design text")), qPrintable(error));
    QVERIFY(!m_engine->translations(QStringLiteral("cs"), &error).size());
    QVERIFY2(error.contains(QLatin1String("design language")), qPrintable(error));

    QVERIFY2(m_engine->saveLanguage(QStringLiteral("de"), &error), qPrintable(error));
    QVERIFY(!m_engine->hasUnsavedChanges(QStringLiteral("de")));

    // The next start reads what was saved.
    LanguageEngine next(m_dir->path());
    next.setCatalogue(Catalogue);
    rows = next.translations(QStringLiteral("de"), &error);
    QCOMPARE(translationOf(soubor), QStringLiteral("Programm"));
    QCOMPARE(translationOf(yes), QStringLiteral("&Jawohl"));
    QCOMPARE(translationOf(ports), portText);
    // An entry that was not edited survives the save.
    QCOMPARE(translationOf({QStringLiteral("TForm_Settings"), QStringLiteral("Dokumentace")}),
             QStringLiteral("Handbuch"));
    m_engine.reset(); // one engine serves the application at a time here
    // The second engine installs the saved translations, so both window texts and lexicon items
    // show the edits.
    QVERIFY(next.setCurrentLanguage(QStringLiteral("de")).switched);
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Programm"));
    QCOMPARE(TMessages::item(TMessages::Yes), QStringLiteral("&Jawohl"));

    // Saving into a folder that cannot take the file says so.
    LanguageEngine nowhere(m_dir->filePath(QStringLiteral("de.lng")));
    // The engine's folder is really a file, so creating nl.lng in it fails and the error is filled
    // in.
    QVERIFY(!nowhere.createLanguage(QStringLiteral("nl"), QStringLiteral("Nederlands"), &error));
    QVERIFY(!error.isEmpty());
}

void tst_LanguageEngine::savingTheCurrentLanguageShowsAtOnce()
{
    m_engine->setCurrentLanguage(QStringLiteral("de"));
    Window window;
    const DesignText soubor {QStringLiteral("TForm_Main"), QStringLiteral("Soubor")};
    // The error argument may be left out.
    QVERIFY(m_engine->setTranslation(QStringLiteral("de"), soubor, QStringLiteral("Akte")));
    // An unsaved edit changes neither the installed translation nor the windows.
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Datei")); // not saved yet
    QCOMPARE(window.changes(), 0);
    // Saving the current language installs the new text at once and tells the windows.
    QVERIFY(m_engine->saveLanguage(QStringLiteral("de")));
    QCOMPARE(translated("TForm_Main", "Soubor"), QStringLiteral("Akte"));
    QVERIFY(window.changes() > 0);
}

void tst_LanguageEngine::damagedFileIsKeptWhenSaved()
{
    const QByteArray damaged = "LANGUAGE_FILE\nname = \"Polski\"\n[TForm_Main]\n"
                               "\"Soubor\" = \"Plik\"\n\"Dokumentace\" = Dokumentacja\n";
    write(QStringLiteral("pl.lng"), damaged);
    QSignalSpy lines(m_engine.get(), &LanguageEngine::logLine);
    QString error;
    QCOMPARE(m_engine->translations(QStringLiteral("pl"), &error).size(), Catalogue.size());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0][0].toString().contains(QLatin1String("line 5")));
    // Saving keeps the damaged bytes unchanged as pl.lng.bak and writes a pl.lng that reads
    // without problems and still holds "Plik".
    QVERIFY2(m_engine->saveLanguage(QStringLiteral("pl"), &error), qPrintable(error));
    QFile backup(m_dir->filePath(QStringLiteral("pl.lng.bak")));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), damaged);
    QStringList problems;
    const auto saved = LanguageFile::load(m_dir->filePath(QStringLiteral("pl.lng")), &problems);
    QVERIFY(saved);
    QCOMPARE(problems, QStringList());
    QCOMPARE(saved->translation(QStringLiteral("TForm_Main"), QStringLiteral("Soubor")),
             QStringLiteral("Plik"));
}

void tst_LanguageEngine::newLanguageFile()
{
    QString error;
    // The new file gets the code and name headers and reads back without problems.
    QVERIFY2(m_engine->createLanguage(QStringLiteral("nl"), QStringLiteral("Nederlands"), &error),
             qPrintable(error));
    QStringList problems;
    const auto created = LanguageFile::load(m_dir->filePath(QStringLiteral("nl.lng")), &problems);
    QVERIFY(created);
    QCOMPARE(problems, QStringList());
    QCOMPARE(created->name, QStringLiteral("Nederlands"));
    QCOMPARE(created->code, QStringLiteral("nl"));

    bool listed = false;
    for (const LanguageInfo &language : m_engine->languages())
        listed = listed || (language.code == u"nl" && language.name == u"Nederlands");
    QVERIFY(listed);
    // The design language comes first in the list, before any file's language.
    QCOMPARE(m_engine->languages().constFirst().code, QStringLiteral("cs"));

    const QList<TranslationRow> rows = m_engine->translations(QStringLiteral("nl"), &error);
    QCOMPARE(rows.size(), Catalogue.size());
    // Every row of a new language is untranslated.
    for (const TranslationRow &row : rows)
        QVERIFY(row.translation.isEmpty());

    // rows[TMessages::Yes] is the Yes item because Catalogue starts with the lexicon in index
    // order.
    QVERIFY(m_engine->setTranslation(QStringLiteral("nl"), rows[TMessages::Yes].design,
                                     QStringLiteral("Ja, zeker")));
    QVERIFY(m_engine->saveLanguage(QStringLiteral("nl")));
    // Switching by name works for a file created and saved in this run. Item No, which is
    // untranslated, shows the design text "Ne".
    QVERIFY(m_engine->setCurrentLanguage(QStringLiteral("Nederlands")).switched);
    QCOMPARE(m_engine->currentCode(), QStringLiteral("nl"));
    QCOMPARE(TMessages::item(TMessages::Yes), QStringLiteral("Ja, zeker"));
    QCOMPARE(TMessages::item(TMessages::No), QStringLiteral("Ne"));
}

void tst_LanguageEngine::newLanguageRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reason");
    // Refused are an existing file, the design language's code, a path, upper case and the empty
    // string. Each error contains the given reason.
    QTest::newRow("exists") << "de"
                            << "exists already";
    QTest::newRow("design language") << "cs"
                                     << "design language";
    QTest::newRow("a path") << "../nl"
                            << "not a language code";
    QTest::newRow("upper case") << "NL"
                                << "not a language code";
    QTest::newRow("empty") << ""
                           << "not a language code";
}

void tst_LanguageEngine::newLanguageRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, reason);
    // de.lng must keep its bytes after each refusal, so the "exists" case does not overwrite the
    // file.
    QFile before(m_dir->filePath(QStringLiteral("de.lng")));
    QString error;
    QVERIFY(!m_engine->createLanguage(code, QStringLiteral("X"), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), QByteArray(German));
}

void tst_LanguageEngine::programEngineLooksBesideTheProgram()
{
    // The test's engine is dropped so that Language::engine() is the only engine serving the
    // application.
    m_engine.reset();
    QCOMPARE(Language::engine().folder(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/lang"));
    // Language::engine() returns the same object on every call.
    QCOMPARE(&Language::engine(), &Language::engine());
    QCOMPARE(Language::engine().catalogue(), DesignCatalogue::builtIn());
    // The program's catalogue: the lexicon by index, then the windows' texts.
    const QList<DesignText> &catalogue = DesignCatalogue::builtIn();
    // The lexicon fills the first TMessages::Count positions, each with lexiconIndex equal to its
    // position, before the window texts.
    QVERIFY(catalogue.size() > TMessages::Count);
    for (int i = 0; i < TMessages::Count; ++i)
        QCOMPARE(catalogue[i].lexiconIndex, i);
    QVERIFY(catalogue.contains(
        DesignText {QStringLiteral("TForm_Settings"), QStringLiteral("Výběr jazyka:")}));
    // Nothing beside this test's executable: the design texts, and a log line.
    const LanguageSwitch result = Language::SetCurrentLanguage(QStringLiteral("en"));
    // No "en" file lies beside the test executable, so the program falls back to cs with one log
    // line.
    QCOMPARE(result.code, QStringLiteral("cs"));
    QCOMPARE(Language::CurrentLanguage(), QStringLiteral("cs"));
    QCOMPARE(result.log.size(), 1);
}

QTEST_MAIN(tst_LanguageEngine)
#include "tst_languageengine.moc"
