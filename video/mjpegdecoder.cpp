/*
 * Owns at most one stream worker, an RTSP worker for rtsp links and an MJPEG worker otherwise, and
 * turns its callbacks into signals on the owner's thread. A new link never overlaps a running
 * worker: StartThread only stops it and sets Connecting. The worker's finished signal, matched by
 * a running number, then starts the link stored last.
 */
#include "mjpegdecoder.h"

#include "mjpegdecoderthread.h"
#include "rtspdecoderthread.h"
#include "rtsplink.h"

TMJPEGDecoder::TMJPEGDecoder(QObject *parent)
    : QObject(parent)
{ }

TMJPEGDecoder::~TMJPEGDecoder()
{
    // The worker is released from any hand-over first, so waiting for it
    // here cannot deadlock; its pending events die with this object.
    if (Thread)
        Thread->detach();
    Thread.reset();
}

void TMJPEGDecoder::Connect(const QString &URL, const QString &Passw)
{
    // A Connect while the old worker is still ending only replaces the stored link; the start that
    // follows its end uses the link stored last.
    FURL = URL;
    FAuthString = Passw;
    StartThread();
}

void TMJPEGDecoder::setPictureSize(const QSize &size)
{
    // Kept so that a worker started later gets the same size.
    m_pictureSize = size;
    if (Thread)
        Thread->setPictureSize(size);
}

void TMJPEGDecoder::Disconnect()
{
    if (Thread)
        Thread->setActive(false);
    // Cleared so that the old worker's end starts nothing.
    Connecting = false;
}

bool TMJPEGDecoder::isStreaming() const
{
    return Connecting || (Thread && Thread->Active() && !Thread->isFinished());
}

void TMJPEGDecoder::StartThread()
{
    if (Thread && !Thread->isFinished()) {
        // Its end starts the new link (ThreadTerminated); the two never
        // overlap, so the old camera's last events come before the new one's.
        Thread->setActive(false);
        Connecting = true;
        return;
    }
    Thread.reset(); // a worker that has ended but whose end is not yet handled
    // A finished signal from a worker already replaced carries an older number, and
    // ThreadTerminated ignores it.
    const quint64 number = ++m_threadNumber;
    const auto state = [this](int state) { ThreadState(state); };
    const auto message = [this](bool error, const QString &text) { ThreadMessage(error, text); };
    if (RtspLink::isRtsp(FURL)) {
        Thread = std::make_unique<TRtspDecoderThread>(
            this, [this](const QImage &picture) { emit OnPicture(picture); }, state, message);
    } else {
        Thread = std::make_unique<TMJPEGDecoderThread>(
            this,
            [this](const QByteArray &frame, const CheckedFrame &checked) {
                ThreadFrame(frame, checked);
            },
            state, message);
    }
    Thread->setPictureSize(m_pictureSize);
    Thread->Connect(FURL, FAuthString);
    // Connected before start(), so the end of a worker that stops at once is not missed.
    connect(Thread.get(), &QThread::finished, this, [this, number] { ThreadTerminated(number); });
    Thread->start();
    Connecting = false;
}

void TMJPEGDecoder::ThreadTerminated(quint64 worker)
{
    if (worker != m_threadNumber || !Thread)
        return;
    Thread.reset();
    FConnected = false;
    if (Connecting)
        StartThread();
}

void TMJPEGDecoder::ThreadFrame(const QByteArray &frame, const CheckedFrame &checked)
{
    emit OnFrame(frame, checked);
}

void TMJPEGDecoder::ThreadMessage(bool error, const QString &text)
{
    if (error)
        emit OnError(text);
    else
        emit OnMessage(text);
}

void TMJPEGDecoder::ThreadState(int state)
{
    switch (state) {
    case TMJPEGDecoderThread::StateDisconnected:
        // Only the disconnected, connected and time-out states change FConnected; values outside
        // the listed states do nothing.
        FConnected = false;
        emit OnDisconnected();
        break;
    case TMJPEGDecoderThread::StateConnected:
        FConnected = true;
        emit OnConnected();
        break;
    case TMJPEGDecoderThread::StateTimeOut:
        FConnected = false;
        emit OnTimeOut();
        break;
    case TMJPEGDecoderThread::StateNoVideo:
        emit OnNoVideo();
        break;
    case TMJPEGDecoderThread::StateUnAuthorizedAccess:
        emit OnUnAuthorizedAccess();
        break;
    case TMJPEGDecoderThread::StateInvalidURL:
        emit OnInvalidURL();
        break;
    default:
        break;
    }
}
