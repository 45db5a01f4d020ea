// Ring-to-picture benchmark: the real program on an X display of its own,
// peer to peer on loopback, with SIPp as two door intercoms ringing in turn
// and a camera server for each door (and an auxiliary camera) in this
// process. For each ring it prints the time from the INVITE leaving SIPp to
// the program asking for the ringing door's camera and to that camera's
// first picture on screen; then it presses a camera button (xdotool) again
// and again and prints the time from the press to the new camera's first
// picture on screen. Median and worst of each. Before the rings it takes
// the CPU time of the idle program and its engine (no camera: the start-up
// camera is refused), and every ten rings the program's resident memory.
//
//   ringbench [--rings N] [--presses N] [--idle SECONDS] [--program FOLDER]
//
// Defaults: 24 rings, 20 presses, 40 s idle (0 skips it), the program of
// this build. SIPp, Xvfb and xdotool must be installed.
//
// The program's side of the clock comes from its camera trace (the
// tivok.camera.trace logging category, switched on here); the peers' side
// from SIPp's log and the camera servers. Every time is wall-clock time in
// microseconds on this machine. A camera is known on screen by the size of
// its pictures, which differs from camera to camera.
#include "support/virtualdisplay.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Deadline = 60000; // ms; generous, the machine is shared

qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool waitFor(const std::function<bool()> &done, int timeoutMs = Deadline)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents,
                                        int(deadline.remainingTime()));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program ends every process running its own engine file when it starts;
// a copy keeps the engines of tests running from the build folder safe.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(QFileInfo(source).canonicalFilePath(), target))
            return false;
    }
    return true;
}

// A loopback address of 127.0.0.0/8 other than the usual ones, on which the
// UDP port is free.
QString freeLoopbackAddress(quint16 udpPort)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint32 host = (127u << 24) | (QRandomGenerator::global()->bounded(1u, 255u) << 16)
            | (QRandomGenerator::global()->bounded(0u, 256u) << 8)
            | QRandomGenerator::global()->bounded(2u, 255u);
        QUdpSocket probe;
        if (probe.bind(QHostAddress(host), udpPort))
            return QHostAddress(host).toString();
    }
    return {};
}

QByteArray solidJpeg(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// CPU time of a process, all its threads (those that have ended too), in
// nanoseconds; the kernel counts it in clock ticks (10 ms).
qint64 cpuNs(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The fields after the command name: state is the third, utime the
    // 14th and stime the 15th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    return ticks * 1000000000 / ::sysconf(_SC_CLK_TCK);
}

// Resident memory of a process in KiB.
qint64 residentKiB(qint64 pid)
{
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    return rss.match(QString::fromLatin1(readFile(QStringLiteral("/proc/%1/status").arg(pid))))
        .captured(1)
        .toLongLong();
}

// The processes a process has started.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        const QList<QByteArray> listed
            = readFile(tasks.next() + QStringLiteral("/children")).simplified().split(' ');
        for (const QByteArray &child : listed) {
            if (!child.isEmpty())
                children.append(child.toLongLong());
        }
    }
    return children;
}

// ---------------------------------------------------------------- cameras

// The MJPEG cameras of the doors, one server per door address. Each path
// serves pictures of its own size, the first one at once, then ten a
// second; every request is noted with its time.
class Cameras : public QObject
{
public:
    struct Request
    {
        QString camera; // address + path
        qint64 at = 0;
    };

    bool listen(const QStringList &addresses, quint16 *port)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            qDeleteAll(m_servers);
            m_servers.clear();
            quint16 chosen = 0;
            bool ok = true;
            for (const QString &address : addresses) {
                auto *server = new QTcpServer(this);
                m_servers.append(server);
                ok = server->listen(QHostAddress(address), chosen);
                if (!ok)
                    break;
                chosen = server->serverPort();
                connect(server, &QTcpServer::newConnection, this, [this, server] {
                    while (QTcpSocket *socket = server->nextPendingConnection())
                        serve(socket);
                });
            }
            if (ok) {
                *port = chosen;
                return true;
            }
        }
        return false;
    }

    void addCamera(const QString &address, const QString &path, QSize size, QRgb colour)
    {
        m_frames.insert({address + path, solidJpeg(size, colour)});
    }

    const std::vector<Request> &requests() const { return m_requests; }
    // Refusing, the cameras ask for a password that nobody has: the program
    // stops the picture and stays idle.
    void setRefusing(bool refusing) { m_refusing = refusing; }

