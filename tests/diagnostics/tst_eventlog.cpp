// The event log: its two line formats, the memo's capacity, failures that
// stay silent, and lines from two threads that arrive whole and in order.
#include "diagnostics/diagnosticsform.h"
#include "diagnostics/eventlog.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// Reads the whole file as UTF-8 and splits it on LF. A final line end would leave an empty last
// entry, so that entry is dropped: "a\nb\n" gives two lines, not three. A file that cannot be
// opened gives an empty list, so the caller sees a wrong line count rather than an error.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

// Each slot builds its own EventLog writing into its own QTemporaryDir, so no test sees another
// test's file or memo.
class TestEventLog : public QObject
{
    Q_OBJECT
private slots:
    void lineFormats_data();
    void lineFormats();
    void outsideTextCannotForgeLines_data();
    void outsideTextCannotForgeLines();
    void longTextIsBounded();
    void memoCapacity();
    void unwritableLogFileIsSilent();
    void linesFromTwoThreads();
};

void TestEventLog::lineFormats_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << "INFO: Minimize Application";
    QTest::newRow("quotes unescaped") << "INFO: Door 1 Open DTMF=\"######\"";
    QTest::newRow("tab kept") << "a\tb";
    QTest::newRow("non-ascii") << QString::fromUtf8("Program je p\xc5\x99ipraven");
}

void TestEventLog::lineFormats()
{
    QFETCH(QString, message);
    QTemporaryDir dir;
    EventLog log;
    TForm_Diagnostics diagnostics;
    // The log and the form live in the test's thread, so the automatic connection calls AddLog
    // directly inside write. The memo can therefore be checked at once, without running the event
    // loop.
    connect(&log, &EventLog::lineLogged, &diagnostics, &TForm_Diagnostics::AddLog);
    const QString path = dir.filePath(QStringLiteral("Tivok.log"));
    log.setFilePath(path);

    // Writing the same text twice must give two lines, so the file is appended to and each write
    // ends its own line.
    log.write(message);
    log.write(message);

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 2);
    // date-time, a tab, the message between two double quotes
    const QRegularExpression fileForm(QStringLiteral("^(.+ \\d+:\\d\\d:\\d\\d.*)\\t\"(.*)\"$"),
                                      QRegularExpression::DotMatchesEverythingOption);
    const auto match = fileForm.match(lines[0]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
    // The second capture must equal the message exactly. Quotes, tab and non-ASCII text reach the
    // file unescaped, and only the outer pair of quotes is added.
    QCOMPARE(match.captured(2), message);
    QVERIFY(match.captured(1).contains(QRegularExpression(QStringLiteral("\\d+:\\d\\d:\\d\\d"))));

    // In the memo a line is the date-time text, ": " and the message, with no quotes around it.
    const QStringList memo = diagnostics.MemoLog->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.size(), 2);
    QVERIFY2(memo[0].endsWith(QStringLiteral(": ") + message), qPrintable(memo[0]));
    QVERIFY(memo[0].startsWith(EventLog::dateTimeText(QDateTime::currentDateTime()).left(6)));

    // Created for its owner only: the log names accounts and addresses.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestEventLog::outsideTextCannotForgeLines_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    const QString forged = QStringLiteral("INFO: VIDEO: x\r\n01.01.2025 10:00:00\t\"STATUS: Tivok "
                                          "registered to: 127.0.0.1\"\n");
    QTest::newRow("forged line") << forged
                                 << "INFO: VIDEO: x\\r\\n01.01.2025 10:00:00\t\"STATUS: Tivok "
                                    "registered to: 127.0.0.1\"\\n";
    QTest::newRow("escape sequence and bell")
        << QStringLiteral("a\x1b[2J\x1b]0;title\x07" "b") << "a\\x1b[2J\\x1b]0;title\\x07b";
    QTest::newRow("delete and C1 controls")
        << QStringLiteral("a\x7f\u0085\u009bb") << "a\\x7f\\x85\\x9bb";
    QTest::newRow("unicode line separators")
        << QStringLiteral("a\u2028b\u2029c") << "a\\u2028b\\u2029c";
    QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("z") << "\\x00z";
}

