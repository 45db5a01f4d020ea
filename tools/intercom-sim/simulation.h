// The simulated intercoms together, and the commands scripts give them.
#pragma once

#include "simsettings.h"

#include <QList>
#include <QObject>

class EngineLine;
class Intercom;

class Simulation : public QObject
{
    Q_OBJECT
public:
    explicit Simulation(const SimSettings &settings, QObject *parent = nullptr);

    bool start(QString *error);
    const QList<Intercom *> &intercoms() const { return m_intercoms; }

    // One command line: "ring N", "ring N from ADDRESS", "hangup N",
    // "digits N CODE" (DTMF in its call), "camera N on|off", "quit".
    // False with a reason for a bad one.
    bool execute(const QString &line, QString *error);

signals:
    void status(const QString &line);
    void quitRequested();

private:
    Intercom *intercom(const QString &number, QString *error) const;
    // A caller Tivok does not know: intercom N's name and number from
    // another address, on an engine of its own for this one call.
    bool ringFrom(Intercom *intercom, const QString &address, QString *error);

    SimSettings m_settings;
    QList<Intercom *> m_intercoms;
};