private:
    void serve(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->contains("\r\n\r\n"))
                return socket->readAll(), void();
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const qint64 at = nowUs();
            const QString path = QString::fromLatin1(request->split(' ').value(1));
            const QString camera = socket->localAddress().toString() + path;
            m_requests.push_back({camera, at});
            const auto found = m_frames.find(camera);
            if (m_refusing) {
                socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic "
                              "realm=\"camera\"\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            if (found == m_frames.end()) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            const QByteArray part = "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: "
                + QByteArray::number(found->second.size()) + "\r\n\r\n" + found->second + "\r\n";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; "
                          "boundary=frame\r\nCache-Control: no-cache\r\n\r\n"
                          + part);
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, part] {
                if (socket->bytesToWrite() < 4 * part.size())
                    socket->write(part);
            });
            timer->start(100);
        });
    }

    QList<QTcpServer *> m_servers;
    std::map<QString, QByteArray> m_frames;
    std::vector<Request> m_requests;
    bool m_refusing = false;
};

// ---------------------------------------------------------------- the program

// The program's camera trace, read from its standard error.
class Trace
{
public:
    void take(const QByteArray &bytes)
    {
        m_pending += bytes;
        qsizetype end = -1;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            static const QRegularExpression painted(
                QStringLiteral("picture (\\d+)x(\\d+) painted at (\\d+)"));
            static const QRegularExpression pressed(
                QStringLiteral("camera button (\\d+) pressed at (\\d+)"));
            const QString text = QString::fromLatin1(line);
            if (const auto m = painted.match(text); m.hasMatch()) {
                m_paints.push_back({QSize(m.captured(1).toInt(), m.captured(2).toInt()),
                                    m.captured(3).toLongLong()});
            } else if (const auto b = pressed.match(text); b.hasMatch()) {
                m_presses.push_back(b.captured(2).toLongLong());
            }
        }
    }

    // The first picture of that size painted after the time.
    std::optional<qint64> firstPaint(QSize size, qint64 after) const
    {
        for (const auto &[paintedSize, at] : m_paints) {
            if (at > after && paintedSize == size)
                return at;
        }
        return std::nullopt;
    }
    const std::vector<qint64> &presses() const { return m_presses; }

private:
    QByteArray m_pending;
    std::vector<std::pair<QSize, qint64>> m_paints;
    std::vector<qint64> m_presses;
};

struct Series
{
    const char *name;
    std::vector<double> ms;

