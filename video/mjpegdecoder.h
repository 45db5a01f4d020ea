// The camera stream client: reads an MJPEG stream on a worker thread and
// hands frames, states and messages to the user-interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class TMJPEGDecoder : public QObject
{
    Q_OBJECT
public:
    explicit TMJPEGDecoder(QObject *parent = nullptr);
    ~TMJPEGDecoder() override;

    void Connect(const QString &URL, const QString &Passw);
    void Disconnect();

signals:
    // The frame is only valid during the signal's delivery (the worker
    // waits until it has been handled).
    void OnFrame(const QByteArray &frame);
    void OnMessage(const QString &text);
    void OnError(const QString &text);
    void OnConnected();
    void OnDisconnected();
    void OnTimeOut();
    void OnNoVideo();
    void OnUnAuthorizedAccess();
    void OnInvalidURL();
};