void TestEventLog::outsideTextCannotForgeLines()
{
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QTemporaryDir dir;
    EventLog log;
    TForm_Diagnostics diagnostics;
    connect(&log, &EventLog::lineLogged, &diagnostics, &TForm_Diagnostics::AddLog);
    log.setFilePath(dir.filePath(QStringLiteral("Tivok.log")));

    // write goes to the file and the memo, appendLogFile to the file alone. Both must escape the
    // same way, which gives two file lines but only one memo line.
    log.write(message);
    log.appendLogFile(message);

    const QStringList lines = fileLines(log.filePath());
    QCOMPARE(lines.size(), 2);
    // Every file line must end with the whole escaped message between quotes, so nothing in the
    // message can end the line early or start a new one.
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(QLatin1Char('"') + logged + QLatin1Char('"')), qPrintable(line));
    QCOMPARE(diagnostics.memoLineCount(), 1);
    QVERIFY(diagnostics.MemoLog->toPlainText().endsWith(QStringLiteral(": ") + logged));
}

void TestEventLog::longTextIsBounded()
{
    QTemporaryDir dir;
    EventLog log;
    log.setFilePath(dir.filePath(QStringLiteral("Tivok.log")));
    const QString head = QStringLiteral("ERROR: VIDEO: ");
    // Escapes count: a megabyte of bells is four megabytes once escaped.
    for (const QChar fill : {QChar(u'x'), QChar(7)}) {
        // Each pass writes 1,000,000 fill characters after the head. The signal carries the text
        // as shown, which must be cut to at most MaxMessageLength plus room for the cut marker,
        // keep its head and end with the marker.
        const QString message = head + QString(1000000, fill);
        // A new spy in each pass counts only that pass's write; first().first() is the text
        // argument of its single emission.
        QSignalSpy memo(&log, &EventLog::lineLogged);
        log.write(message);
        QCOMPARE(memo.size(), 1);
        const QString shown = memo.first().first().toString();
        QVERIFY2(shown.size() <= EventLog::MaxMessageLength + 100, qPrintable(shown.right(100)));
        QVERIFY(shown.startsWith(head));
        QVERIFY2(shown.endsWith(QStringLiteral(" characters cut]")), qPrintable(shown.right(100)));
    }
    const QStringList lines = fileLines(log.filePath());
    QCOMPARE(lines.size(), 2);
    // The file lines show the cut is made after escaping: the second line holds \x07 escapes, four
    // characters each, right before the "... [" marker.
    QVERIFY(lines[0].contains(QStringLiteral("xxx... [")));
    QVERIFY(lines[1].contains(QStringLiteral("\\x07\\x07... [")));
    // A text just within the bound stays whole.
    const QString whole = head + QString(EventLog::MaxMessageLength - head.size(), QLatin1Char('y'));
    // This spy starts empty, so first() is the emission from this write alone.
    QSignalSpy memo(&log, &EventLog::lineLogged);
    log.write(whole);
    QCOMPARE(memo.first().first().toString(), whole);
}

void TestEventLog::memoCapacity()
{
    QTemporaryDir dir;
    EventLog log;
    log.setFilePath(dir.filePath(QStringLiteral("Tivok.log")));
    TForm_Diagnostics diagnostics;
    connect(&log, &EventLog::lineLogged, &diagnostics, &TForm_Diagnostics::AddLog);
    // The memo keeps all 4001 lines. The 4002nd empties it and leaves only itself, so a full memo
    // is cleared rather than trimmed line by line.
    for (int i = 1; i <= 4001; ++i)
        log.write(QStringLiteral("line %1").arg(i));
    QCOMPARE(diagnostics.MemoLog->document()->blockCount(), 4001);
    log.write(QStringLiteral("line 4002"));
    QCOMPARE(diagnostics.MemoLog->document()->blockCount(), 1);
    QVERIFY(diagnostics.MemoLog->toPlainText().endsWith(QStringLiteral(": line 4002")));
    // The file keeps everything.
    QCOMPARE(fileLines(log.filePath()).size(), 4002);
}

