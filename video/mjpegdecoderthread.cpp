#include "mjpegdecoderthread.h"

#include "model/global.h"
#include "urlsplit.h"

#include <new>

using Result = CameraConnection::Result;

// The blocking hand-over to the receiver's thread. It works like a blocking
// queued call, with one difference that matters: the owner can release a
// worker that waits here (detach), so an owner that stops and joins the
// worker from the receiver's thread can never deadlock against it.
struct TMJPEGDecoderThread::HandOver
{
    std::mutex mutex;
    std::condition_variable handled;
    quint64 posted = 0;
    quint64 done = 0;
    bool detached = false;
};

TMJPEGDecoderThread::TMJPEGDecoderThread(QObject *receiver, TStreamProc FrameProcedure,
                                         TStateProc StateProcedure, TMessageProc MessageProcedure)
    : FrameProc(std::move(FrameProcedure))
    , MessageProc(std::move(MessageProcedure))
    , StateProc(std::move(StateProcedure))
    , m_receiver(receiver)
    , m_handOver(std::make_shared<HandOver>())
{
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

void TMJPEGDecoderThread::runOnReceiver(const std::function<void()> &call)
{
    const std::shared_ptr<HandOver> handOver = m_handOver;
    QObject *receiver = m_receiver.data();
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread()) {
        bool detached = false;
        {
            std::lock_guard lock(handOver->mutex);
            detached = handOver->detached;
        }
        if (!detached)
            call();
        return;
    }
    quint64 ticket = 0;
    {
        std::lock_guard lock(handOver->mutex);
        if (handOver->detached)
            return;
        ticket = ++handOver->posted;
    }
    // The call captures data of this thread by reference; it is only made
    // while this thread still waits, which the detached test guarantees.
    QMetaObject::invokeMethod(
        receiver,
        [handOver, call, ticket] {
            bool detached = false;
            {
                std::lock_guard lock(handOver->mutex);
                detached = handOver->detached;
            }
            if (!detached)
                call();
            std::lock_guard lock(handOver->mutex);
            handOver->done = ticket;
            handOver->handled.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handOver->mutex);
    handOver->handled.wait(lock, [&] { return handOver->detached || handOver->done >= ticket; });
}

void TMJPEGDecoderThread::SendFrame(const QByteArray &frame)
{
    // A worker that has been told to stop delivers no more pictures, only
    // the empty frame of its end.
    if (FrameProc)
        runOnReceiver([this, &frame] {
            if (FActive || frame.isEmpty())
                FrameProc(frame);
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
    SendMessage(false,
                QStringLiteral("INFO: VIDEO: Parse URL: Protocol: ") + parts.Protocol
                    + QStringLiteral(" Host: ") + parts.Host + QStringLiteral(" Port: ")
                    + parts.Port + QStringLiteral(" Path: ") + parts.Path
                    + QStringLiteral(" Parameters: ") + parts.Parameters);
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
    FClient.close();
    if (FClient.connectTo(FHost, m_port, ConnectTimeout) != Result::Ok)
        return false;
    if (!ClientConnected()) {
        // Stopped while waiting for the answer: the connection stays open
        // for the end of the run, which reports it as disconnected.
        if (!FClient.interrupted())
            FClient.close();
        return false;
    }
    return true;
}

bool TMJPEGDecoderThread::ClientConnected()
{
    const QByteArray request
        = MjpegProtocol::requestText(FPath, FHost, FPort, Global::VersionText, FAuthStr);
    if (FClient.write(request, ReadTimeout) != Result::Ok)
        return false;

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
            return false;
        }
        if (read != Result::Ok)
            return false;
        if (line.isEmpty())
            break;
        if (FHeaders.size() < 10 * MaxHeaderLines)
            FHeaders.append(QString::fromLatin1(line));
    }

    switch (MjpegProtocol::classify(FHeaders)) {
    case MjpegProtocol::Response::Stream:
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
    return true;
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
    FActive = false;
    FConnected = false;
}
