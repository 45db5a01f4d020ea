#include "rtspdecoderthread.h"

#include "model/global.h"
#include "rtsplink.h"
#include "urlsplit.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

using Clock = std::chrono::steady_clock;

// What the worker shares with the calls it posts to the receiver's thread,
// which may run after the worker object is gone.
struct TRtspDecoderThread::Shared
{
    std::mutex mutex;
    std::condition_variable wake; // the stop, for the retry pause
    std::atomic<bool> active {true};
    bool detached = false;
    QPointer<QObject> receiver;
    TPictureProc picture;
    TStateProc state;
    TMessageProc message;
    // Only the newest picture waits: a receiver that falls behind skips
    // pictures instead of showing old ones late.
    QImage pending;
    bool picturePosted = false;
    QSize pictureSize;

    // Runs call on the receiver's thread unless the owner has let go.
    void post(std::function<void()> call)
    {
        QObject *target = receiver.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [this, keep = self.lock(), call = std::move(call)] {
                {
                    std::lock_guard lock(mutex);
                    if (detached)
                        return;
                }
                call();
            },
            Qt::QueuedConnection);
    }
    // Keeps this alive in the posted calls.
    std::weak_ptr<Shared> self;
};

// The FFmpeg objects of one connection, freed together.
struct TRtspDecoderThread::Stream
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    int videoIndex = -1;
    bool connected = false; // the server plays: the "connected" state was sent
    bool pictured = false; // a picture has been decoded
    Clock::time_point lastPicture;

    Stream() = default;
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    ~Stream()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
};

namespace {

QString errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

// The library's own messages would go to standard error, where nobody
// reads them; the worker reports what matters itself.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

TRtspDecoderThread::TRtspDecoderThread(QObject *receiver, TPictureProc PictureProcedure,
                                       TStateProc StateProcedure, TMessageProc MessageProcedure)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->self = m_shared;
    m_shared->receiver = receiver;
    m_shared->picture = std::move(PictureProcedure);
    m_shared->state = std::move(StateProcedure);
    m_shared->message = std::move(MessageProcedure);
    quietLibraries();
}

TRtspDecoderThread::~TRtspDecoderThread()
{
    detach();
    setActive(false);
    wait();
}

bool TRtspDecoderThread::Active() const
{
    return m_shared->active.load();
}

void TRtspDecoderThread::setActive(bool active)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->active = active;
    }
    if (!active)
        m_shared->wake.notify_all();
}

void TRtspDecoderThread::detach()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->detached = true;
}

void TRtspDecoderThread::setPictureSize(const QSize &size)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->pictureSize = size;
}

void TRtspDecoderThread::Connect(const QString &URL, const QString &AuthString)
{
    const TURLParts parts = SplitURL(URL);
    SendMessage(false, URLPartsForLog(parts));
    m_host = parts.Host;
    const TCredentials credentials = DecodeCredentials(AuthString);
    m_url = RtspLink::withCredentials(URL, credentials.User, credentials.Password);
}

// ---------------------------------------------------------------- hand-over

void TRtspDecoderThread::SendPicture(const QImage &picture)
{
    // A worker told to stop delivers no more pictures, only the null one of
    // its end.
    std::lock_guard lock(m_shared->mutex);
    m_shared->pending = picture;
    if (m_shared->picturePosted)
        return;
    m_shared->picturePosted = true;
    Shared *shared = m_shared.get();
    shared->post([shared] {
        QImage next;
        {
            std::lock_guard lock(shared->mutex);
            next = std::move(shared->pending);
            shared->pending = QImage();
            shared->picturePosted = false;
        }
        if (shared->picture && (shared->active || next.isNull()))
            shared->picture(next);
    });
}

void TRtspDecoderThread::SendState(int state)
{
    // A late verdict on the old camera must not stop the camera the user
    // has just switched to: only the end is told after the stop.
    Shared *shared = m_shared.get();
    shared->post([shared, state] {
        if (shared->state && (shared->active || state == State::StateDisconnected))
            shared->state(state);
    });
}

