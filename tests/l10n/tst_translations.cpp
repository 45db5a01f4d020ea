// The shipped language files against the design texts of the sources, as
// tools/extracttexts.py lists them: every file carries the signature and
// translates every design text and lexicon item, and no translation loses
// a placeholder (%1) or an accelerator (&) of its design text. The check
// itself is tried first on files with each of those faults.
#include "l10n/designcatalogue.h"
#include "l10n/languageengine.h"
#include "l10n/languagefile.h"
#include "l10n/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs the extraction script once and joins the lexicon with its listing into a catalogue.
// faultsOf parses one language file's bytes and turns each parse problem, wrong code, missing
// name, empty translation, changed placeholder set or lost accelerator into one sentence.
// checkFindsEachFault pins those sentences down on hand-built files before shippedFileIsComplete
// applies them to the shipped files. initTestCase fills the catalogue that the later tests read.
// ProgramLanguages is the lang folder beside the built program, read by both the file checks and
// the engine.
const QString ProgramLanguages = QStringLiteral(TIVOK_PROGRAM_DIR "/lang");
// onlyShippedFilesAreStaged demands exactly these seven .lng files and no others, so a new
// language has to be added here as well.
const QStringList ShippedCodes {"en", "de", "fr", "es", "it", "pl", "ro"};

// The placeholders of a text, %1 to %99, each as often as it occurs.
QStringList placeholders(const QString &text)
{
    // Greedy up to two digits, so "%100" yields "%10". The pattern is static, so it is compiled
    // once for all calls.
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2})"));
    QStringList found;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text))
        found.append(match.captured());
    // Sorting makes the comparison ignore order but not count: "%2 %1" equals "%1 %2", but "%1 %1"
    // does not equal "%1". The sort is by string, so "%10" comes before "%2".
    found.sort();
    return found;
}

// Whether a text has an accelerator: a single "&" before a character
// ("&&" is a plain ampersand).
bool hasAccelerator(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return true;
        // Skips the second half of "&&": "F&&ile" has no accelerator, while "&&&x" resumes at "&x"
        // and returns true. Because the loop runs only while i + 1 < size, a lone "&" at the end
        // never counts.
        ++i;
    }
    return false;
}

// Everything wrong with one language file's bytes, one sentence each.
QStringList faultsOf(const QString &code, const QByteArray &bytes,
                     const QList<DesignText> &catalogue)
{
    QStringList faults;
    QStringList problems;
    const auto file = LanguageFile::parse(bytes, &problems);
    for (const QString &problem : std::as_const(problems))
        faults.append(QStringLiteral("%1.lng: %2").arg(code, problem));
    if (!file)
        return faults;
    if (file->code != code)
        faults.append(QStringLiteral("%1.lng: its code is \"%2\"").arg(code, file->code));
    if (file->name.isEmpty())
        faults.append(QStringLiteral("%1.lng: the language has no name").arg(code));
    // Faults come out in catalogue order, and checkFindsEachFault matches them against its
    // expected list index by index.
    for (const DesignText &design : catalogue) {
        const QString where
            = QStringLiteral("%1.lng [%2] \"%3\"").arg(code, design.context, design.text);
        const QString translation = file->translation(design);
        // Whitespace alone counts as missing. The continue keeps a missing text to one fault, so
        // its placeholders and accelerator are not reported as well.
        if (translation.trimmed().isEmpty()) {
            faults.append(where + QStringLiteral(": no translation"));
            continue;
        }
        if (placeholders(translation) != placeholders(design.text))
            faults.append(where
                          + QStringLiteral(": placeholders %1 became %2")
                                .arg(placeholders(design.text).join(u' '),
                                     placeholders(translation).join(u' ')));
        // Only losing an accelerator is a fault; a translation may add one that its design text
        // lacks.
        if (hasAccelerator(design.text) && !hasAccelerator(translation))
            faults.append(where + QStringLiteral(": the accelerator & is lost"));
    }
    return faults;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extractionFollowsTheSources();
    void checkFindsEachFault_data();
    void checkFindsEachFault();
    void shippedFileIsComplete_data();
    void shippedFileIsComplete();
    void onlyShippedFilesAreStaged();
    void programSpeaksGerman();

private:
    // The lexicon followed by every text in the script's listing. initTestCase fills it and the
    // shipped-file checks read it.
    QList<DesignText> m_catalogue;
    // The listing's own lines in the lexicon context, in listing order, compared item by item with
    // the program's lexicon.
    QList<DesignText> m_extractedLexicon;
};

