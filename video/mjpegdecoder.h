// The camera stream client: reads a camera's stream on a worker thread and
// hands frames, states and messages to the user-interface thread. An
// "rtsp://" link is read by the RTSP worker, which hands over decoded
// pictures (OnPicture) instead of JPEG frames (OnFrame).
#pragma once

#include "framecheck.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class CameraWorker;

class TMJPEGDecoder : public QObject
{
    Q_OBJECT
public:
    explicit TMJPEGDecoder(QObject *parent = nullptr);
    // Stops a running worker; no event reaches the client after this.
    ~TMJPEGDecoder() override;

    // Starts the stream of the link; a running one is stopped first and the
    // new one starts the moment it has ended. Returns at once.
    void Connect(const QString &URL, const QString &Passw);
    // Stops the stream and cancels a pending start. Returns at once.
    void Disconnect();

    bool Connected() const { return FConnected; }
    // The size pictures are shown at; decoded pictures come no larger (an
    // MJPEG frame's picture no smaller either). From the next picture on.
    void setPictureSize(const QSize &size);
    // A worker exists (running or ending).
    bool hasWorker() const { return bool(Thread); }
    // A new link waits for the old worker to end.
    bool isConnecting() const { return Connecting; }
    // A stream was asked for and has not been stopped or ended since.
    bool isStreaming() const;

signals:
    // A frame of an MJPEG stream with its check and picture, decoded at
    // the picture size on a decoding thread. Frames come one at a time and
    // in the stream's order; the worker reads on meanwhile. The worker's end
    // and a frame time-out deliver an empty frame.
    void OnFrame(const QByteArray &frame, const CheckedFrame &checked);
    // A decoded picture of an RTSP stream; null at the worker's end and at
    // a frame time-out.
    void OnPicture(const QImage &picture);
    void OnMessage(const QString &text);
    void OnError(const QString &text);
    void OnConnected();
    void OnDisconnected();
    void OnTimeOut();
    void OnNoVideo();
    void OnUnAuthorizedAccess();
    void OnInvalidURL();

private:
    void StartThread();
    void ThreadTerminated(quint64 worker);
    void ThreadFrame(const QByteArray &frame, const CheckedFrame &checked);
    void ThreadState(int state);
    void ThreadMessage(bool error, const QString &text);

    bool FConnected = false;
    QString FURL;
    QString FAuthString;
    std::unique_ptr<CameraWorker> Thread;
    QSize m_pictureSize;
    quint64 m_threadNumber = 0;
    // A link waits for the old worker's end, which starts it.
    bool Connecting = false;
};