void TRtspDecoderThread::SendMessage(bool error, const QString &text)
{
    Shared *shared = m_shared.get();
    shared->post([shared, error, text] {
        if (shared->message && (shared->active || !error))
            shared->message(error, text);
    });
}

// ---------------------------------------------------------------- deadlines

int TRtspDecoderThread::interrupted(void *worker)
{
    auto *self = static_cast<TRtspDecoderThread *>(worker);
    if (!self->m_shared->active)
        return 1;
    if (Clock::now() >= self->m_deadline) {
        self->m_deadlinePassed = true;
        return 1;
    }
    return 0;
}

void TRtspDecoderThread::setDeadline(int timeoutMs)
{
    setDeadline(Clock::now() + std::chrono::milliseconds(timeoutMs));
}

void TRtspDecoderThread::setDeadline(Clock::time_point deadline)
{
    m_deadline = deadline;
    m_deadlinePassed = false;
}

bool TRtspDecoderThread::pause(int timeoutMs)
{
    std::unique_lock lock(m_shared->mutex);
    return !m_shared->wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return !m_shared->active; });
}

// ---------------------------------------------------------------- the stream

// A server's refusal as the states of the MJPEG worker; anything else (no
// connection, a time-out) is tried again after the pause, as there.
TRtspDecoderThread::Outcome TRtspDecoderThread::refused(int error)
{
    if (!m_shared->active)
        return Outcome::Stopped;
    // A call cut off at its deadline fails with whatever it was doing
    // (often "invalid data"): a silent server, not a refusal.
    if (m_deadlinePassed)
        return Outcome::Retry;
    switch (error) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        SendMessage(false, QStringLiteral("ERROR: VIDEO: Unauthorized access to the video camera"));
        SendState(State::StateUnAuthorizedAccess);
        return Outcome::Ended;
    case AVERROR_HTTP_SERVER_ERROR:
        SendMessage(false, QStringLiteral("INFO: VIDEO: No Cammera present"));
        SendState(State::StateNoVideo);
        return Outcome::Ended;
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR_INVALIDDATA:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
        SendMessage(false,
                    QStringLiteral("ERROR: VIDEO: RTSP stream refused: ") + errorText(error));
        SendState(State::StateInvalidURL);
        return Outcome::Ended;
    default:
        return Outcome::Retry;
    }
}

TRtspDecoderThread::Outcome TRtspDecoderThread::open(Stream &stream)
{
    stream.format = avformat_alloc_context();
    if (!stream.format)
        return Outcome::Retry;
    stream.format->interrupt_callback = {&TRtspDecoderThread::interrupted, this};
    AVDictionary *options = nullptr;
    // Interleaved over the RTSP connection: no UDP ports to open or to get
    // through a firewall, and no packet reordering to wait for.
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "fflags", "nobuffer", 0);
    av_dict_set(&options, "flags", "low_delay", 0);
    av_dict_set(&options, "max_delay", "0", 0);
    av_dict_set(&options, "reorder_queue_size", "0", 0);
    av_dict_set(&options, "user_agent", Global::VersionText.toUtf8().constData(), 0);
    // Only as much probing as finding the picture's format needs.
    av_dict_set(&options, "probesize", "262144", 0);
    av_dict_set(&options, "analyzeduration", "1000000", 0);
    setDeadline(ConnectTimeout);
    const int opened = avformat_open_input(&stream.format, m_url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return refused(opened);

    if (const int found = avformat_find_stream_info(stream.format, nullptr); found < 0)
        return refused(found);
    const AVCodec *decoder = nullptr;
    stream.videoIndex = av_find_best_stream(stream.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream.videoIndex < 0 || !decoder)
        return refused(stream.videoIndex < 0 ? stream.videoIndex : AVERROR_DECODER_NOT_FOUND);
    stream.codec = avcodec_alloc_context3(decoder);
    if (!stream.codec
        || avcodec_parameters_to_context(stream.codec,
                                         stream.format->streams[stream.videoIndex]->codecpar)
            < 0)
        return Outcome::Retry;
    // Each picture as soon as its packets are in: slice threads only, as
    // frame threads hold pictures back.
    stream.codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
    stream.codec->flags2 |= AV_CODEC_FLAG2_FAST;
    stream.codec->thread_type = FF_THREAD_SLICE;
    stream.codec->thread_count = 2;
    // JPEG pictures can be decoded at a half, a quarter or an eighth of
    // their size; the other codecs decode whole pictures.
    const QSize wanted = [this] {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->pictureSize;
    }();
    if (decoder->id == AV_CODEC_ID_MJPEG && wanted.isValid() && stream.codec->width > 0) {
        int lowres = 0;
        while (lowres < decoder->max_lowres
               && (stream.codec->width >> (lowres + 1)) >= wanted.width()
               && (stream.codec->height >> (lowres + 1)) >= wanted.height())
            ++lowres;
        stream.codec->lowres = lowres;
    }
    if (const int opened = avcodec_open2(stream.codec, decoder, nullptr); opened < 0)
        return refused(AVERROR_DECODER_NOT_FOUND);

    stream.connected = true;
    stream.lastPicture = Clock::now();
    SendMessage(false, QStringLiteral("INFO: VIDEO: Connected to ") + m_host);
    SendState(State::StateConnected);
    return Outcome::Ended;
}

