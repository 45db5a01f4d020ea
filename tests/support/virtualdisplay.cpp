#include "virtualdisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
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
    // A display number of its own, drawn from a wide range: tests that start
    // displays side by side must never end up talking to each other's
    // server (with -displayfd they all raced for the lowest free number, and
    // a test could check a display that another test then closed). A number
    // whose server does not come up, or dies, is given up for another.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int number = QRandomGenerator::global()->bounded(200, 900);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString name = QStringLiteral(":%1").arg(number);
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({name, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-screen"), QStringLiteral("0"), geometry});
        m_server.start();
        if (!m_server.waitForStarted(10000))
            continue;
        QDeadlineTimer deadline(30000);
        while (m_server.state() == QProcess::Running && !deadline.hasExpired()) {
            if (run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, name)
                && m_server.state() == QProcess::Running) {
                m_name = name;
                return true;
            }
            m_server.waitForFinished(200);
        }
        qWarning("display %s did not come up; trying another", qPrintable(name));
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
