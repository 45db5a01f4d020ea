// What the tests that start the real program share: the test's own X
// display with a home folder for the program below the test's, and the
// program's processes with that home.
#pragma once

#include "support/virtualdisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <optional>

namespace RealProgram {

inline QString programPath(const QString &folder = QStringLiteral(TIVOK_PROGRAM_DIR))
{
    return folder + QStringLiteral("/tivok");
}

inline bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name; a zombie has ended.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// The processes of the program at this path started with the given home
// folder: the instances of one test, no one else's.
inline QList<qint64> instancesWithHome(const QString &home, const QString &path = programPath())
{
    QList<qint64> pids;
    const QString program = QFileInfo(path).canonicalFilePath();
    const QByteArray marker = "HOME=" + home.toLocal8Bit();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != program)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(marker) && isRunning(pid))
            pids << pid;
    }
    return pids;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test's own X display (support/virtualdisplay) with a home below the
// test's and the environment that runs the program on that display in it.
class ProgramDisplay : public VirtualDisplay
{
public:
    // Makes home (with the folders the program writes) and the environment
    // that runs the program on this display in it.
    bool makeHome(const QString &home)
    {
        QDir(home).removeRecursively();
        for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"}) {
            if (!QDir().mkpath(home + QLatin1String(folder)))
                return false;
        }
        QFile::setPermissions(home + "/run",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("QT_FONT_DPI"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("DISPLAY"), name());
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + "/.local/share");
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + "/run");
        m_environment.insert(QStringLiteral("TMPDIR"), home + "/tmp");
        return true;
    }

    const QProcessEnvironment &environment() const { return m_environment; }

    // The first visible window whose title matches the pattern, while the
    // process runs; empty when none comes before the deadline.
    QString waitForWindow(const QString &titlePattern, const QProcess &process, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (process.state() == QProcess::Running && !deadline.hasExpired()) {
            const QString found
                = xdotool({"search", "--onlyvisible", "--name", titlePattern}).value_or(QString());
            if (!found.isEmpty())
                return found.section(QLatin1Char('\n'), 0, 0);
            QTest::qWait(250);
        }
        return {};
    }

private:
    QProcessEnvironment m_environment;
};

} // namespace RealProgram
