// A child program on pipes, as the engine thread runs the SIP engine:
// small stock programs stand in for the engine.

#include "platform/childprocess.h"

#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// What the child writes, gathered until it holds expected or the deadline
// passes.
QByteArray readUntil(ChildProcess &child, const QByteArray &expected)
{
    QByteArray output;
    // A child that falls short shows in the comparison that follows.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [&] {
            output += child.readAvailable();
            return output.contains(expected);
        },
        10000);
    return output;
}

} // namespace

class TestChildProcess : public QObject
{
    Q_OBJECT

private slots:
    void linesGoInAndOut();
    void writtenBeforeTheStartWaitsInThePipe();
    void argumentsGoAsTheyAre();
    void missingProgram();
    void childThatHasEndedRefusesWrites();
    void fullPipeRefusesRatherThanWaits();
    void tooLongForOneWriteIsRefused();
    void waitEndsWithOutputWakeOrEnd();
};

void TestChildProcess::linesGoInAndOut()
{
    ChildProcess child;
    QVERIFY(child.pipesOpen());
    QVERIFY(child.start(QStringLiteral("/bin/cat"), {}));
    QVERIFY(child.running());
    QVERIFY(child.write("first\r\n"));
    QVERIFY(child.write("second\r\n"));
    QCOMPARE(readUntil(child, "second\r\n"), QByteArray("first\r\nsecond\r\n"));
    QCOMPARE(child.readAvailable(), QByteArray());
    // Started once only.
    QVERIFY(!child.start(QStringLiteral("/bin/cat"), {}));
    child.kill();
    QVERIFY(!child.running());
}

void TestChildProcess::writtenBeforeTheStartWaitsInThePipe()
{
    ChildProcess child;
    QVERIFY(child.write("early\n"));
    QVERIFY(child.start(QStringLiteral("/bin/cat"), {}));
    QCOMPARE(readUntil(child, "early\n"), QByteArray("early\n"));
    child.kill();
}

void TestChildProcess::argumentsGoAsTheyAre()
{
    // Not through a shell: blanks and a shell's variables stay as written.
    ChildProcess child;
    QVERIFY(child.start(QStringLiteral("/bin/echo"),
                        {QStringLiteral("two words"), QStringLiteral("$HOME")}));
    QCOMPARE(readUntil(child, "\n"), QByteArray("two words $HOME\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!child.running(), 10000);
}

void TestChildProcess::missingProgram()
{
    QTemporaryDir folder;
    ChildProcess child;
    QVERIFY(!child.start(folder.filePath(QStringLiteral("linphonec")), {}));
    QVERIFY(!child.running());
    // Nobody reads: the write fails, and this program goes on.
    QVERIFY(!child.write("answer\r\n"));
    QCOMPARE(child.readAvailable(), QByteArray());
    child.kill(); // nothing to end
}

void TestChildProcess::childThatHasEndedRefusesWrites()
{
    ChildProcess child;
    QVERIFY(child.start(QStringLiteral("/bin/true"), {}));
    QTRY_VERIFY_WITH_TIMEOUT(!child.running(), 10000);
    // The pipe's reader has gone; the signal that raises must not end the
    // test.
    QVERIFY(!child.write("quit\r\n"));
    QVERIFY(!child.write("quit\r\n"));
}

void TestChildProcess::fullPipeRefusesRatherThanWaits()
{
    // A child that never reads its input: once the pipe is full the write
    // is refused at once.
    ChildProcess child;
    QVERIFY(child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}));
    const QByteArray block(4096, 'x');
    int accepted = 0;
    while (accepted < 10000 && child.write(block))
        ++accepted;
    QVERIFY2(accepted < 10000, "the pipe never filled up");
    QVERIFY(child.running());
    child.kill();
    QVERIFY(!child.running());
}

void TestChildProcess::tooLongForOneWriteIsRefused()
{
    ChildProcess child;
    QVERIFY(child.start(QStringLiteral("/bin/cat"), {}));
    QVERIFY(child.write(QByteArray(4095, 'x') + '\n'));
    QVERIFY(!child.write(QByteArray(4096, 'y') + '\n'));
    QVERIFY(child.write("after\n"));
    QCOMPARE(readUntil(child, "after\n"), QByteArray(4095, 'x') + "\nafter\n");
    child.kill();
}

void TestChildProcess::waitEndsWithOutputWakeOrEnd()
{
    // The waits have a limit far beyond any load, so a wait that misses its
    // event shows as false rather than as a hung test.
    constexpr int Limit = 60000;
    ChildProcess child;
    QVERIFY(child.start(QStringLiteral("/bin/cat"), {}));
    // A wake given before the wait answers it, and only that one wait.
    child.wake();
    child.wake();
    QVERIFY(!child.waitForOutput(Limit));
    QVERIFY(!child.waitForOutput(0));
    // A wake from another thread cuts a wait without limit short.
    std::unique_ptr<QThread> waker(QThread::create([&child] {
        QThread::msleep(50);
        child.wake();
    }));
    waker->start();
    QVERIFY(!child.waitForOutput(-1));
    waker->wait();
    // Output wakes the wait.
    QVERIFY(child.write("line\n"));
    QVERIFY(child.waitForOutput(Limit));
    QCOMPARE(readUntil(child, "line\n"), QByteArray("line\n"));
    QVERIFY(!child.outputClosed());
    // So does the end of the output: the read finds it.
    child.kill();
    QVERIFY(child.waitForOutput(Limit));
    QCOMPARE(child.readAvailable(), QByteArray());
    QVERIFY(child.outputClosed());
    // From then on only a wake or the time ends a wait.
    QVERIFY(!child.waitForOutput(0));
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
