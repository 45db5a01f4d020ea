#include "console.h"

#include "simulation.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

Console::Console(Simulation *simulation, bool quitOnEnd, QObject *parent)
    : QObject(parent)
    , m_simulation(simulation)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
    , m_quitOnEnd(quitOnEnd)
{
    connect(m_notifier, &QSocketNotifier::activated, this, &Console::readInput);
    connect(simulation, &Simulation::status, this, &Console::print);
}

void Console::print(const QString &line)
{
    // Flushed line by line: a script waits on each one.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void Console::readInput()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // Without a window, the end of the input ends the simulation, as it
        // does the engine: a script that goes away leaves no intercoms
        // behind. A window started from a menu has no input at all.
        m_notifier->setEnabled(false);
        if (m_quitOnEnd)
            emit m_simulation->quitRequested();
        return;
    }
    m_pending.append(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        QString error;
        if (!m_simulation->execute(line, &error))
            print(QStringLiteral("error ") + error);
    }
    if (m_pending.size() > 4096)
        m_pending.clear(); // no command is that long
}
