// Camera path benchmark: streams JPEG frames from a local MJPEG server
// through the stream client and the display path (check, decode, draw into
// the picture) and compares, in the same run, with ffmpeg reading
// and decoding the same stream and with the bare decode of the same frames.
//
//   mjpegbench [--frames N] [--rounds N] [--soak N] [--ffmpeg PATH]
//
// --frames: frames per size and round for the comparison (default 2000 at
// 640x480, a third of it for the bigger sizes); --rounds: interleaved
// rounds, the best counts (default 3); --soak: frames of the 640x480 memory
// run through the client (default 100000, 0 skips it).
#include "benchtime.h"

#include "video/framecheck.h"
#include "video/jpegdecoder.h"
#include "video/mjpegdecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Size
{
    int width;
    int height;
};

constexpr Size Sizes[] = {{640, 480}, {1280, 960}, {1920, 1080}};
// The picture in the main window at its default size.
constexpr QSize PictureSize(640, 480);

// A camera-like picture: gradients, edges and noise, JPEG quality 80.
QByteArray makeFrame(Size size, int seed)
{
    QImage image(size.width, size.height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width; ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x * 255 / size.width + noise) & 255,
                           (y * 255 / size.height + noise) & 255, (x + y + seed * 9) & 255);
        }
    }
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        painter.fillRect(int(random.bounded(size.width)), int(random.bounded(size.height)),
                         size.width / 10, size.height / 12,
                         QColor::fromRgb(random.generate() | 0xff000000));
    }
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Tivok camera"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// ---------------------------------------------------------------- server

// Serves one connection at a time: "GET /<size index>/<frames>" streams
// that many parts of that size, cycling through the prepared frames.
[[noreturn]] void serve(int listener, const std::vector<std::vector<QByteArray>> &frames)
{
    std::signal(SIGPIPE, SIG_IGN);
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        QByteArray request;
        char chunk[2048];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            request.append(chunk, got);
        }
        int index = 0;
        long count = 0;
        std::sscanf(request.constData(), "GET /%d/%ld", &index, &count);
        index = qBound(0, index, int(frames.size()) - 1);
        const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; "
                                  "boundary=myboundary\r\nCache-Control: no-cache\r\n\r\n";
        bool ok = ::send(client, header.constData(), size_t(header.size()), 0) > 0;
        const std::vector<QByteArray> &set = frames[size_t(index)];
        std::vector<QByteArray> parts;
        for (const QByteArray &body : set) {
            parts.push_back("--myboundary\r\nContent-Type: image/jpeg\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\n\r\n" + body + "\r\n");
        }
        for (long i = 0; ok && i < count; ++i) {
            const QByteArray &part = parts[size_t(i) % parts.size()];
            qsizetype done = 0;
            while (ok && done < part.size()) {
                const ssize_t sent
                    = ::send(client, part.constData() + done, size_t(part.size() - done), 0);
                ok = sent > 0;
                done += qMax<ssize_t>(sent, 0);
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}

// ---------------------------------------------------------------- figures

struct Figures
{
    long frames = 0;
    double seconds = 0;
    double cpuMs = 0;
    double fps() const { return seconds > 0 ? frames / seconds : 0; }
    double cpuPerFrame() const { return frames > 0 ? cpuMs / frames : 0; }
};

long residentKiB()
{
    FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long pages = 0;
    long resident = 0;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(file);
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

QString streamUrl(quint16 port, int sizeIndex, long frames)
{
    return QStringLiteral("http://127.0.0.1:%1/%2/%3").arg(port).arg(sizeIndex).arg(frames);
}

// The client and the display path of the main window: the window's own frame
// check and decoder, and the same stretched drawing as the camera picture.
// Reduced: the picture at the main window's default size, the frames decoded
// no larger than it. Else a picture as large as the frame, which is decoded
// at full size (a large window, or a frame no larger than the picture).
Figures clientPath(quint16 port, int sizeIndex, long frames, bool reduced,
                   std::vector<long> *residentTrace = nullptr)
{
    TMJPEGDecoder client;
    client.setPictureSize(reduced ? PictureSize : QSize());
    const Size frameSize = Sizes[sizeIndex];
    QImage canvas(reduced ? PictureSize : QSize(frameSize.width, frameSize.height),
                  QImage::Format_RGB32);
    QEventLoop loop;
    Figures figures;
    long bad = 0;
    QObject::connect(&client, &TMJPEGDecoder::OnFrame, &loop,
                     [&](const QByteArray &, const CheckedFrame &checked) {
                         if (checked.verdict == FrameVerdict::Ignored)
                             return;
                         if (checked.verdict != FrameVerdict::Picture) {
                             ++bad;
                             return;
                         }
                         QPainter painter(&canvas);
                         painter.setRenderHint(QPainter::SmoothPixmapTransform);
                         painter.drawImage(canvas.rect(), checked.picture);
                         painter.end();
                         ++figures.frames;
                         if (residentTrace && figures.frames % 10000 == 0)
                             residentTrace->push_back(residentKiB());
                         if (figures.frames == frames) {
                             client.Disconnect();
                             loop.quit();
                         }
                     });
    QObject::connect(&client, &TMJPEGDecoder::OnError, &loop, [&](const QString &text) {
        std::fprintf(stderr, "client error: %s\n", qPrintable(text));
        loop.quit();
    });
    const double cpuBefore = selfCpuMs();
    QElapsedTimer timer;
    timer.start();
    client.Connect(streamUrl(port, sizeIndex, frames), QString());
    loop.exec();
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.cpuMs = selfCpuMs() - cpuBefore;
    if (bad > 0)
        std::fprintf(stderr, "%ld frames could not be shown\n", bad);
    return figures;
}

// ffmpeg reads the same stream over HTTP, decodes every frame and drops it.
Figures ffmpegPath(const QString &ffmpeg, quint16 port, int sizeIndex, long frames)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    const std::optional<double> cpuMs = childCpuMs(
        {ffmpeg.toLocal8Bit(), "-nostdin", "-hide_banner", "-loglevel", "fatal", "-f", "mpjpeg",
         "-i", streamUrl(port, sizeIndex, frames).toLatin1(), "-f", "null", "-"});
    if (!cpuMs)
        return figures; // no ffmpeg: no figures
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.frames = frames;
    figures.cpuMs = *cpuMs;
    return figures;
}

// The ceiling: the JPEG library decoding the frames in memory, full size.
Figures bareDecode(const std::vector<QByteArray> &set, long frames)
{
    JpegDecoder decoder;
    Figures figures;
    const double cpuBefore = selfCpuMs();
    QElapsedTimer timer;
    timer.start();
    for (long i = 0; i < frames; ++i) {
        if (!decoder.decode(set[size_t(i) % set.size()]).isNull())
            ++figures.frames;
    }
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.cpuMs = selfCpuMs() - cpuBefore;
    return figures;
}

void print(const char *what, const Figures &f)
{
    std::printf("  %-44s %8ld frames %9.1f fps %8.2f ms CPU/frame\n", what, f.frames, f.fps(),
                f.cpuPerFrame());
}

} // namespace

