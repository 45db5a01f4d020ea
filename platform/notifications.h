// Notices on the desktop: a short message with a picture and buttons that
// the desktop shows even where it will not raise the program's window.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    struct Notice
    {
        QString summary;
        QString body;
        QString imagePath; // a picture file shown with the notice; may be empty
        QList<QPair<QString, QString>> actions; // key, caption
    };

    using QObject::QObject;

    // The desktop's notification service of this session; without one every
    // call does nothing and the program goes on without notices.
    static std::unique_ptr<DesktopNotifications> create();

    // Shows a notice, or replaces the one shown under handle. Returns the
    // handle of the notice (the program's own, valid at once).
    virtual int show(const Notice &notice, int handle = 0) = 0;
    virtual void close(int handle) = 0;

signals:
    void actionInvoked(int handle, const QString &key);
    // The notice went: dismissed, expired or closed by the program.
    void closed(int handle);
    // What the program should log about the service (one line each).
    void message(const QString &text);
};
