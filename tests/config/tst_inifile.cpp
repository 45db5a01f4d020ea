// The INI file must read and write as the Windows profile-string calls do,
// and must leave every line it does not change exactly as it was.
#include "config/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each slot named with "_data" first, then runs the slot of the same name without the
// suffix once per row that it added. The slots without a data table run once.
class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void readsValues_data();
    void readsValues();
    void readsIntegers_data();
    void readsIntegers();
    void updatesInPlace();
    void appendsKeysAndSections();
    void savesOwnerOnlyAndReadsBack();
    void missingFileReadsEmpty();
    void limitsLongValues_data();
    void limitsLongValues();
};

void TestIniFile::readsValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The value "<missing>" in the expected column is the default that readsValues passes, so a
    // row expecting it checks that the key is not found at all, which an empty value would not
    // show.
    QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << "A"
                           << "k"
                           << "v";
    QTest::newRow("blanks around value dropped") << QByteArray("[A]\nk =  v w \t\n") << "A"
                                                 << "k"
                                                 << "v w";
    // The value is ""quoted"". Only the outer pair of quotes is stripped, which leaves "quoted"
    // with its own quotes.
    QTest::newRow("one pair of double quotes removed")
        << QByteArray("[A]\nk=\"\"quoted\"\"\n") << "A"
        << "k"
        << "\"quoted\"";
    QTest::newRow("single quotes removed") << QByteArray("[A]\nk='x y'\n") << "A"
                                           << "k"
                                           << "x y";
    QTest::newRow("unbalanced quote kept") << QByteArray("[A]\nk=\"x\n") << "A"
                                           << "k"
                                           << "\"x";
    QTest::newRow("section and key case-insensitive")
        << QByteArray("[door 1]\nDOORNAME=Gate\n") << "Door 1"
        << "DoorName"
        << "Gate";
    QTest::newRow("crlf line ends") << QByteArray("[A]\r\nk=v\r\n") << "A"
                                    << "k"
                                    << "v";
    QTest::newRow("first of duplicate keys") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                             << "k"
                                             << "1";
    // The key k exists only under [B], so a read from [A] gives the default. The [B] header ends
    // section A.
    QTest::newRow("key in another section not found") << QByteArray("[A]\n[B]\nk=v\n") << "A"
                                                      << "k"
                                                      << "<missing>";
    QTest::newRow("comment line is not a key") << QByteArray("[A]\n;k=v\n") << "A"
                                               << "k"
                                               << "<missing>";
    QTest::newRow("equals sign in value kept") << QByteArray("[A]\nk=a=b\n") << "A"
                                               << "k"
                                               << "a=b";
    // The raw bytes must be decoded as UTF-8, matching what QString::fromUtf8 makes of the same
    // bytes.
    QTest::newRow("utf-8 text") << QByteArray("[A]\nk=Vchod \xc5\xbe\n") << "A"
                                << "k" << QString::fromUtf8("Vchod \xc5\xbe");
}

void TestIniFile::readsValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.loadFromData(file);
    QCOMPARE(ini.readString(section, key, QStringLiteral("<missing>")), expected);
}

void TestIniFile::readsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "5060" << 5060;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("hex 0x") << "0x1F" << 31;
    QTest::newRow("hex dollar") << "$10" << 16;
    // 77 is the fallback that readsIntegers passes. Any row expecting 77 is text that must fail to
    // parse as a whole, including a value past the int range such as 99999999999.
    QTest::newRow("not a number") << "abc" << 77;
    QTest::newRow("trailing garbage") << "12abc" << 77;
    QTest::newRow("empty") << "" << 77;
    QTest::newRow("too large") << "99999999999" << 77;
    // The value is stored as "k=  42 ". The blanks are dropped by reading, as in readsValues,
    // before the number is parsed.
    QTest::newRow("blanks trimmed by reading") << "  42 " << 42;
}

void TestIniFile::readsIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    IniFile ini;
    ini.loadFromData("[A]\nk=" + text.toUtf8() + "\n");
    QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), 77), expected);
}

void TestIniFile::updatesInPlace()
{
    // The CRLF endings, the comment, the unlisted key with its blanks and quotes, and the blank
    // line must all come back byte for byte.
    const QByteArray before = "; written by the engine\r\n"
                              "[sip]\r\n"
                              "SIP_PORT = 5060\r\n"
                              "unknown_key=  keep me \"exactly\"\r\n"
                              "\r\n"
                              "[video]\r\n"
                              "enabled=1\r\n";
    IniFile ini;
    ini.loadFromData(before);
    // The key is given in lower case yet matches SIP_PORT. Only the text after '=' is replaced, so
    // "SIP_PORT " keeps its blank and its CRLF.
    ini.writeInteger(QStringLiteral("sip"), QStringLiteral("sip_port"), -1);
    const QByteArray expected = "; written by the engine\r\n"
                                "[sip]\r\n"
                                "SIP_PORT =-1\r\n"
                                "unknown_key=  keep me \"exactly\"\r\n"
                                "\r\n"
                                "[video]\r\n"
                                "enabled=1\r\n";
    QCOMPARE(ini.data(), expected);
}

