// A text changed in the translation editor shows at the program's next
// start. The real program, in a program folder of its own (its lang/ a
// copy of the shipped files) and speaking German, opens its first-run
// settings titled with a lexicon text; the editor changes that text in the
// German file and saves it; the program, started again, carries the new
// title. The windows are found by title on an X display of the test's own.
#include "realprogram.h"

#include "l10n/languageengine.h"
#include "settings/translationeditor.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

#include <csignal>

using namespace RealProgram;

namespace {

const QString FirstSetupText = QStringLiteral("První nastavení");
const QString ChangedText = QStringLiteral("Erste Schritte mit Tivok");

} // namespace

class TestTranslationRestart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void savedTextShowsAtTheNextStart();

private:
    bool stageProgramFolder();
    // Starts the program and waits for a window with this title; then ends it.
    bool startsWithWindow(const QString &title);

    RealProgram::ProgramDisplay m_display;
    QString m_home;
    QString m_program;
};

void TestTranslationRestart::initTestCase()
{
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()
        || QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("Xvfb and xdotool are needed to find the program's windows");
    QVERIFY2(m_display.start(), "no virtual X display could be started");
    m_home = QDir::homePath() + QStringLiteral("/editor");
    QVERIFY(m_display.makeHome(m_home));
    QVERIFY(stageProgramFolder());

    QByteArray ini
        = readFile(QStringLiteral(TIVOK_TEST_DATA_DIR "/settings/restart-first-run.ini"));
    QVERIFY(ini.contains("CurrentLanguageISO=cs"));
    ini.replace("CurrentLanguageISO=cs", "CurrentLanguageISO=de");
    QFile file(m_home + QStringLiteral("/.config/Tivok/Tivok.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
}

void TestTranslationRestart::cleanupTestCase()
{
    if (!m_home.isEmpty()) {
        for (qint64 pid : instancesWithHome(m_home, programPath(m_program)))
            ::kill(pid_t(pid), SIGTERM);
    }
    m_display.stop();
}

bool TestTranslationRestart::stageProgramFolder()
{
    // The program looks for lang/ beside itself: a copy of the program gets
    // a lang/ of its own, and the shipped files stay as they are. The rest
    // of the folder is the staged program's.
    const QDir shipped(QStringLiteral(TIVOK_PROGRAM_DIR));
    m_program = m_home + QStringLiteral("/program");
    if (!QDir().mkpath(m_program + QStringLiteral("/lang"))
        || !QFile::copy(programPath(), programPath(m_program)))
        return false;
    for (const char *name : {"bin", "res", "doc", "factory.ini"}) {
        if (!QFile::link(shipped.filePath(QLatin1String(name)),
                         m_program + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    const QDir languages(shipped.filePath(QStringLiteral("lang")));
    for (const QString &file : languages.entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        if (!QFile::copy(languages.filePath(file), m_program + QStringLiteral("/lang/") + file))
            return false;
    }
    return QFileInfo::exists(m_program + QStringLiteral("/lang/de.lng"));
}

bool TestTranslationRestart::startsWithWindow(const QString &title)
{
    QProcess program;
    program.setProcessEnvironment(m_display.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath(m_program), {});
    if (!program.waitForStarted(20000))
        return false;
    // The first-run settings open 2 s after the start.
    const QString window = m_display.waitForWindow(
        QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'), program, 90000);
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    if (window.isEmpty())
        qWarning("no window \"%s\"; log:\n%s", qPrintable(title),
                 readFile(m_home + QStringLiteral("/.config/Tivok/Tivok.log")).constData());
    return !window.isEmpty();
}

void TestTranslationRestart::savedTextShowsAtTheNextStart()
{
    // German as shipped first.
    QVERIFY(startsWithWindow(QStringLiteral("Tivok - Ersteinrichtung")));

    {
        LanguageEngine engine(m_program + QStringLiteral("/lang"));
        TForm_Translation editor(engine);
        editor.show();
        QVERIFY(editor.showLanguage(QStringLiteral("de")));
        QTableWidget *table = editor.Table;
        int row = 0;
        while (row < table->rowCount()
               && table->item(row, TForm_Translation::DesignColumn)->text() != FirstSetupText)
            ++row;
        QVERIFY(row < table->rowCount());
        QCOMPARE(table->item(row, TForm_Translation::ContextColumn)->text(),
                 QStringLiteral("TMessages"));
        QCOMPARE(table->item(row, TForm_Translation::TranslationColumn)->text(),
                 QStringLiteral("Ersteinrichtung"));
        table->item(row, TForm_Translation::TranslationColumn)->setText(ChangedText);
        QVERIFY(editor.save());
    }

    QVERIFY(startsWithWindow(QStringLiteral("Tivok - ") + ChangedText));
    QVERIFY(instancesWithHome(m_home, programPath(m_program)).isEmpty());
}

QTEST_MAIN(TestTranslationRestart)
#include "tst_translationrestart.moc"
