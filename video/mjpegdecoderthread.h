// The camera stream worker: one connection, one link, one run. It sends the
// request, judges the response header, cuts the stream into JPEG frames by
// their content-length lines and hands frames, states and messages to the
// thread that owns it, waiting each time until they have been handled.
#pragma once

#include "cameraconnection.h"
#include "cameraworker.h"
#include "framecheck.h"
#include "httpdigest.h"
#include "mjpegprotocol.h"
#include "model/backoff.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The callbacks run on the owner's thread, one at a time and in order. The
// worker waits for each state and message; frames come with their check and
// decoded picture (see checkFrame), decoded on other threads while the
// worker reads on, a few frames ahead of the owner at most.
using TStreamProc = std::function<void(const QByteArray &Stream, const CheckedFrame &Checked)>;
using TMessageProc = std::function<void(bool Error, const QString &Msg)>;
using TStateProc = std::function<void(int State)>;

class TMJPEGDecoderThread : public CameraWorker
{
    Q_OBJECT
public:
    enum State {
        StateDisconnected = 0,
        StateConnected = 1,
        StateTimeOut = 2,
        StateNoVideo = 3,
        StateUnAuthorizedAccess = 4,
        StateInvalidURL = 5,
    };

    static constexpr int ConnectTimeout = 10000; // ms
    static constexpr int ReadTimeout = 5000; // ms
    static constexpr int FrameTimeout = 2000; // ms without a frame while streaming
    // A refused connection fails at once; without a pause the worker would
    // spin and flood the camera with attempts.
    static constexpr int RetryPause = 1000; // ms
    // A camera that stays away is asked ever less often, up to this pause.
    static constexpr int LongestRetryPause = 30000; // ms
    // Header lines kept from one response; a server that never ends its
    // header is cut off here.
    static constexpr int MaxHeaderLines = 100;
    // Requests in a row that answer a new Digest challenge at once; a
    // server that challenges without end waits the retry pause after them.
    static constexpr int MaxChallengeRounds = 3;

    // The callbacks run on the thread of receiver, which must outlive the
    // worker or detach() it first.
    TMJPEGDecoderThread(QObject *receiver, TStreamProc FrameProcedure, TStateProc StateProcedure,
                        TMessageProc MessageProcedure);
    // Stops the worker, releases a pending hand-over and waits for the end.
    ~TMJPEGDecoderThread() override;

    // Prepares the link; call before start(). Does nothing while streaming.
    void Connect(const QString &URL, const QString &AuthString) override;

    bool Connected() const { return FConnected.load(); }
    bool Active() const override { return FActive.load(); }
    // Clearing it also cuts short any wait of the worker.
    void setActive(bool active) override;

    // No callback runs from now on; a hand-over in progress returns at once.
    // Call on the receiver's thread.
    void detach() override;

    // The size frames are shown at: they are decoded no smaller than it (no
    // size: full size). Takes effect from the next frame; any thread.
    void setPictureSize(const QSize &size) override;

protected:
    void run() override; // the worker loop

private:
    struct HandOver;

    // How the request and its response header went.
    enum class Handshake {
        Answered, // a response to act on (a stream, or a state reported)
        Failed, // nothing usable came back
        Challenged, // a Digest challenge to answer on a new connection
    };

    bool EnsureConnected();
    Handshake ClientConnected();
    QString authorization();
    bool takeDigestChallenge();
    void ReadFrame(qint64 length);
    void CloseConnection();
    void SendFrame(const QByteArray &frame);
    void SendEmptyFrame();
    void SendState(int state);
    void SendMessage(bool error, const QString &text);
    // Returns once the call and every hand-over before it have been made
    // (or the worker released).
    void runOnReceiver(const std::function<void()> &call);
    // Returns once every hand-over given has been made (or released).
    void waitForHandOvers();
    bool frameOverdue() const;

    std::atomic<bool> FConnected {false};
    std::atomic<QSize> m_pictureSize {QSize()};
    CameraConnection FClient;
    std::atomic<bool> FActive {false};
    QStringList FHeaders;
    QString FPath;
    QString FHost;
    QString FPort;
    quint16 m_port = 80;
    QString FAuthStr;
    QString FURL;
    HttpDigest::Session m_digest;
    bool m_digestRejected = false; // the last Digest answer was refused
    int m_challengeRounds = 0;
    QElapsedTimer FrameTime;
    TStreamProc FrameProc;
    TMessageProc MessageProc;
    TStateProc StateProc;

    MjpegProtocol::PartFramer m_framer;
    Backoff m_retryPauses {RetryPause, LongestRetryPause};
    QPointer<QObject> m_receiver;
    std::shared_ptr<HandOver> m_handOver;
};
