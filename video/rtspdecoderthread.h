// The RTSP camera worker: one link, one run, beside the MJPEG worker with
// the same states, messages and stop. FFmpeg's libraries speak RTSP (RTP
// over the TCP connection, Digest or Basic with the stored credentials),
// take the H.264, H.265 or MJPEG stream apart and decode it; the worker
// scales each picture to the size it is shown at and hands it over.
//
// Every blocking FFmpeg call runs under a deadline that its interrupt
// callback enforces, together with the stop: a stop or a silent server
// ends any call at once.
#pragma once

#include "cameraworker.h"
#include "mjpegdecoderthread.h"

#include <QImage>
#include <QSize>

#include <chrono>
#include <functional>
#include <memory>

// The picture is the callback's to keep; a null picture marks the worker's
// end or a frame time-out.
using TPictureProc = std::function<void(const QImage &Picture)>;

class TRtspDecoderThread : public CameraWorker
{
    Q_OBJECT
public:
    using State = TMJPEGDecoderThread::State;

    // The time-outs of the MJPEG worker. The set-up (connection, DESCRIBE,
    // SETUP, PLAY, the first packets) must end within ConnectTimeout.
    static constexpr int ConnectTimeout = TMJPEGDecoderThread::ConnectTimeout;
    static constexpr int FrameTimeout = TMJPEGDecoderThread::FrameTimeout;
    static constexpr int RetryPause = TMJPEGDecoderThread::RetryPause;

    // The callbacks run on the thread of receiver, which must outlive the
    // worker or detach() it first.
    TRtspDecoderThread(QObject *receiver, TPictureProc PictureProcedure, TStateProc StateProcedure,
                       TMessageProc MessageProcedure);
    ~TRtspDecoderThread() override;

    void Connect(const QString &URL, const QString &AuthString) override;
    bool Active() const override;
    void setActive(bool active) override;
    void detach() override;
    // Pictures come no larger than this (the view stretches them); an
    // empty size keeps the stream's own. Thread-safe.
    void setPictureSize(const QSize &size) override;

protected:
    void run() override;

private:
    struct Shared;
    struct Stream;
    enum class Outcome { Ended, Retry, Stopped };

    Outcome open(Stream &stream);
    Outcome play(Stream &stream);
    void deliver(Stream &stream);
    Outcome refused(int error);
    bool pause(int timeoutMs);

    void SendPicture(const QImage &picture);
    void SendState(int state);
    void SendMessage(bool error, const QString &text);

    static int interrupted(void *worker);
    void setDeadline(int timeoutMs);
    void setDeadline(std::chrono::steady_clock::time_point deadline);

    std::shared_ptr<Shared> m_shared;
    QByteArray m_url; // as FFmpeg opens it, credentials included: never logged
    QString m_host;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_deadlinePassed = false;
};
