// The signals that ask a program to end (SIGTERM from a desktop session's
// logout or a service manager, SIGINT from a terminal's Ctrl+C, SIGHUP when
// its terminal goes) turned into a Qt signal on the thread of this object,
// so the program can close the way it always does: unregister, save its
// settings, end its engine.
//
// A signal handler may do next to nothing safely: it writes the signal's
// number into a pipe of ours, whose reading end a socket notifier watches.
// A second signal while the first is being handled ends the program at once
// the default way: a close that hangs must not make it unkillable.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // One object per program; the handlers are installed here and the
    // default ones restored at destruction.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made: the signals keep their defaults.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