int main(int argc, char *argv[])
{
    long comparisonFrames = 2000;
    long soakFrames = 100000;
    int rounds = 3;
    QString ffmpeg = QStringLiteral("ffmpeg");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            comparisonFrames = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--soak"))
            soakFrames = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = qMax(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--ffmpeg"))
            ffmpeg = QString::fromLocal8Bit(argv[i + 1]);
    }

    // The frames first, then the server in a process of its own, so that
    // its work is not counted as the client's.
    std::vector<std::vector<QByteArray>> frames;
    {
        int argcImages = 1;
        QGuiApplication images(argcImages, argv);
        for (const Size &size : Sizes) {
            std::vector<QByteArray> set;
            for (int seed = 0; seed < 8; ++seed)
                set.push_back(makeFrame(size, seed));
            frames.push_back(std::move(set));
        }
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 4) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    const quint16 port = ntohs(address.sin_port);
    const pid_t server = ::fork();
    if (server == 0)
        serve(listener, frames);
    ::close(listener);

    QGuiApplication app(argc, argv);
    std::printf("MJPEG camera path, picture %dx%d, frames per size: %ld (bigger sizes %ld)\n",
                PictureSize.width(), PictureSize.height(), comparisonFrames,
                qMax(1L, comparisonFrames / 3));
    // Other work on the machine only ever slows a run down: every mode runs
    // in several interleaved rounds and the best round counts.
    auto best = [](Figures &kept, const Figures &round) {
        if (round.frames > 0 && (kept.frames == 0 || round.fps() > kept.fps()))
            kept = round;
    };
    for (int index = 0; index < int(std::size(Sizes)); ++index) {
        const Size size = Sizes[index];
        const long count = index == 0 ? comparisonFrames : qMax(1L, comparisonFrames / 3);
        qint64 bytes = 0;
        for (const QByteArray &frame : frames[size_t(index)])
            bytes += frame.size();
        std::printf("\n%dx%d, JPEG about %lld KiB a frame, best of %d rounds\n", size.width,
                    size.height, bytes / qint64(frames[size_t(index)].size()) / 1024, rounds);
        Figures full;
        Figures reduced;
        Figures viaFfmpeg;
        Figures ceiling;
        for (int round = 0; round < rounds; ++round) {
            best(full, clientPath(port, index, count, false));
            best(reduced, clientPath(port, index, count, true));
            best(viaFfmpeg, ffmpegPath(ffmpeg, port, index, count));
            best(ceiling, bareDecode(frames[size_t(index)], count));
        }
        print("client + display, decode at picture size", reduced);
        print("client + display, full-size decode and picture", full);
        if (viaFfmpeg.frames > 0)
            print("ffmpeg -f mpjpeg -i <stream> -f null -", viaFfmpeg);
        else
            std::printf("  ffmpeg: not available\n");
        print("bare decode (ceiling, full size)", ceiling);
        std::printf("  program's path (picture size): %.0f%% of the ceiling's fps",
                    100.0 * reduced.fps() / ceiling.fps());
        if (viaFfmpeg.frames > 0)
            std::printf(", %.2fx ffmpeg's fps", reduced.fps() / viaFfmpeg.fps());
        std::printf("\n  full-size decode path:          %.0f%% of the ceiling's fps",
                    100.0 * full.fps() / ceiling.fps());
        if (viaFfmpeg.frames > 0)
            std::printf(", %.2fx ffmpeg's fps", full.fps() / viaFfmpeg.fps());
        std::printf("\n");
        std::fflush(stdout);
    }

    if (soakFrames > 0) {
        std::vector<long> trace;
        const long before = residentKiB();
        const Figures soak = clientPath(port, 0, soakFrames, true, &trace);
        std::printf("\nMemory over %ld frames of 640x480 through the client and display path\n",
                    soak.frames);
        print("client + display", soak);
        std::printf("  resident KiB before %ld, every 10000 frames:", before);
        for (long kib : trace)
            std::printf(" %ld", kib);
        std::printf("\n");
    }

    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}
