// The camera stream client: reads an MJPEG stream on a worker thread and
// hands frames, states and messages to the user-interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class TMJPEGDecoderThread;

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
    // A worker exists (running or ending).
    bool hasWorker() const { return bool(Thread); }
    // A new link waits for the old worker to end.
    bool isConnecting() const { return Connecting; }
    // A stream was asked for and has not been stopped or ended since.
    bool isStreaming() const;

signals:
    // One frame at a time: the worker reads the next meanwhile and hands it
    // over once this one has been handled. The worker's end and a frame
    // time-out deliver an empty frame.
    void OnFrame(const QByteArray &frame);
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
    void ThreadFrame(const QByteArray &frame);
    void ThreadState(int state);
    void ThreadMessage(bool error, const QString &text);

    bool FConnected = false;
    QString FURL;
    QString FAuthString;
    std::unique_ptr<TMJPEGDecoderThread> Thread;
    quint64 m_threadNumber = 0;
    // A link waits for the old worker's end, which starts it.
    bool Connecting = false;
};