    void print() const
    {
        if (ms.empty()) {
            std::printf("  %-40s no figures\n", name);
            return;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        std::printf("  %-40s %3zu times  median %7.1f ms  worst %7.1f ms  best %7.1f ms\n", name, n,
                    median, sorted.back(), sorted.front());
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rings = 24;
    int presses = 20;
    int idleSeconds = 40;
    QString programFolder = QStringLiteral(TIVOK_PROGRAM_DIR);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rings"))
            rings = qMax(2, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--presses"))
            presses = qMax(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--idle"))
            idleSeconds = qMax(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--program"))
            programFolder = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Door 1 rings last, and its auxiliary camera is the one the button shows.
    rings += rings % 2;

    QTemporaryDir home;
    const QString program = home.filePath(QStringLiteral("program"));
    if (!home.isValid() || !copyFolder(programFolder, program)) {
        std::fprintf(stderr, "cannot stage the program from %s\n", qPrintable(programFolder));
        return 1;
    }
    for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"})
        QDir().mkpath(home.path() + QLatin1String(folder));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The program's engine on 5060 of an address of its own; the doors on
    // addresses of their own (peer to peer, a door is known by its address).
    const QString tivok = freeLoopbackAddress(5060);
    const QStringList doors {freeLoopbackAddress(0), freeLoopbackAddress(0)};
    Cameras cameras;
    quint16 cameraPort = 0;
    if (tivok.isEmpty() || doors.contains(QString()) || !cameras.listen(doors, &cameraPort)) {
        std::fprintf(stderr, "no free loopback addresses\n");
        return 1;
    }
    const QString doorVideo = QStringLiteral("/video.mjpg");
    const QString auxVideo = QStringLiteral("/aux1.mjpg");
    // Smaller than the picture, so shown at the size they are sent.
    const QSize doorSizes[] = {QSize(320, 240), QSize(352, 288)};
    const QSize auxSize(400, 300);
    cameras.addCamera(doors[0], doorVideo, doorSizes[0], qRgb(200, 40, 40));
    cameras.addCamera(doors[1], doorVideo, doorSizes[1], qRgb(40, 200, 40));
    cameras.addCamera(doors[0], auxVideo, auxSize, qRgb(40, 40, 200));
    cameras.addCamera(doors[0], QStringLiteral("/aux2.mjpg"), QSize(416, 312), qRgb(200, 200, 40));

    const QByteArray port = QByteArray::number(cameraPort);
    QByteArray ini = "[Application]\nFirstRun=0\nMinimizeOnStart=0\nCurrentLanguageISO=en\n"
                     "[Register]\nSIPserverIP=\nNATcase=0\nDoors=2\n";
    for (int n = 0; n < 2; ++n) {
        const QByteArray number = QByteArray::number(n + 1);
        ini += "[Door " + number + "]\nDoorName=Door " + number
            + "\nDoorPhoneIP=" + doors[n].toLatin1() + "\nDoorPhonePort=" + port
            + "\nDoorPhoneCallNumber=10" + number + "\nReleTone1=1111\n";
        // Door 1 has two auxiliary cameras, as in the demo, so that camera
        // button 3 sits where the end-to-end test finds it.
        if (n == 0) {
            for (int aux = 1; aux <= 2; ++aux) {
                ini += "CameraRele" + QByteArray::number(aux + 2) + "=http://" + doors[0].toLatin1()
                    + ":" + port + "/aux" + QByteArray::number(aux) + ".mjpg\n";
            }
        }
    }
    const QByteArray a = tivok.toLatin1();
    if (!writeFile(home.filePath(QStringLiteral(".config/Tivok/Tivok.ini")), ini)
        || !writeFile(home.filePath(QStringLiteral(".config/Tivok/linphonerc")),
                      "[sip]\nbind_address=" + a
                          + "\nguess_hostname=0\ncontact=\"Tivok\" <sip:tivok@" + a
                          + ">\n[rtp]\nbind_address=" + a + "\n")) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    const QString scenario = home.filePath(QStringLiteral("ring.xml"));
    QFile::copy(QStringLiteral(TIVOK_RINGBENCH_DIR "/ring.xml"), scenario);

    VirtualDisplay display;
    if (!VirtualDisplay::toolsAvailable() || !display.start()) {
        std::fprintf(stderr, "no virtual X display (Xvfb, xdotool)\n");
        return 1;
    }

    QProcess tivokProcess;
    Trace trace;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("tivok.camera.trace.debug=true"));
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    tivokProcess.setProcessEnvironment(environment);
    tivokProcess.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&tivokProcess, &QProcess::readyReadStandardError, &tivokProcess,
                     [&] { trace.take(tivokProcess.readAllStandardError()); });
    const QString logPath = home.filePath(QStringLiteral(".config/Tivok/Tivok.log"));
    cameras.setRefusing(idleSeconds > 0);
    tivokProcess.start(program + QStringLiteral("/tivok"), {});
    if (!waitFor([&] {
            return readFile(logPath).contains("STATUS: SIP initialization successful")
                || tivokProcess.state() == QProcess::NotRunning;
        })
        || tivokProcess.state() != QProcess::Running) {
        std::fprintf(stderr, "the program did not become ready\n");
        return 1;
    }
    if (idleSeconds > 0) {
        // Ready and idle without a camera: the start-up picture of door 1 is
        // refused, which the program takes as the end of it.
        waitFor([&] { return readFile(logPath).contains("Unauthorized access"); }, 20000);
        pause(2000);
        const qint64 tivokPid = tivokProcess.processId();
        const QList<qint64> engines = childrenOf(tivokPid);
        const qint64 tivokBefore = cpuNs(tivokPid);
        qint64 engineBefore = 0;
        for (qint64 engine : engines)
            engineBefore += cpuNs(engine);
        QElapsedTimer idle;
        idle.start();
        pause(idleSeconds * 1000);
        const double wallNs = double(idle.nsecsElapsed());
        qint64 engineAfter = 0;
        for (qint64 engine : engines)
            engineAfter += cpuNs(engine);
        std::printf("Idle for %d s: the program %.3f %% of a core, its engine %.3f %%\n\n",
                    idleSeconds, 100.0 * double(cpuNs(tivokPid) - tivokBefore) / wallNs,
                    100.0 * double(engineAfter - engineBefore) / wallNs);
    }
    cameras.setRefusing(false);
    pause(2000);

    std::printf("Ring to picture: %d rings, two doors in turn, peer to peer on loopback\n", rings);
    Series toRequest {"INVITE to camera request", {}};
    Series toPicture {"INVITE to first picture painted", {}};
    QProcessEnvironment sippEnvironment = QProcessEnvironment::systemEnvironment();
    sippEnvironment.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    const qint64 residentBefore = residentKiB(tivokProcess.processId());
    // SIPp lingers for a while after a call; each ring has a process and a
    // port of its own, and the next ring waits only for the call's end.
    std::vector<std::unique_ptr<QProcess>> sipps;
    for (int ring = 0; ring < rings; ++ring) {
        // Door 2 first, so that door 1, whose auxiliary cameras the
        // buttons show, rings last.
        const int door = ring % 2 == 0 ? 1 : 0;
        const QString log = home.filePath(QStringLiteral("ring%1.log").arg(ring));
        quint16 sippPort = 0;
        {
            QUdpSocket probe;
            if (probe.bind(QHostAddress(doors[door]), 0))
                sippPort = probe.localPort();
        }
        auto &sipp = sipps.emplace_back(std::make_unique<QProcess>());
        sipp->setProcessEnvironment(sippEnvironment);
        sipp->setWorkingDirectory(home.path());
        sipp->setStandardOutputFile(QProcess::nullDevice());
        sipp->start(QStringLiteral("sipp"),
                    {tivok + QStringLiteral(":5060"),
                     QStringLiteral("-sf"),
                     scenario,
                     QStringLiteral("-i"),
                     doors[door],
                     QStringLiteral("-mi"),
                     doors[door],
                     QStringLiteral("-p"),
                     QString::number(sippPort),
                     QStringLiteral("-m"),
                     QStringLiteral("1"),
                     QStringLiteral("-nostdin"),
                     QStringLiteral("-timeout"),
                     QStringLiteral("30s"),
                     QStringLiteral("-key"),
                     QStringLiteral("caller"),
                     QStringLiteral("10%1").arg(door + 1),
                     QStringLiteral("-trace_logs"),
                     QStringLiteral("-log_file"),
                     log});
        static const QRegularExpression sent(QStringLiteral("INVITE sent at ([0-9.]+) ([0-9.]+)"));
        QRegularExpressionMatch m;
        waitFor(
            [&] {
                m = sent.match(QString::fromLatin1(readFile(log)));
                return m.hasMatch() || sipp->state() == QProcess::NotRunning;
            },
            10000);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "ring %d: SIPp did not ring\n", ring + 1);
            continue;
        }
        const qint64 invite
            = qint64(m.captured(1).toDouble()) * 1000000 + qint64(m.captured(2).toDouble());
        waitFor([&] { return trace.firstPaint(doorSizes[door], invite).has_value(); }, 10000);
        const std::optional<qint64> painted = trace.firstPaint(doorSizes[door], invite);
        const QString camera = doors[door] + doorVideo;
        std::optional<qint64> request;
        for (const Cameras::Request &r : cameras.requests()) {
            if (r.camera == camera && r.at > invite) {
                request = r.at;
                break;
            }
        }
        if (request)
            toRequest.ms.push_back((*request - invite) / 1000.0);
        if (painted)
            toPicture.ms.push_back((*painted - invite) / 1000.0);
        std::printf(
            "  ring %2d door %d: camera request %s ms, first picture %s ms\n", ring + 1, door + 1,
            request ? qPrintable(QString::number((*request - invite) / 1000.0, 'f', 1)) : "-",
            painted ? qPrintable(QString::number((*painted - invite) / 1000.0, 'f', 1)) : "-");
        std::fflush(stdout);
        waitFor([&] { return readFile(logPath).count("STATUS: call terminated") > ring; });
        pause(500);
        if ((ring + 1) % 10 == 0) {
            std::printf("  resident memory of the program after %d rings: %lld KiB\n", ring + 1,
                        residentKiB(tivokProcess.processId()));
        }
    }

    std::printf("  resident memory of the program: %lld KiB before the rings, %lld KiB after\n",
                residentBefore, residentKiB(tivokProcess.processId()));

    Series toButtonRequest {"camera button to camera request", {}};
    Series toButtonPicture {"camera button to first picture painted", {}};
    if (presses > 0) {
        const QString window
            = display
                  .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), QStringLiteral("^Tivok$")})
                  .value_or(QString())
                  .section(QLatin1Char('\n'), 0, 0);
        const QString shell
            = display
                  .xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                  .value_or(QString());
        static const QRegularExpression widthKey(QStringLiteral("WIDTH=(\\d+)"));
        const int width = widthKey.match(shell).captured(1).toInt();
        std::printf("\nCamera button 3 (door 1's auxiliary camera, then back): %d presses\n",
                    presses);
        for (int press = 0; press < presses && !window.isEmpty() && width > 0; ++press) {
            const size_t pressesBefore = trace.presses().size();
            // Camera button 3 sits at the right end of the title row. The
            // click runs beside this process's event loop, which serves the
            // cameras meanwhile.
            QProcess click;
            QProcessEnvironment clickEnvironment = QProcessEnvironment::systemEnvironment();
            clickEnvironment.insert(QStringLiteral("DISPLAY"), display.name());
            click.setProcessEnvironment(clickEnvironment);
            click.start(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                         QString::number(width - 84), QStringLiteral("38"), QStringLiteral("click"),
                         QStringLiteral("1")});
            if (!waitFor([&] { return trace.presses().size() > pressesBefore; }, 10000)) {
                std::fprintf(stderr, "press %d did not reach the button\n", press + 1);
                pause(2500);
                continue;
            }
            const qint64 at = trace.presses().back();
            const QSize expected = press % 2 == 0 ? auxSize : doorSizes[0];
            waitFor([&] { return trace.firstPaint(expected, at).has_value(); }, 10000);
            const QString camera = doors[0] + (press % 2 == 0 ? auxVideo : doorVideo);
            std::optional<qint64> request;
            for (const Cameras::Request &r : cameras.requests()) {
                if (r.camera == camera && r.at > at) {
                    request = r.at;
                    break;
                }
            }
            if (request)
                toButtonRequest.ms.push_back((*request - at) / 1000.0);
            if (const auto painted = trace.firstPaint(expected, at)) {
                toButtonPicture.ms.push_back((*painted - at) / 1000.0);
                std::printf("  press %2d: camera request %s ms, first picture %.1f ms\n", press + 1,
                            request ? qPrintable(QString::number((*request - at) / 1000.0, 'f', 1))
                                    : "-",
                            (*painted - at) / 1000.0);
            } else {
                std::printf("  press %2d: no picture\n", press + 1);
            }
            std::fflush(stdout);
            waitFor([&] { return click.state() == QProcess::NotRunning; }, 10000);
            pause(2300); // the buttons ignore clicks for two seconds after one
        }
    }

    std::printf("\nSummary\n");
    toRequest.print();
    toPicture.print();
    toButtonRequest.print();
    toButtonPicture.print();

    for (const auto &sipp : sipps) {
        if (!sipp->waitForFinished(30000))
            sipp->kill();
    }
    tivokProcess.terminate();
    if (!tivokProcess.waitForFinished(20000)) {
        tivokProcess.kill();
        tivokProcess.waitForFinished(5000);
    }
    display.stop();
    return 0;
}
