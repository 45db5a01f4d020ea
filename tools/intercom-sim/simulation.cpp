/*
 * Owns one Intercom per configured entry, numbered from 1 in settings order, and forwards their
 * status lines. Scripts drive it through execute, which splits a command line into words, resolves
 * the intercom number and dispatches to that intercom. ringFrom adds a short-lived engine line of
 * its own as a child, tagged with the intercom's number so that "hangup N" can find and end it
 * too.
 */
#include "simulation.h"

#include "engineline.h"
#include "intercom.h"

#include <QHostAddress>

Simulation::Simulation(const SimSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // Intercom n sits at index n - 1, which intercom() relies on.
    for (int n = 1; n <= settings.intercoms.size(); ++n) {
        auto *intercom = new Intercom(n, settings.intercoms.at(n - 1), settings, this);
        connect(intercom, &Intercom::status, this, &Simulation::status);
        m_intercoms.append(intercom);
    }
}

bool Simulation::start(QString *error)
{
    for (Intercom *intercom : std::as_const(m_intercoms)) {
        QString reason;
        // Stops at the first failure; intercoms started before it are not stopped here.
        if (!intercom->start(&reason)) {
            *error = intercom->settings().name + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

Intercom *Simulation::intercom(const QString &number, QString *error) const
{
    bool ok = false;
    const int n = number.toInt(&ok);
    // For example, "2" gives the second intercom; "0", "abc" or a number above the count is an
    // error.
    if (!ok || n < 1 || n > m_intercoms.size()) {
        *error = QStringLiteral("no intercom ") + number;
        return nullptr;
    }
    return m_intercoms.at(n - 1);
}

bool Simulation::execute(const QString &line, QString *error)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString &command = words.first();
    // Only the bare word quits; every other command needs an intercom number as its second word.
    if (command == QLatin1String("quit") && words.size() == 1) {
        emit quitRequested();
        return true;
    }
    if (words.size() < 2) {
        *error = QStringLiteral("unknown command: ") + line;
        return false;
    }
    // The number is checked before the command word, so "foo 9" with three intercoms reports "no
    // intercom 9".
    Intercom *target = intercom(words.at(1), error);
    if (!target)
        return false;
    if (command == QLatin1String("ring") && words.size() == 2) {
        target->ring();
        return true;
    }
    if (command == QLatin1String("ring") && words.size() == 4
        && words.at(2) == QLatin1String("from"))
        return ringFrom(target, words.at(3), error);
    if (command == QLatin1String("hangup") && words.size() == 2) {
        target->hangUp();
        // A stranger's call under this intercom's name ends as well.
        for (EngineLine *line : findChildren<EngineLine *>(Qt::FindDirectChildrenOnly)) {
            if (line->property("intercom").toInt() == target->number())
                line->hangUp();
        }
        return true;
    }
    if (command == QLatin1String("digits") && words.size() == 3) {
        if (target->sendDigits(words.at(2)))
            return true;
        *error = QStringLiteral("no call, or not DTMF digits: ") + words.at(2);
        return false;
    }
    if (command == QLatin1String("camera") && words.size() == 3
        && (words.at(2) == QLatin1String("on") || words.at(2) == QLatin1String("off"))) {
        target->setCameraAvailable(words.at(2) == QLatin1String("on"));
        return true;
    }
    *error = QStringLiteral("unknown command: ") + line;
    return false;
}

bool Simulation::ringFrom(Intercom *intercom, const QString &address, QString *error)
{
    // Only loopback: the simulator never speaks to the network.
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol || !host.isLoopback()) {
        *error = QStringLiteral("not a loopback address: ") + address;
        return false;
    }
    const IntercomSettings &settings = intercom->settings();
    auto *line = new EngineLine({.enginePath = m_settings.enginePath,
                                 .name = settings.name,
                                 .user = settings.number,
                                 .address = address,
                                 .sipPort = 5060,
                                 .autoAnswer = true,
                                 .dtmf = m_settings.dtmf},
                                this);
    line->setProperty("intercom", intercom->number());
    const QString id = QStringLiteral("%1 from %2").arg(intercom->number()).arg(address);
    QString reason;
    if (!line->start(&reason)) {
        // A line that fails to start never gets its handlers, so it is deleted at once.
        delete line;
        *error = reason;
        return false;
    }
    const QString target = m_settings.tivokAddress();
    connect(line, &EngineLine::ready, line, [this, line, target] {
        // When a registrar is set, registration is asked for before the call, on each ready
        // signal.
        if (!m_settings.registrar.isEmpty())
            line->registerAt(m_settings.registrar, m_settings.password);
        line->call(target);
    });
    connect(line, &EngineLine::connected, this,
            [this, id] { emit status("call " + id + " connected"); });
    // The stranger's engine goes with its one call, answered or not.
    connect(line, &EngineLine::ended, this, [this, line, id] {
        emit status("call " + id + " ended");
        line->deleteLater();
    });
    connect(line, &EngineLine::problem, this, [this, line, id](const QString &text) {
        emit status("error " + id + " " + text);
        line->deleteLater();
    });
    emit status("call " + id + " calling");
    return true;
}
