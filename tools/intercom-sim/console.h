// The simulator's command line for scripts and tests: commands on standard
// input, one a line; status lines on standard output.
#pragma once

#include <QObject>

class QSocketNotifier;
class Simulation;

class Console : public QObject
{
    Q_OBJECT
public:
    // quitOnEnd: the end of the input ends the simulation (no window).
    Console(Simulation *simulation, bool quitOnEnd, QObject *parent = nullptr);

    static void print(const QString &line);

private:
    void readInput();

    Simulation *m_simulation;
    QSocketNotifier *m_notifier;
    bool m_quitOnEnd;
    QByteArray m_pending;
};
