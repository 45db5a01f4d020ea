// Files for their owner's eyes only: created so, appended to, never left
// open, and a failure reported.
#include "platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Each private slot is a test that Qt Test runs in declaration order; each makes its own
// QTemporaryDir, so no file or permission carries over from one test to the next.
class TestPrivateFile : public QObject
{
    Q_OBJECT
private slots:
    void createdForTheOwnerAlone();
    void existingFileKeepsItsPermissions();
    void failureIsReported();
    void replacedWholeForTheOwnerAlone();
};

// Three appends in a row, the middle one empty: the empty one still reports success and adds
// nothing, so reading back gives the two lines in order, which shows each append goes to the end
// rather than overwriting.
void TestPrivateFile::createdForTheOwnerAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Tivok.log"));
    QVERIFY(PrivateFile::append(path, "first\n"));
    QVERIFY(PrivateFile::append(path, QByteArray()));
    QVERIFY(PrivateFile::append(path, "second\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first\nsecond\n"));
    // Group and other read and write bits; masked with them, a file made by append must have none,
    // while the owner keeps both read and write.
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(file.permissions() & others, QFile::Permissions());
    QVERIFY(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
}

// The file is made with plain QFile, so it gets the process's default permissions, and is then
// opened to group and others reading before append touches it.
void TestPrivateFile::existingFileKeepsItsPermissions()
{
    // A log the user has opened up on purpose stays so.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("shared.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept\n");
    file.close();
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | others));
    QVERIFY(PrivateFile::append(path, "added\n"));
    // Both group and other read bits must still be set after the append.
    QCOMPARE(QFile::permissions(path) & others, others);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept\nadded\n"));
}

void TestPrivateFile::failureIsReported()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A missing parent folder and a path that is a folder both make append return false; the check
    // below shows append did not create the missing folder on the way.
    QVERIFY(!PrivateFile::append(folder.filePath(QStringLiteral("missing/Tivok.log")), "x\n"));
    QVERIFY(!PrivateFile::append(folder.path(), "x\n")); // a folder, not a file
    QVERIFY(!QDir(folder.filePath(QStringLiteral("missing"))).exists());
}

void TestPrivateFile::replacedWholeForTheOwnerAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("rings.json"));
    // The longer first content is followed by a shorter one, and the read gives only "second\n",
    // so replace truncates rather than writing over the start of the old bytes.
    QVERIFY(PrivateFile::replace(path, "first, longer\n"));
    QVERIFY(PrivateFile::replace(path, "second\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second\n"));
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(file.permissions() & others, QFile::Permissions());
    // A leftover of a write that broke off is no obstacle.
    QVERIFY(PrivateFile::replace(path + QStringLiteral(".new"), "stale"));
    // Only rings.json is listed afterwards, so replace leaves no ".new" file behind, not even one
    // that was there before it ran.
    QVERIFY(PrivateFile::replace(path, "third\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             QStringList {QStringLiteral("rings.json")});
    // A failure keeps what was there.
    QVERIFY(!PrivateFile::replace(folder.filePath(QStringLiteral("missing/rings.json")), "x"));
    // Owner may read and search the folder but not create entries in it, so a replace that needs a
    // new file there cannot succeed. Write permission is given back right away, before any check
    // can fail, so the temporary folder can still be removed.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool refused = !PrivateFile::replace(path, "fourth\n");
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not held back by permission bits, so the refusal is required only of other users;
    // the final read expects whichever content the result implies.
    if (::geteuid() != 0) // root writes anyway
        QVERIFY(refused);
    file.close();
    // Reopened so the read starts at the beginning and sees what is at the path now.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), refused ? QByteArray("third\n") : QByteArray("fourth\n"));
}

// A main with a non-GUI application object, which file tests need.
QTEST_GUILESS_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
