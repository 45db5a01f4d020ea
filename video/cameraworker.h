// What the camera facade needs of a stream worker, whichever protocol it
// speaks: a link to set before start(), a stop that cuts any wait short,
// and a detach that releases it from the owner's thread.
#pragma once

#include <QSize>
#include <QString>
#include <QThread>

class CameraWorker : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

    // Prepares the link; call before start().
    virtual void Connect(const QString &URL, const QString &AuthString) = 0;
    // Not stopped yet.
    virtual bool Active() const = 0;
    // Clearing it also cuts short any wait of the worker.
    virtual void setActive(bool active) = 0;
    // No callback runs from now on. Call on the receiver's thread.
    virtual void detach() = 0;
    // The size pictures are shown at: they are made no larger than needed
    // for it. Any thread, any time.
    virtual void setPictureSize(const QSize &size) = 0;
};
