// What the tests that start the real program share: a virtual X display of
// their own (Xvfb), xdotool to find and drive its windows, a home folder
// for the program below the test's own, and the program's processes with
// that home.
#pragma once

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

// An X display of its own and the environment that puts the program on it
// with a home below the test's.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay() { stop(); }

    // Xvfb chooses a free display itself and reports its number once it
    // is ready. A display that cannot be reached after all (another server
    // coming or going at the same moment) is given up for a new one.
    bool start()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_server.setProgram(QStringLiteral("Xvfb"));
            m_server.setArguments(
                {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
            m_server.start();
            if (!m_server.waitForStarted(10000))
                continue;
            QDeadlineTimer deadline(30000);
            while (!m_server.canReadLine() && m_server.state() == QProcess::Running
                   && !deadline.hasExpired())
                m_server.waitForReadyRead(500);
            if (m_server.canReadLine()) {
                const QString name
                    = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
                if (xdotool({"getdisplaygeometry"}, name)) {
                    m_name = name;
                    return true;
                }
                qWarning("display %s cannot be reached; starting another", qPrintable(name));
            }
            stop();
        }
        return false;
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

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
        m_environment.insert(QStringLiteral("DISPLAY"), m_name);
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + "/.local/share");
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + "/run");
        m_environment.insert(QStringLiteral("TMPDIR"), home + "/tmp");
        return true;
    }

    const QProcessEnvironment &environment() const { return m_environment; }

    // The tool's output; nothing when it failed or did not finish.
    std::optional<QString> xdotool(const QStringList &arguments, const QString &display = {})
    {
        QProcess tool;
        QProcessEnvironment environment
            = m_environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : m_environment;
        environment.insert(QStringLiteral("DISPLAY"), display.isEmpty() ? m_name : display);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(20000)) {
            tool.kill();
            tool.waitForFinished();
            return std::nullopt;
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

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
    QProcess m_server;
    QString m_name;
    QProcessEnvironment m_environment;
};

} // namespace RealProgram
