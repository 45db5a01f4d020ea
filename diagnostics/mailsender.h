// Runs one support mail at a time on a worker thread of its own, so the
// user-interface thread (and with it the main window's timers, the ringing
// and answering of calls) goes on while the SMTP session lasts.
#pragma once

#include "supportmail.h"

#include <QObject>

#include <atomic>

class QThread;

class MailSender : public QObject
{
    Q_OBJECT
public:
    explicit MailSender(QObject *parent = nullptr);
    // Ends a session under way and waits for its thread.
    ~MailSender() override;

    // Starts sending; false (and nothing happens) while a send is under way.
    bool send(const SupportMail::Account &account, const SupportMail::Message &message);
    bool isBusy() const { return m_thread != nullptr; }

signals:
    // On this object's thread, once per send that started.
    void finished(bool sent, const QString &error);

private:
    void threadEnded();

    QThread *m_thread = nullptr;
    std::atomic_bool m_stop {false};
    // Written by the worker, read after its thread has ended.
    SupportMail::Result m_result;
};
