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
    explicit Console(Simulation *simulation, QObject *parent = nullptr);

    static void print(const QString &line);

private:
    void readInput();

    Simulation *m_simulation;
    QSocketNotifier *m_notifier;
    QByteArray m_pending;
};
