// Shared set-up for tests that build the program's windows in-process.
#pragma once

#include "model/global.h"
#include "config/configfile.h"
#include "config/inifile.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace TestSupport {

// The shell's globals as a new process has them.
inline void resetGlobals()
{
    Global::Config = TConfig {};
    Global::CallState = 0;
    Global::FirstRegistration = true;
    Global::ProgramReady = false;
    Global::FirstShow = true;
    Global::UnknownCaller.clear();
    Global::RestartRequested = false;
}

inline QString configFolder()
{
    return Folders::configFolder();
}

inline QString iniPath()
{
    return Folders::join(configFolder(), ConfigFile::FileName);
}

inline QString logPath()
{
    return Folders::join(configFolder(), Global::LogFileName);
}

// Removes the INI and log files of the test's own home.
inline void removeFiles()
{
    QFile::remove(iniPath());
    QFile::remove(logPath());
}

inline void writeIni(const QByteArray &text)
{
    QFile file(iniPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

// The messages of the log file, without their date and time.
inline QStringList logMessages()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf("\t\"");
        if (tab >= 0 && line.endsWith('"'))
            messages.append(QString::fromUtf8(line.mid(tab + 2, line.size() - tab - 3)));
    }
    return messages;
}

// A configuration that is no first run, on loopback addresses only.
inline QByteArray loopbackIni(int doors)
{
    QByteArray text = "[Application]\nFirstRun=0\nMinimizeOnStart=0\nCurrentLanguageISO=cs\n"
                      "[Register]\nSIPserverIP=127.0.0.1\nSIPserverPort=5060\n"
                      "SIPserverKey=ZGVzazpzM2NyM3Q=\nDoors="
        + QByteArray::number(doors) + "\n";
    for (int d = 1; d <= doors; ++d) {
        const QByteArray n = QByteArray::number(d);
        text += "[Door " + n + "]\nDoorName=Door " + n + "\nDoorPhoneIP=127.0.0." + n
            + "\nDoorPhonePort=8" + n + "\nDoorPhoneCallNumber=10" + n + "\nReleTone1=*1" + n
            + "#\nReleTone2=*2" + n + "#\nCameraRele1=http://127.0.0.1:9/cam" + n
            + "\nCameraUser1=viewer\n";
    }
    return text;
}

} // namespace TestSupport
