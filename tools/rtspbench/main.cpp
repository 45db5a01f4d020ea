// RTSP camera benchmark: GStreamer's RTSP server on loopback serves a moving
// test picture (H.264 or H.265, 30 pictures a second); Tivok's RTSP worker
// reads, decodes and scales it to the 640x480 picture of the main window,
// and ffmpeg reads and decodes the same stream to a null output. The server
// sets the pace, so the figure that counts is CPU time per picture.
//
//   rtspbench [--frames N] [--rounds N] [--ffmpeg PATH]
//
// --frames: pictures per run (default 300); --rounds: alternating rounds,
// the best counts (default 3).
#include "benchtime.h"

#include "video/mjpegdecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr QSize PictureSize(640, 480);

struct Source
{
    const char *codec;
    int width;
    int height;
};

constexpr Source Sources[]
    = {{"h264", 640, 480}, {"h264", 1280, 720}, {"h265", 640, 480}, {"h265", 1280, 720}};

struct Figures
{
    long frames = 0;
    double cpuMs = 0;
    double cpuPerFrame() const { return frames > 0 ? cpuMs / frames : 0; }
    bool better(const Figures &other) const
    {
        return other.frames == 0 || (frames > 0 && cpuPerFrame() < other.cpuPerFrame());
    }
};

// The RTSP server, for as long as the object lives.
class Server
{
public:
    explicit Server(const Source &source)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TIVOK_GI_PYTHON),
                        {QStringLiteral(TIVOK_RTSP_CAMERA), QStringLiteral("--codec"),
                         QString::fromLatin1(source.codec), QStringLiteral("--width"),
                         QString::number(source.width), QStringLiteral("--height"),
                         QString::number(source.height), QStringLiteral("--fps"),
                         QStringLiteral("30"), QStringLiteral("--pattern"), QStringLiteral("smpte"),
                         QStringLiteral("--motion"), QStringLiteral("4")});
        while (m_port == 0 && m_process.waitForReadyRead(20000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
    }
    ~Server()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_port != 0; }
    QString url() const { return QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// Tivok's RTSP path: connection, demultiplexing, decoding, scaling to the
// picture's size and the hand-over to this thread, from the start of the
// connection to the last picture.
Figures tivokPath(const QString &url, long frames)
{
    Figures figures;
    TMJPEGDecoder client;
    client.setPictureSize(PictureSize);
    QEventLoop loop;
    QObject::connect(&client, &TMJPEGDecoder::OnPicture, &loop, [&](const QImage &picture) {
        if (!picture.isNull() && ++figures.frames >= frames)
            loop.quit();
    });
    QTimer::singleShot(frames * 100 + 20000, &loop, &QEventLoop::quit);
    const double before = selfCpuMs();
    client.Connect(url, QString());
    loop.exec();
    figures.cpuMs = selfCpuMs() - before;
    client.Disconnect();
    return figures;
}

// ffmpeg reads the same stream over RTSP (TCP), decodes every picture and
// drops it.
Figures ffmpegPath(const QString &ffmpeg, const QString &url, long frames)
{
    Figures figures;
    const std::optional<double> cpuMs
        = childCpuMs({ffmpeg.toLocal8Bit(), "-nostdin", "-hide_banner", "-loglevel", "fatal",
                      "-rtsp_transport", "tcp", "-i", url.toLatin1(), "-frames:v",
                      QByteArray::number(qlonglong(frames)), "-f", "null", "-"});
    if (!cpuMs)
        return figures; // no ffmpeg: no figures
    figures.frames = frames;
    figures.cpuMs = *cpuMs;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    long frames = 300;
    int rounds = 3;
    QString ffmpeg = QStringLiteral("ffmpeg");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--ffmpeg"))
            ffmpeg = QString::fromLocal8Bit(argv[i + 1]);
    }

    std::printf("RTSP over TCP, %ld pictures a run, best of %d rounds; Tivok scales to %dx%d\n",
                frames, rounds, PictureSize.width(), PictureSize.height());
    for (const Source &source : Sources) {
        Server server(source);
        if (!server.ready()) {
            std::printf("%s %dx%d: the RTSP server did not start\n", source.codec, source.width,
                        source.height);
            continue;
        }
        Figures tivok;
        Figures viaFfmpeg;
        for (int round = 0; round < rounds; ++round) {
            if (const Figures f = tivokPath(server.url(), frames); f.better(tivok))
                tivok = f;
            if (const Figures f = ffmpegPath(ffmpeg, server.url(), frames); f.better(viaFfmpeg))
                viaFfmpeg = f;
        }
        std::printf("%s %dx%d: Tivok %.2f ms CPU/picture (%ld pictures)", source.codec,
                    source.width, source.height, tivok.cpuPerFrame(), tivok.frames);
        if (viaFfmpeg.frames > 0)
            std::printf(", ffmpeg %.2f ms, ratio %.2f", viaFfmpeg.cpuPerFrame(),
                        tivok.cpuPerFrame() / viaFfmpeg.cpuPerFrame());
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