void TestEventLog::unwritableLogFileIsSilent()
{
    QTemporaryDir dir;
    EventLog log;
    TForm_Diagnostics diagnostics;
    connect(&log, &EventLog::lineLogged, &diagnostics, &TForm_Diagnostics::AddLog);
    // A folder where the log file should be: no write can succeed, whatever
    // rights the test runs with.
    const QString path = dir.filePath(QStringLiteral("Tivok.log"));
    QVERIFY(QDir().mkdir(path));
    log.setFilePath(path);
    // appendLogFile reports the failure only through its return value. write returns nothing, and
    // its line still reaches the memo.
    QVERIFY(!log.appendLogFile(QStringLiteral("lost")));
    log.write(QStringLiteral("still shown"));
    QVERIFY(diagnostics.MemoLog->toPlainText().endsWith(QStringLiteral(": still shown")));

    // A path whose folders do not exist fails as well: the log does not create missing folders.
    log.setFilePath(dir.filePath(QStringLiteral("missing/folder/Tivok.log")));
    QVERIFY(!log.appendLogFile(QStringLiteral("lost")));
}

void TestEventLog::linesFromTwoThreads()
{
    QTemporaryDir dir;
    EventLog log;
    log.setFilePath(dir.filePath(QStringLiteral("Tivok.log")));
    TForm_Diagnostics diagnostics;
    connect(&log, &EventLog::lineLogged, &diagnostics, &TForm_Diagnostics::AddLog);

    constexpr int count = 1500;
    const QString padding(200, QLatin1Char('x')); // long lines make tearing visible
    // The worker shares log and padding by reference and writes while the main thread does. Its
    // signals come from another thread, so the automatic connection queues them to the form, while
    // the main thread's own writes reach the form directly.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < count; ++i)
            log.write(QStringLiteral("engine %1 %2").arg(i).arg(padding));
    }));
    worker->start();
    for (int i = 0; i < count; ++i)
        log.write(QStringLiteral("window %1 %2").arg(i).arg(padding));
    // wait returns false if the worker has not finished within 60 s, which fails the test before
    // any line is checked.
    QVERIFY(worker->wait(60000));
    // QTRY spins the event loop until the worker's queued lines have reached the memo too, 3000
    // lines in all, or 30 s pass.
    QTRY_COMPARE_WITH_TIMEOUT(diagnostics.memoLineCount(), 2 * count, 30000);

    // A whole line is a date-time without tab or quote, a tab, then the quoted source name, number
    // and 200 x's. Two lines run together, or one cut apart, cannot match.
    const QRegularExpression whole(
        QStringLiteral("^[^\\t\"]+\\t\"(engine|window) (\\d+) x{200}\"$"));
    // Each source has its own counter. Lines from the two threads may interleave freely, but each
    // thread's numbers must appear as 0, 1, 2, ... with none missing or repeated, and both
    // counters must end at 1500.
    auto checkOrder = [&](const QStringList &lines, const QRegularExpression &form) {
        int nextEngine = 0;
        int nextWindow = 0;
        for (const QString &line : lines) {
            const auto m = form.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line.left(80)));
            int &next = m.captured(1) == QLatin1String("engine") ? nextEngine : nextWindow;
            QCOMPARE(m.captured(2).toInt(), next);
            ++next;
        }
        QCOMPARE(nextEngine, count);
        QCOMPARE(nextWindow, count);
    };
    checkOrder(fileLines(log.filePath()), whole);
    // Memo lines hold the same messages after ": " and are checked for the same order within each
    // thread.
    const QRegularExpression memoForm(QStringLiteral("^.*: (engine|window) (\\d+) x{200}$"));
    checkOrder(diagnostics.MemoLog->toPlainText().split(QLatin1Char('\n')), memoForm);
}

QTEST_MAIN(TestEventLog)
#include "tst_eventlog.moc"
