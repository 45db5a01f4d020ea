// The main window built in-process for the telephony tests: a Tivok.ini of
// the test's own, and an engine of its own in a program folder of the test
// (so the removal of stale engines at start concerns only this test's).
#pragma once

#include "app/mainform.h"
#include "platform/folders.h"
#include "platform/staleprocesses.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"
#include "widgets/pictures.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace SipTest {

inline const QString BuiltEngine = QStringLiteral(TIVOK_PROGRAM_DIR "/bin/linphonec");
inline const QString FakeEngine = QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh");

struct DoorSetup
{
    DoorSetup(const QString &ip, const QString &number, const QString &incomingNumber = {})
        : ip(ip)
        , number(number)
        , incomingNumber(incomingNumber)
    { }
    QString ip;
    QString number;
    QString incomingNumber;
    QStringList codes = {QStringLiteral("159#")}; // ReleTone1.. in order
    QString camera1; // CameraRele1
    int port = 9; // DoorPhonePort: a closed port unless a test has a camera
};

struct Setup
{
    QString serverIP; // empty: peer-to-peer mode
    int serverPort = 5060;
    QString password = QStringLiteral("s3cret");
    int natCase = 0;
    bool minimizeOnStart = false;
    QByteArray applicationKeys; // more lines of the Application section
    QByteArray registerKeys; // more lines of the Register section
    QList<DoorSetup> doors;
};

inline QByteArray iniText(const Setup &s)
{
    QByteArray text = "[Application]\nFirstRun=0\nMinimizeOnStart="
        + QByteArray(s.minimizeOnStart ? "1" : "0") + "\nCurrentLanguageISO=cs\n"
        + s.applicationKeys + "[Register]\nSIPserverIP=" + s.serverIP.toUtf8()
        + "\nSIPserverPort=" + QByteArray::number(s.serverPort)
        + "\nSIPserverKey=" + EncodeCredentials(QStringLiteral("tivok"), s.password).toUtf8()
        + "\nNATcase=" + QByteArray::number(s.natCase)
        + "\nDoors=" + QByteArray::number(s.doors.size()) + "\n" + s.registerKeys;
    for (int d = 0; d < s.doors.size(); ++d) {
        const DoorSetup &door = s.doors[d];
        const QByteArray n = QByteArray::number(d + 1);
        text += "[Door " + n + "]\nDoorName=Door " + n + "\nDoorPhoneIP=" + door.ip.toUtf8()
            + "\nDoorPhonePort=" + QByteArray::number(door.port)
            + "\nDoorPhoneCallNumber=" + door.number.toUtf8()
            + "\nDoorPhoneIncommingCallNumber=" + door.incomingNumber.toUtf8() + "\n";
        for (int r = 0; r < door.codes.size(); ++r)
            text += "ReleTone" + QByteArray::number(r + 1) + "=" + door.codes[r].toUtf8() + "\n";
        if (!door.camera1.isEmpty())
            text += "CameraRele1=" + door.camera1.toUtf8() + "\n";
    }
    return text;
}

inline QString linphonercPath()
{
    return Folders::join(Folders::configFolder(), QStringLiteral("linphonerc"));
}

// What the engine keeps in its file between runs: here the loopback
// address it binds to, which the program's update must leave alone.
inline void seedLinphonerc(const QString &address)
{
    QFile file(linphonercPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray a = address.toLatin1();
    file.write("[sip]\nbind_address=" + a + "\nguess_hostname=0\ncontact=\"Tivok\" <sip:tivok@" + a
               + ">\n[rtp]\nbind_address=" + a + "\n");
}

inline bool logHas(const QString &message)
{
    return TestSupport::logMessages().contains(message);
}

inline bool logMentions(const QString &text)
{
    for (const QString &line : TestSupport::logMessages()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

inline qsizetype logIndex(const QString &message)
{
    return TestSupport::logMessages().indexOf(message);
}

inline bool showsPicture(const QAbstractButton *button, const QString &name)
{
    const QImage expected = Pictures::load(name).convertToFormat(QImage::Format_ARGB32);
    const QImage shown
        = button->icon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    return !expected.isNull() && shown == expected;
}

inline bool panelIsRed(const TForm_Main &w)
{
    return ui(w).Panel1->palette().color(QPalette::Window) == QColor(Qt::red);
}

struct Program
{
    QTemporaryDir folder;
    QString engine;
    std::unique_ptr<TForm_Main> main;

    // engineSource empty: no engine in the program folder.
    explicit Program(const QString &engineSource = BuiltEngine)
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin"));
        engine = folder.filePath(QStringLiteral("bin/linphonec"));
        if (!engineSource.isEmpty()) {
            QFile::copy(engineSource, engine);
            QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        main = std::make_unique<TForm_Main>();
        main->setEnginePath(engine);
    }
    ~Program()
    {
        Global::RestartRequested = false;
        if (main)
            main->hide();
        main.reset();
    }
    qint64 enginePid() const
    {
        const QList<qint64> ids = StaleProcesses::find(engine);
        return ids.size() == 1 ? ids.first() : 0;
    }
    // Closing as the program does it, without the question (hidden).
    void closeAndDestroy()
    {
        main->hide();
        main->close();
        QTest::qWait(200);
        main.reset();
    }
    // The stand-in engine's record of its input, beside it.
    QStringList input() const
    {
        QFile file(folder.filePath(QStringLiteral("bin/input")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The same with the time each line arrived, in seconds.
    QList<QPair<double, QString>> timedInput() const
    {
        QList<QPair<double, QString>> result;
        QFile file(folder.filePath(QStringLiteral("bin/timed")));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype blank = line.indexOf(' ');
            if (blank > 0)
                result.append(
                    {line.left(blank).toDouble(), QString::fromUtf8(line.mid(blank + 1))});
        }
        return result;
    }
};

} // namespace SipTest
