// Records the stream client's events in the order they arrive, as short
// texts ("message: ...", "error: ...", "state: connected", "frame: 123").
#pragma once

#include "video/mjpegdecoder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

// Each signal from the decoder becomes one text in events, in arrival order, so a test can check
// both what happened and in which order.
class EventRecorder : public QObject
{
public:
    explicit EventRecorder(TMJPEGDecoder *decoder, QObject *parent = nullptr)
        : QObject(parent)
    {
        // The event keeps the size even for an empty frame, but only non-empty frames are kept in
        // frames, so frames can be shorter than the count of "frame:" events.
        connect(decoder, &TMJPEGDecoder::OnFrame, this, [this](const QByteArray &frame) {
            events << QStringLiteral("frame: %1").arg(frame.size());
            if (!frame.isEmpty())
                frames << frame;
        });
        connect(decoder, &TMJPEGDecoder::OnMessage, this,
                [this](const QString &text) { events << QStringLiteral("message: ") + text; });
        connect(decoder, &TMJPEGDecoder::OnError, this,
                [this](const QString &text) { events << QStringLiteral("error: ") + text; });
        // Connects one parameterless state signal through a member-function pointer; name is a
        // string literal, so keeping the pointer in the lambda is valid for the program's life.
        auto state = [this, decoder](void (TMJPEGDecoder::*signal)(), const char *name) {
            connect(decoder, signal, this,
                    [this, name] { events << QStringLiteral("state: ") + QLatin1String(name); });
        };
        state(&TMJPEGDecoder::OnConnected, "connected");
        state(&TMJPEGDecoder::OnDisconnected, "disconnected");
        state(&TMJPEGDecoder::OnTimeOut, "timeout");
        state(&TMJPEGDecoder::OnNoVideo, "novideo");
        state(&TMJPEGDecoder::OnUnAuthorizedAccess, "unauthorized");
        state(&TMJPEGDecoder::OnInvalidURL, "invalidurl");
    }

    bool has(const QString &event) const { return events.contains(event); }
    // With from, a test can find one event after another and so check their order.
    qsizetype indexOf(const QString &event, qsizetype from = 0) const
    {
        return events.indexOf(event, from);
    }
    // The states only, in order.
    QStringList states() const
    {
        QStringList list;
        for (const QString &e : events) {
            // The 7 characters of "state: " are cut off, leaving names such as "connected".
            if (e.startsWith(QLatin1String("state: ")))
                list << e.mid(7);
        }
        return list;
    }

    QStringList events;
    QList<QByteArray> frames;
};