void TRtspDecoderThread::deliver(Stream &stream)
{
    const AVFrame *frame = stream.frame;
    if (frame->width <= 0 || frame->height <= 0)
        return;
    QSize size(frame->width, frame->height);
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->pictureSize.isValid())
            size = size.boundedTo(m_shared->pictureSize);
    }
    stream.scaler = sws_getCachedContext(
        stream.scaler, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
        size.height(), AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!stream.scaler)
        return;
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return;
    uint8_t *target[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(stream.scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    stream.lastPicture = Clock::now();
    stream.pictured = true;
    SendPicture(picture);
}

TRtspDecoderThread::Outcome TRtspDecoderThread::play(Stream &stream)
{
    while (m_shared->active) {
        // A picture is due within the frame time-out of the last one. The
        // first may wait for the stream's next key frame, which cameras send
        // every few seconds only: it has the connect time-out.
        setDeadline(stream.lastPicture
                    + std::chrono::milliseconds(stream.pictured ? FrameTimeout : ConnectTimeout));
        const int read = av_read_frame(stream.format, stream.packet);
        if (!m_shared->active)
            return Outcome::Stopped;
        if (read < 0) {
            if (m_deadlinePassed) {
                SendPicture(QImage());
                SendState(State::StateTimeOut);
                SendMessage(true, QStringLiteral("ERROR: VIDEO: RTSP timeout"));
            } else {
                SendMessage(true,
                            QStringLiteral("ERROR: VIDEO: RTSP stream ended: ") + errorText(read));
            }
            return Outcome::Retry;
        }
        if (stream.packet->stream_index == stream.videoIndex
            && avcodec_send_packet(stream.codec, stream.packet) >= 0) {
            // A damaged packet costs its picture only; the next key frame
            // mends the stream, so it is not worth a message.
            while (avcodec_receive_frame(stream.codec, stream.frame) >= 0)
                deliver(stream);
        }
        av_packet_unref(stream.packet);
    }
    return Outcome::Stopped;
}

void TRtspDecoderThread::run()
{
    bool wasConnected = false;
    while (m_shared->active) {
        Outcome outcome = Outcome::Retry;
        {
            Stream stream;
            outcome = open(stream);
            if (stream.connected) {
                wasConnected = true;
                outcome = play(stream);
            }
            // The stream's end closes the session (TEARDOWN) under a
            // deadline of its own, so a silent server cannot hold the end.
            setDeadline(FrameTimeout);
        }
        if (outcome == Outcome::Stopped || !pause(RetryPause))
            break;
    }
    SendPicture(QImage());
    if (wasConnected) {
        SendMessage(false, QStringLiteral("INFO: VIDEO: Disconnected from ") + m_host);
        SendState(State::StateDisconnected);
    }
    setActive(false);
}
