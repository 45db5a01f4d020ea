#include "mjpegdecoderthread.h"

#include "framedecoding.h"
#include "model/global.h"
#include "urlsplit.h"

#include <map>

#include <new>

using Result = CameraConnection::Result;

// The blocking hand-over to the receiver's thread. It works like a blocking
// queued call, with one difference that matters: the owner can release a
// worker that waits here (detach), so an owner that stops and joins the
// worker from the receiver's thread can never deadlock against it.
//
// Every hand-over takes a ticket; calls reach the receiver in ticket order
// even when they are ready in another order (frames decoded side by side).
struct TMJPEGDecoderThread::HandOver : std::enable_shared_from_this<HandOver>
{
    std::mutex mutex;
    std::condition_variable handled;
    QObject *receiver = nullptr;
    quint64 posted = 0; // tickets given out
    quint64 passed = 0; // tickets passed on to the receiver
    quint64 done = 0; // tickets the receiver has handled
    // Calls ready before an earlier ticket's, by ticket.
    std::map<quint64, std::function<void()>> ready;
    bool detached = false;

    // Waits until fewer than underWay hand-overs are given out and not yet
    // handled; 0 once detached.
    quint64 take(quint64 underWay)
    {
        std::unique_lock lock(mutex);
        handled.wait(lock, [&] { return detached || posted - done < underWay; });
        return detached ? 0 : ++posted;
    }

    // Any thread: the call of that ticket is ready.
    void pass(quint64 ticket, std::function<void()> call)
    {
        std::lock_guard lock(mutex);
        if (detached)
            return;
        ready.emplace(ticket, std::move(call));
        for (auto next = ready.find(passed + 1); next != ready.end();
             next = ready.find(passed + 1)) {
            post(next->first, std::move(next->second));
            ready.erase(next);
            ++passed;
        }
    }

    bool isDetached()
    {
        std::lock_guard lock(mutex);
        return detached;
    }

private:
    // Under the mutex, so that posts keep the ticket order.
    void post(quint64 ticket, std::function<void()> call)
    {
        // A posted call owns what it uses, and the worker waits for it
        // before it ends (waitForHandOvers).
        QMetaObject::invokeMethod(
            receiver,
            [self = shared_from_this(), call = std::move(call), ticket] {
                if (!self->isDetached())
                    call();
                std::lock_guard lock(self->mutex);
                self->done = ticket;
                self->handled.notify_all();
            },
            Qt::QueuedConnection);
    }
};

TMJPEGDecoderThread::TMJPEGDecoderThread(QObject *receiver, TStreamProc FrameProcedure,
                                         TStateProc StateProcedure, TMessageProc MessageProcedure)
    : FrameProc(std::move(FrameProcedure))
    , MessageProc(std::move(MessageProcedure))
    , StateProc(std::move(StateProcedure))
    , m_receiver(receiver)
    , m_handOver(std::make_shared<HandOver>())
{
    m_handOver->receiver = receiver;
    FHeaders.reserve(MaxHeaderLines);
    // A stop request given before the body runs must be honoured.
    FActive = true;
}

TMJPEGDecoderThread::~TMJPEGDecoderThread()
{
    detach();
    setActive(false);
    wait();
}

void TMJPEGDecoderThread::setActive(bool active)
{
    FActive = active;
    if (!active)
        FClient.interrupt();
}

void TMJPEGDecoderThread::detach()
{
    std::lock_guard lock(m_handOver->mutex);
    m_handOver->detached = true;
    m_handOver->handled.notify_all();
}

void TMJPEGDecoderThread::waitForHandOvers()
{
    std::unique_lock lock(m_handOver->mutex);
    m_handOver->handled.wait(
        lock, [this] { return m_handOver->detached || m_handOver->done >= m_handOver->posted; });
}

void TMJPEGDecoderThread::runOnReceiver(const std::function<void()> &call)
{
    QObject *receiver = m_receiver.data();
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread()) {
        if (!m_handOver->isDetached())
            call();
        return;
    }
    // Everything handed over before, frames too, is handled first.
    const quint64 ticket = m_handOver->take(1);
    if (ticket == 0)
        return;
    // The call may capture data of this thread by reference: it is made
    // while this thread still waits, which the detached test guarantees.
    m_handOver->pass(ticket, call);
    std::unique_lock lock(m_handOver->mutex);
    m_handOver->handled.wait(lock,
                             [&] { return m_handOver->detached || m_handOver->done >= ticket; });
}

void TMJPEGDecoderThread::setPictureSize(const QSize &size)
{
    m_pictureSize = size;
}