void tst_Translations::initTestCase()
{
    // The same listing a translator gets from the script.
    QProcess extract;
    extract.start(QStringLiteral(TIVOK_PYTHON),
                  {QStringLiteral(TIVOK_SOURCE_DIR "/tools/extracttexts.py"),
                   QStringLiteral("--root"), QStringLiteral(TIVOK_SOURCE_DIR)});
    // Allows the script two minutes. If it exits badly, its standard error becomes the failure
    // message.
    QVERIFY(extract.waitForFinished(120000));
    QVERIFY2(extract.exitStatus() == QProcess::NormalExit && extract.exitCode() == 0,
             extract.readAllStandardError().constData());
    const QByteArray listing = extract.readAllStandardOutput();
    QStringList problems;
    m_catalogue = DesignCatalogue::lexicon() + DesignCatalogue::parseListing(listing, &problems);
    QCOMPARE(problems, QStringList());
    // For each matching line, the text after its first ten bytes, the context and tab, is decoded
    // from UTF-8 as the item.
    for (const QByteArray &line : listing.split('\n'))
        if (line.startsWith(QByteArray(TMessages::Context) + '\t'))
            m_extractedLexicon.append(
                {QString::fromLatin1(TMessages::Context), QString::fromUtf8(line.mid(10))});
    // A floor on the size: a listing that is empty or holds little beyond the lexicon fails here,
    // instead of letting every shipped file pass.
    QVERIFY(m_catalogue.size() > TMessages::Count + 50);
}

void tst_Translations::extractionFollowsTheSources()
{
    // The script finds the lexicon where the program keeps it, in index order.
    QCOMPARE(m_extractedLexicon.size(), qsizetype(TMessages::Count));
    for (int i = 0; i < TMessages::Count; ++i)
        QCOMPARE(m_extractedLexicon[i].text, QString::fromUtf8(TMessages::designText(i)));
    // The program was built with the same catalogue the sources give now.
    QCOMPARE(DesignCatalogue::builtIn(), m_catalogue);
}

void tst_Translations::checkFindsEachFault_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("faults");

    const QByteArray head = "LANGUAGE_FILE\ncode = \"xx\"\nname = \"Test\"\n";
    // Translates every index from 0 to Count - 1 as "item N", a text with no placeholder or
    // accelerator to lose.
    const QByteArray lexicon = [] {
        QByteArray items = "[TMessages]\n";
        for (int i = 0; i < TMessages::Count; ++i)
            items += QByteArray::number(i) + " = \"item " + QByteArray::number(i) + "\"\n";
        return items;
    }();
    const QByteArray texts = "[TForm_Test]\n"
                             "\"&Soubor\" = \"&File\"\n"
                             "\"Pole %1 od %2 do %3\" = \"Field %1 from %2 to %3\"\n";

    QTest::newRow("complete") << head + lexicon + texts << QStringList();
    // head.mid(14) drops "LANGUAGE_FILE" and its newline (13 + 1 characters) and keeps the code
    // and name lines.
    QTest::newRow("no signature") << head.mid(14) + lexicon + texts
                                  << QStringList {"xx.lng: it is not a language file"};
    QTest::newRow("a text missing")
        << head + lexicon + "[TForm_Test]\n\"&Soubor\" = \"&File\"\n"
        << QStringList {"xx.lng [TForm_Test] \"Pole %1 od %2 do %3\": no translation"};
    QTest::newRow("a text left empty")
        << head + lexicon + QByteArray(texts).replace("\"&File\"", "\" \"")
        << QStringList {"xx.lng [TForm_Test] \"&Soubor\": no translation"};
    QTest::newRow("a lexicon item missing")
        << head + QByteArray(lexicon).replace("7 = \"item 7\"\n", "") + texts
        << QStringList {"xx.lng [TMessages] \"Připojování na SIP server\": no translation"};
    QTest::newRow("a placeholder lost")
        << head + lexicon + QByteArray(texts).replace("to %3", "to 3")
        << QStringList {"placeholders %1 %2 %3 became %1 %2"};
    QTest::newRow("a placeholder changed")
        << head + lexicon + QByteArray(texts).replace("to %3", "to %4")
        << QStringList {"placeholders %1 %2 %3 became %1 %2 %4"};
    QTest::newRow("the accelerator lost")
        << head + lexicon + QByteArray(texts).replace("&File", "File")
        << QStringList {"\"&Soubor\": the accelerator & is lost"};
    // "F&&ile" is a literal ampersand, so hasAccelerator finds no accelerator and the one in
    // "&Soubor" still counts as lost.
    QTest::newRow("an escaped ampersand is no accelerator")
        << head + lexicon + QByteArray(texts).replace("&File", "F&&ile")
        << QStringList {"\"&Soubor\": the accelerator & is lost"};
    QTest::newRow("a damaged line") << head + lexicon + texts + "\"broken\n"
                                    << QStringList {"xx.lng: line 26: the closing"};
}

