#include "mailsender.h"

#include <QThread>

MailSender::MailSender(QObject *parent)
    : QObject(parent)
{ }

MailSender::~MailSender()
{
    if (m_thread) {
        m_stop = true;
        m_thread->wait();
    }
}

bool MailSender::send(const SupportMail::Account &account, const SupportMail::Message &message)
{
    if (m_thread)
        return false;
    m_stop = false;
    m_thread = QThread::create(
        [this, account, message] { m_result = SupportMail::send(account, message, m_stop); });
    m_thread->setParent(this);
    m_thread->setObjectName(QStringLiteral("MailSender"));
    // Queued to this object's thread: the result is read after the worker
    // has written it, and the slot never runs once this object is gone.
    connect(m_thread, &QThread::finished, this, &MailSender::threadEnded);
    m_thread->start();
    return true;
}

void MailSender::threadEnded()
{
    m_thread->deleteLater();
    m_thread = nullptr;
    const SupportMail::Result result = m_result;
    emit finished(result.sent, result.error);
}