void TMJPEGDecoderThread::SendFrame(const QByteArray &frame)
{
    if (!FrameProc || !m_receiver)
        return;
    // The worker reads on while earlier frames are decoded and shown: one
    // frame on the screen and one on each decoding thread at most, which
    // keeps every core busy when frames come fast and the screen close
    // behind the camera.
    const quint64 ticket = m_handOver->take(quint64(FrameDecoding::threads()) + 1);
    if (ticket == 0)
        return;
    // A worker that has been told to stop delivers no more pictures, only
    // the empty frame of its end. The frame's bytes are shared, not copied.
    auto delivery = [this, frame](CheckedFrame checked) {
        return [this, frame, checked = std::move(checked)] {
            if (FActive || frame.isEmpty())
                FrameProc(frame, checked);
        };
    };
    if (frame.isEmpty()) {
        m_handOver->pass(ticket, delivery({}));
        return;
    }
    FrameDecoding::checkLater(frame, m_pictureSize.load(),
                              [handOver = m_handOver, ticket, delivery](CheckedFrame checked) {
                                  handOver->pass(ticket, delivery(std::move(checked)));
                              });
}

void TMJPEGDecoderThread::SendEmptyFrame()
{
    SendFrame(QByteArray());
}

void TMJPEGDecoderThread::SendState(int state)
{
    // Nor states other than its end: a late verdict on the old camera would
    // otherwise stop the camera that the user has just switched to.
    if (StateProc)
        runOnReceiver([this, state] {
            if (FActive || state == StateDisconnected)
                StateProc(state);
        });
}

void TMJPEGDecoderThread::SendMessage(bool error, const QString &text)
{
    if (MessageProc)
        runOnReceiver([this, error, &text] {
            if (FActive || !error)
                MessageProc(error, text);
        });
}

void TMJPEGDecoderThread::Connect(const QString &URL, const QString &AuthString)
{
    if (FConnected)
        return;
    const TURLParts parts = SplitURL(URL);
    SendMessage(false, URLPartsForLog(parts));
    FHost = parts.Host;
    FPort = parts.Port;
    m_port = MjpegProtocol::PortFromText(parts.Port);
    FPath = parts.Parameters.isEmpty() ? parts.Path
                                       : parts.Path + QLatin1Char('?') + parts.Parameters;
    FURL = URL;
    FAuthStr = AuthString;
    FHeaders.clear();
}

bool TMJPEGDecoderThread::EnsureConnected()
{
    if (FClient.isOpen())
        return true;
    for (;;) {
        FClient.close();
        if (FClient.connectTo(FHost, m_port, ConnectTimeout) != Result::Ok)
            return false;
        const Handshake handshake = ClientConnected();
        if (handshake == Handshake::Answered)
            return true;
        // Stopped while waiting for the answer: the connection stays open
        // for the end of the run, which reports it as disconnected.
        if (FClient.interrupted())
            return false;
        FClient.close();
        if (handshake == Handshake::Failed)
            return false;
        // Challenged: the answer goes out on a fresh connection at once.
    }
}

// The Authorization value of the next request: Digest once the camera has
// asked for it, until then Basic as the credentials are stored.
QString TMJPEGDecoderThread::authorization()
{
    if (FAuthStr.isEmpty())
        return {};
    if (!m_digest.active())
        return QStringLiteral("Basic ") + FAuthStr;
    const TCredentials credentials = DecodeCredentials(FAuthStr);
    return m_digest.authorization(credentials.User, credentials.Password, QStringLiteral("GET"),
                                  FPath);
}

// Takes the Digest challenge of a 401 response; true when it is to be
// answered at once. Refused credentials are answered once more only when the
// camera says that the nonce, not the password, was the trouble, or when a
// new nonce replaced one the camera had forgotten (a restarted camera).
bool TMJPEGDecoderThread::takeDigestChallenge()
{
    if (FAuthStr.isEmpty() || MjpegProtocol::statusCode(FHeaders) != 401)
        return false;
    const std::optional<HttpDigest::DigestChallenge> challenge = HttpDigest::chooseChallenge(
        MjpegProtocol::headerValues(FHeaders, QStringLiteral("WWW-Authenticate")));
    if (!challenge)
        return false;
    const bool answeredDigest = m_digest.active();
    if (!m_digest.active())
        SendMessage(
            false,
            QStringLiteral("INFO: VIDEO: Digest authentication ")
                + (challenge->algorithm.isEmpty() ? QStringLiteral("MD5") : challenge->algorithm));
    // Kept in any case: the next attempt answers the newest nonce.
    m_digest.start(*challenge);
    const bool again = !answeredDigest || challenge->stale || !m_digestRejected;
    if (answeredDigest && !challenge->stale)
        m_digestRejected = true;
    if (!again || m_challengeRounds >= MaxChallengeRounds) {
        m_challengeRounds = 0;
        return false;
    }
    ++m_challengeRounds;
    return true;
}

