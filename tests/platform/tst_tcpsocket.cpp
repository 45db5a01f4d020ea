// The platform's blocking TCP socket against cameras on loopback: a request
// out, an answer in, the failures it tells apart, and a stop from another
// thread that ends every kind of wait at once.
#include "platform/tcpsocket.h"
#include "support/cameraserver.h"

#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using Status = TcpSocket::Status;

namespace {

constexpr int Long = 20000; // ms; generous for a loaded machine
// A wait that only a stop can end before the test's own time-out.
constexpr int Endless = 10 * 60 * 1000; // ms

const QByteArray Request = "GET /video.mjpg HTTP/1.1\r\n\r\n";

// Runs a blocking call on a thread of its own.
class Blocked
{
public:
    explicit Blocked(std::function<Status()> call)
        : m_thread(QThread::create([this, call = std::move(call)] { m_status = call(); }))
    {
        m_thread->start();
    }
    ~Blocked() { m_thread->wait(); }
    bool finished(int timeoutMs) { return m_thread->wait(QDeadlineTimer(timeoutMs)); }
    Status status() const { return m_status; }

private:
    Status m_status = Status::Ok;
    std::unique_ptr<QThread> m_thread;
};

QByteArray receiveAll(TcpSocket &socket, qsizetype size, Status &status)
{
    QByteArray data(size, '\0');
    qsizetype done = 0;
    status = Status::Ok;
    while (done < size && status == Status::Ok) {
        qsizetype got = 0;
        status = socket.receive(data.data() + done, size - done, Long, got);
        done += got;
    }
    data.resize(done);
    return data;
}

} // namespace

Q_DECLARE_METATYPE(Status)

class TestTcpSocket : public QObject
{
    Q_OBJECT
private slots:
    void exchange();
    void failures();
    void stopEndsTheWait_data();
    void stopEndsTheWait();
};

void TestTcpSocket::exchange()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    const QByteArray answer = CameraServer::responseHeader() + CameraServer::jpeg(200000);
    camera.setScript({CameraServer::Step {0, answer, true}});
    TcpSocket socket;
    // The server answers from this thread's event loop: the socket works on
    // a thread of its own.
    Status sent = Status::Closed;
    Status received = Status::Closed;
    QByteArray data;
    Blocked client([&] {
        if (socket.connectTo(QStringLiteral("127.0.0.1"), camera.port(), Long) != Status::Ok)
            return Status::Closed;
        sent = socket.send(Request.constData(), Request.size(), Long);
        data = receiveAll(socket, answer.size(), received);
        qsizetype got = 0;
        char more = 0;
        return socket.receive(&more, 1, Long, got);
    });
    QTRY_VERIFY_WITH_TIMEOUT(client.finished(0), Long);
    QCOMPARE(sent, Status::Ok);
    QCOMPARE(received, Status::Ok);
    QCOMPARE(data, answer);
    QCOMPARE(camera.requests(), QList<QByteArray> {Request});
    // The camera closed after its answer.
    QCOMPARE(client.status(), Status::Closed);
    QVERIFY(socket.isOpen());
    socket.close();
    QVERIFY(!socket.isOpen());
}

void TestTcpSocket::failures()
{
    TcpSocket socket;
    qsizetype got = 0;
    char byte = 0;
    QCOMPARE(socket.send("x", 1, Long), Status::Closed); // never connected
    QCOMPARE(socket.receive(&byte, 1, Long, got), Status::Closed);
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), 9, Long), Status::Closed);
    QVERIFY(!socket.isOpen());

    // An address that never accepts: the connect times out.
    {
        StalledListener stalled;
        QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), stalled.port(), 300),
                 Status::TimedOut);
        QVERIFY(!socket.isOpen());
    }

    // A silent camera: the read times out and the connection stays usable.
    CameraServer camera;
    QVERIFY(camera.listen());
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), camera.port(), Long), Status::Ok);
    QCOMPARE(socket.receive(&byte, 1, 50, got), Status::TimedOut);
    QCOMPARE(got, 0);
    QVERIFY(socket.isOpen());
    QCOMPARE(socket.pause(10), Status::TimedOut);
    QVERIFY(!socket.stopped());
}

void TestTcpSocket::stopEndsTheWait_data()
{
    QTest::addColumn<QString>("wait");
    QTest::newRow("connect") << "connect";
    QTest::newRow("receive") << "receive";
    QTest::newRow("pause") << "pause";
}

void TestTcpSocket::stopEndsTheWait()
{
    QFETCH(QString, wait);
    CameraServer camera; // answers nothing: no script
    QVERIFY(camera.listen());
    StalledListener stalled;
    TcpSocket socket;
    if (wait == QLatin1String("receive"))
        QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), camera.port(), Long), Status::Ok);

    Blocked blocked([&] {
        if (wait == QLatin1String("connect"))
            return socket.connectTo(QStringLiteral("127.0.0.1"), stalled.port(), Endless);
        if (wait == QLatin1String("pause"))
            return socket.pause(Endless);
        qsizetype got = 0;
        char byte = 0;
        return socket.receive(&byte, 1, Endless, got);
    });
    // Whether the stop comes before the wait begins or during it, the wait
    // ends with Stopped long before its own time-out.
    QTest::qWait(100);
    socket.stop();
    QVERIFY(blocked.finished(Long));
    QCOMPARE(blocked.status(), Status::Stopped);
    QVERIFY(socket.stopped());
    // And stays stopped.
    QCOMPARE(socket.pause(Endless), Status::Stopped);
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), camera.port(), Long), Status::Stopped);
}

QTEST_GUILESS_MAIN(TestTcpSocket)
#include "tst_tcpsocket.moc"
