// Brings a camera picture back after its stream broke (an error, a frame
// time-out, a dropped connection): the same camera is asked for again by
// itself after a pause that grows while the attempts keep failing, from one
// second up to half a minute, and starts over once pictures flow again.
//
// It knows nothing of the stream client: the window tells it what it started
// and what happened, and it answers with retry(). Answers that say the
// camera will not serve us (401, 503, a wrong link) are not retried.
#pragma once

#include "model/backoff.h"

#include <QObject>

class QTimer;

class CameraRecovery : public QObject
{
    Q_OBJECT
public:
    explicit CameraRecovery(QObject *parent = nullptr);

    // A stream of this camera selector was started.
    void streamStarted(int selector);
    // Whatever runs now is no stream to bring back.
    void forget();
    // The stream was stopped on purpose: a pending retry is cancelled.
    void cancel();
    // The stream broke: the pause until retry() in milliseconds, or 0 when
    // there is nothing to retry.
    int streamBroke();
    // A picture was shown; true for the first one after a retry.
    bool pictureShown();

    bool waiting() const;

    static constexpr int ShortestPauseMs = 1000;
    static constexpr int LongestPauseMs = 30000;

signals:
    void retry(int selector);

private:
    static constexpr int NoStream = 1 << 30;

    QTimer *m_timer = nullptr;
    Backoff m_pauses {ShortestPauseMs, LongestPauseMs};
    int m_selector = NoStream;
    bool m_recovering = false; // retried, no picture yet
};