TMJPEGDecoderThread::Handshake TMJPEGDecoderThread::ClientConnected()
{
    FHeaders.clear();
    const QByteArray request = MjpegProtocol::requestWithAuthorization(
        FPath, FHost, FPort, Global::VersionText, authorization());
    if (FClient.write(request, ReadTimeout) != Result::Ok)
        return Handshake::Failed;

    // Up to the blank line; a read time-out ends the header as well.
    for (int count = 0; count < MaxHeaderLines; ++count) {
        QByteArray line;
        const Result read = FClient.readLine(line, ReadTimeout);
        if (read == Result::TimedOut)
            break;
        if (read == Result::TooLong) {
            // No camera sends such a header; say so, and let the pause
            // before the next attempt keep it from being fetched at full pace.
            SendMessage(true, QStringLiteral("ERROR: VIDEO: MJPEG-Decoder header exception"));
            return Handshake::Failed;
        }
        if (read != Result::Ok)
            return Handshake::Failed;
        if (line.isEmpty())
            break;
        if (FHeaders.size() < 10 * MaxHeaderLines)
            FHeaders.append(QString::fromLatin1(line));
    }

    if (takeDigestChallenge())
        return Handshake::Challenged;

    switch (MjpegProtocol::classify(FHeaders)) {
    case MjpegProtocol::Response::Stream:
        m_digestRejected = false;
        m_challengeRounds = 0;
        m_retryPauses.reset();
        FConnected = true;
        FrameTime.start();
        SendMessage(false, QStringLiteral("INFO: VIDEO: Connected to ") + FHost);
        SendState(StateConnected);
        break;
    case MjpegProtocol::Response::NoCamera:
        SendMessage(false, QStringLiteral("INFO: VIDEO: No Cammera present"));
        SendState(StateNoVideo);
        break;
    case MjpegProtocol::Response::Unauthorized:
        SendMessage(false, QStringLiteral("ERROR: VIDEO: Unauthorized access to the video camera"));
        SendState(StateUnAuthorizedAccess);
        break;
    case MjpegProtocol::Response::Invalid:
        SendMessage(false,
                    QStringLiteral(
                        "ERROR: VIDEO: MJPEG-Decoder Invalid content type received from server: ")
                        + MjpegProtocol::headerValue(FHeaders, QStringLiteral("Content-Type")));
        SendMessage(false, MjpegProtocol::headerText(FHeaders));
        SendState(StateInvalidURL);
        break;
    }
    return Handshake::Answered;
}

void TMJPEGDecoderThread::ReadFrame(qint64 length)
{
    QByteArray frame;
    Result read = Result::Closed;
    if (length <= MjpegProtocol::PartFramer::MaxFrameSize) {
        try {
            frame.resize(qsizetype(length));
            read = FClient.readExact(frame.data(), frame.size(), ReadTimeout);
        } catch (const std::bad_alloc &) {
            read = Result::Closed;
        }
    }
    if (read == Result::Ok) {
        SendFrame(frame);
        return;
    }
    if (read == Result::Stopped)
        return; // the owner stopped the worker; no error to report
    if (read == Result::Closed)
        FClient.close();
    SendMessage(true, QStringLiteral("ERROR: VIDEO: MJPEG-Decoder bad frame exception"));
}

bool TMJPEGDecoderThread::frameOverdue() const
{
    return FrameTime.isValid() && FrameTime.elapsed() > FrameTimeout;
}

void TMJPEGDecoderThread::CloseConnection()
{
    if (!FClient.isOpen())
        return;
    FClient.close();
    SendMessage(false, QStringLiteral("INFO: VIDEO: Disconnected from ") + FHost);
    SendState(StateDisconnected);
}

void TMJPEGDecoderThread::run()
{
    m_framer = {};
    while (FActive) {
        try {
            if (!EnsureConnected()) {
                if (FActive)
                    FClient.pause(m_retryPauses.next());
                continue;
            }

            QByteArray line;
            const Result read = FClient.readLine(line, ReadTimeout);
            if (read == Result::Stopped)
                break;
            qint64 length = 0;
            if (read == Result::Ok || read == Result::TimedOut) {
                length = m_framer.takeLine(line);
            } else {
                if (read == Result::Closed)
                    FClient.close();
                SendMessage(true, QStringLiteral("ERROR: VIDEO: MJPEG-Decoder header exception"));
            }

            if (length > 0) {
                ReadFrame(length);
                if (!FActive)
                    break;
                FrameTime.start();
                if (!FConnected)
                    SendState(StateConnected);
                FConnected = true;
            } else if (FConnected && frameOverdue()) {
                FConnected = false;
                SendEmptyFrame();
                SendState(StateTimeOut);
                SendMessage(true, QStringLiteral("ERROR: VIDEO: MJPEG timeout"));
            }
        } catch (...) {
            SendMessage(true, QStringLiteral("ERROR: VIDEO: MJPEG-Decoder thread exception"));
            break;
        }
    }
    SendEmptyFrame();
    CloseConnection();
    waitForHandOvers();
    FActive = false;
    FConnected = false;
}
