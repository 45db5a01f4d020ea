// The cameras of the tests, on loopback. CameraServer is a scripted camera:
// it waits for a request, then plays its script on that connection (bytes
// after pauses, optionally a close), and can go on sending the same part for
// ever. StalledListener is a camera address where a connection attempt
// hangs until its time-out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>

class CameraServer : public QObject
{
    Q_OBJECT
public:
    struct Step
    {
        int delayMs = 0;
        QByteArray bytes;
        bool close = false; // close the connection after the bytes
    };

    explicit CameraServer(QObject *parent = nullptr);
    ~CameraServer() override;

    bool listen();
    quint16 port() const;
    QString url(const QString &path = QStringLiteral("/video.mjpg")) const;

    // Played on every connection once its request header has arrived.
    void setScript(const QList<Step> &script) { m_script = script; }
    // After the script, this part is sent every intervalMs until closed.
    void setRepeatingPart(const QByteArray &part, int intervalMs);
    // As above, cycling through several parts.
    void setRepeatingParts(const QList<QByteArray> &parts, int intervalMs);

    QList<QByteArray> requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    int openConnections() const;
    // Parts sent by the repeating timer so far.
    int partsSent() const { return m_partsSent; }

    // The usual pieces of a camera's answer.
    static QByteArray responseHeader(const QByteArray &contentType
                                     = "multipart/x-mixed-replace; boundary=myboundary",
                                     const QByteArray &status = "HTTP/1.1 200 OK");
    static QByteArray part(const QByteArray &body);
    static QByteArray jpeg(int size); // a body of size bytes starting with FF D8

private:
    struct Client;
    void accept();
    void readRequest(Client *client);
    void playStep(Client *client);

    QTcpServer m_server;
    QList<Step> m_script;
    QList<QByteArray> m_repeatingParts;
    int m_nextPart = 0;
    int m_interval = 0;
    QList<QByteArray> m_requests;
    QList<Client *> m_clients;
    int m_connections = 0;
    int m_partsSent = 0;
};

// A listening socket whose queue is full and that never accepts, so that a
// new connection attempt hangs until its time-out.
class StalledListener
{
public:
    StalledListener();
    ~StalledListener();
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    std::array<QTcpSocket, 4> m_fillers;
};
