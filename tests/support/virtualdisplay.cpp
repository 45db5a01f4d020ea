#include "virtualdisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::toolsAvailable()
{
    for (const char *tool : {"Xvfb", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    }
    return true;
}

std::optional<QString> VirtualDisplay::run(const QString &program, const QStringList &arguments,
                                           const QString &display) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

std::optional<QString> VirtualDisplay::xdotool(const QStringList &arguments) const
{
    return run(QStringLiteral("xdotool"), arguments, m_name);
}

bool VirtualDisplay::screenshot(const QString &path) const
{
    return run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path},
               m_name)
        .has_value();
}

bool VirtualDisplay::start(const QString &geometry)
{
    // Xvfb chooses a free display itself and reports its number once it is
    // ready. A display that cannot be reached after all (another server
    // coming or going at the same moment) is given up for a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-screen"), QStringLiteral("0"), geometry});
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
            if (run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, name)) {
                m_name = name;
                return true;
            }
            qWarning("display %s cannot be reached; starting another", qPrintable(name));
        }
        stop();
    }
    return false;
}

void VirtualDisplay::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}