void tst_Translations::checkFindsEachFault()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, faults);
    // The lexicon plus the two texts in the rows' TForm_Test section, so the complete row yields
    // no fault.
    const QList<DesignText> catalogue = DesignCatalogue::lexicon()
        + QList<DesignText> {{QStringLiteral("TForm_Test"), QStringLiteral("&Soubor")},
                             {QStringLiteral("TForm_Test"), QStringLiteral("Pole %1 od %2 do %3")}};
    const QStringList found = faultsOf(QStringLiteral("xx"), bytes, catalogue);
    // The counts must match exactly, so an extra fault fails a row. Each expected entry only needs
    // to be a substring of the fault at the same index.
    QCOMPARE(found.size(), faults.size());
    for (int i = 0; i < faults.size(); ++i)
        QVERIFY2(found[i].contains(faults[i]), qPrintable(found[i]));
}

void tst_Translations::shippedFileIsComplete_data()
{
    QTest::addColumn<QString>("code");
    for (const QString &code : ShippedCodes)
        QTest::newRow(qPrintable(code)) << code;
}

void tst_Translations::shippedFileIsComplete()
{
    QFETCH(QString, code);
    QFile file(QDir(ProgramLanguages).filePath(code + QStringLiteral(".lng")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList faults = faultsOf(code, file.readAll(), m_catalogue);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_Translations::onlyShippedFilesAreStaged()
{
    // Every language the settings offer has its file beside the program,
    // and no other file hides there unchecked; Czech needs none.
    QStringList staged = QDir(ProgramLanguages).entryList({QStringLiteral("*.lng")}, QDir::Files);
    QStringList expected;
    for (const QString &code : ShippedCodes)
        expected.append(code + QStringLiteral(".lng"));
    // entryList gives no fixed order, so both lists are sorted before they are compared.
    staged.sort();
    expected.sort();
    QCOMPARE(staged, expected);
}

void tst_Translations::programSpeaksGerman()
{
    LanguageEngine engine(ProgramLanguages);
    const LanguageSwitch result = engine.setCurrentLanguage(QStringLiteral("de"));
    QCOMPARE(result.code, QStringLiteral("de"));
    QCOMPARE(result.log.size(), 1); // the language, and no complaint about the file
    QCOMPARE(TMessages::item(TMessages::Yes), QStringLiteral("Ja"));
    QCOMPARE(QCoreApplication::translate("TForm_Settings", "Výběr jazyka:"),
             QStringLiteral("Sprache:"));
    // The engine must accept a language name as well as a code and report the code it chose. The
    // lexicon item then has to follow the switch back to English.
    QCOMPARE(engine.setCurrentLanguage(QStringLiteral("English")).code, QStringLiteral("en"));
    QCOMPARE(TMessages::item(TMessages::QuitQuestion), QStringLiteral("Quit Tivok?"));
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"