void TestIniFile::appendsKeysAndSections()
{
    IniFile ini;
    // The last line has no line end, so appending under [b] must first end "y=2" with "\n".
    ini.loadFromData("[a]\nx=1\n\n[b]\ny=2");
    ini.writeString(QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("v"));
    ini.writeString(QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral(" spaced "));
    // A new key goes right after the last key line of its section, before the blank line. A new
    // section goes at the end. " spaced " is written with its blanks, although a read would trim
    // them.
    QCOMPARE(ini.data(), QByteArray("[a]\nx=1\nnew=v\n\n[b]\ny=2\nz=3\n[c]\nw= spaced \n"));
    // Sections are listed in file order, including the one added by the write.
    QCOMPARE(ini.sections(), QStringList({"a", "b", "c"}));
}

void TestIniFile::savesOwnerOnlyAndReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tivok.ini"));
    IniFile ini;
    // Writing into an IniFile that was never loaded creates the section.
    ini.writeString(QStringLiteral("Register"), QStringLiteral("SIPserverKey"),
                    QStringLiteral("secret"));
    QVERIFY(ini.save(path));
    // Only the owner may read or write, so no group or other bit may be set.
    QCOMPARE(QFile::permissions(path)
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    IniFile again;
    QVERIFY(again.load(path));
    QCOMPARE(again.data(), ini.data());
}

void TestIniFile::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    IniFile ini;
    // Loading a file that does not exist succeeds and leaves nothing to read, so the default comes
    // back. Saving into a folder that does not exist fails.
    QVERIFY(ini.load(dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), 5), 5);
    QVERIFY(!ini.save(dir.filePath(QStringLiteral("no/such/folder/x.ini"))));
}

void TestIniFile::limitsLongValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");
    const QString czech = QString::fromUtf8("\xc5\x99");
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e"); // two UTF-16 units
    // The limit used by limitsLongValues is 8. A value of exactly 8 stays, and a value of 9 is cut
    // to 8.
    QTest::newRow("at the limit") << QString(8, QLatin1Char('a')) << QString(8, QLatin1Char('a'));
    QTest::newRow("over the limit") << QString(9, QLatin1Char('a')) << QString(8, QLatin1Char('a'));
    // More bytes than the limit, but not more characters.
    QTest::newRow("two bytes a character") << czech.repeated(8) << czech.repeated(8);
    // The value is 7 + 2 + 1 = 10 UTF-16 units. A cut at 8 would split the surrogate pair, so only
    // the 7 'a' are kept.
    QTest::newRow("no half character") << QString(7, QLatin1Char('a')) + clef + QStringLiteral("b")
                                       << QString(7, QLatin1Char('a'));
}

void TestIniFile::limitsLongValues()
{
    QFETCH(QString, value);
    QFETCH(QString, kept);
    IniFile ini;
    // The comment line is longer than the limit. The key has a leading blank and a blank before
    // '=', and it must still be found as Name in section "Door 1".
    ini.loadFromData("; note=" + QByteArray(40, 'n') + "\r\n[Door 1]\r\n Name =" + value.toUtf8()
                     + "\r\nIP=1\r\n");
    const QList<IniFile::CutValue> cuts = ini.limitValues(8);
    QCOMPARE(ini.readString(QStringLiteral("Door 1"), QStringLiteral("Name"), {}), kept);
    QCOMPARE(ini.readString(QStringLiteral("Door 1"), QStringLiteral("IP"), {}), QStringLiteral("1"));
    // Comments are no values; the line ends stay.
    QVERIFY(ini.data().startsWith("; note=" + QByteArray(40, 'n') + "\r\n"));
    if (kept == value) {
        QVERIFY(cuts.isEmpty());
    } else {
        QCOMPARE(cuts.size(), 1);
        QCOMPARE(cuts.first().section, QStringLiteral("Door 1"));
        QCOMPARE(cuts.first().key, QStringLiteral("Name"));
        // The reported length is the length before the cut, in UTF-16 units: 9 for "over the
        // limit" and 10 for "no half character".
        QCOMPARE(cuts.first().length, value.size());
    }
    // The line after the cut value, with its CRLF, must be untouched.
    QVERIFY(ini.data().endsWith("\r\nIP=1\r\n"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is created.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
