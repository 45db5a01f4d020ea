// The cameras of one simulated intercom on its own address: the door
// camera at /video.mjpg and auxiliary cameras at /aux1.mjpg, /aux2.mjpg, ...
// Each connection gets a live stream of the pictures the owner paints.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>

class QTcpSocket;

class MjpegCamera : public QObject
{
    Q_OBJECT
public:
    // Paints view 0 (the door camera) or n (auxiliary camera n) as JPEG.
    using FrameSource = std::function<QByteArray(int view)>;

    struct Settings
    {
        QHostAddress address;
        quint16 port = 8080; // 0: any free port
        int auxiliaryCameras = 0;
        QByteArray user; // Basic credentials asked for when set
        QByteArray password;
    };

    MjpegCamera(const Settings &settings, FrameSource source, QObject *parent = nullptr);

    bool listen(QString *error);
    quint16 port() const { return m_server.serverPort(); }
    // A camera that is switched off answers every request with 503.
    void setAvailable(bool available) { m_available = available; }
    bool isAvailable() const { return m_available; }
    int viewers() const { return int(m_streams.size()); }

    static constexpr int FrameIntervalMs = 100; // about 10 pictures a second

private:
    struct Stream
    {
        QTcpSocket *socket;
        int view;
    };

    void accept();
    void answer(QTcpSocket *socket);
    int viewOf(const QByteArray &path) const;
    void sendFrames();

    Settings m_settings;
    FrameSource m_source;
    // Declared before the server: the server deletes its sockets when it
    // goes, and each socket's end removes it from this list.
    QList<Stream> m_streams;
    QTcpServer m_server;
    QTimer m_clock;
    bool m_available = true;
};
