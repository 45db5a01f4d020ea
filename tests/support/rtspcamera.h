// GStreamer's RTSP server on loopback, run by tests/support/rtspcamera.py
// with the system's Python. The test's CMake file defines TIVOK_GI_PYTHON
// and TIVOK_RTSP_CAMERA.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Construction starts the script; call waitForPort before url, which otherwise carries port 0.
class RtspCamera
{
public:
    explicit RtspCamera(const QStringList &arguments)
    {
        // The script's errors go straight to the test's stderr, keeping stdout free for the PORT
        // line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TIVOK_GI_PYTHON),
                        QStringList {QStringLiteral(TIVOK_RTSP_CAMERA)} + arguments);
    }
    ~RtspCamera()
    {
        // Closing its input comes first; the process gets 5 s to end before it is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Reads whole lines until one starts with "PORT ", so "PORT 8554" gives 8554; gives up after
    // 30 s or when the process ends, returning false.
    bool waitForPort()
    {
        QElapsedTimer timer;
        timer.start();
        while (m_port == 0 && timer.elapsed() < 30000
               && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("PORT "))
                    m_port = line.mid(5).toInt();
            }
        }
        return m_port != 0;
    }
    // Writes a line to the script's input without waiting.
    void stopSending() { m_process.write("stop\n"); }
    QString url(const QString &path = QStringLiteral("/stream")) const
    {
        return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

private:
    QProcess m_process;
    int m_port = 0;
};
