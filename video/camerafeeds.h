// One connection per camera, however many places show it. Whoever shows a
// camera subscribes to its link and holds the subscription while the
// picture is on screen; the first subscription connects the camera through
// the stream client, the last one to go stops it. Each frame is checked and
// decoded once, no smaller than the largest place that shows it, and a
// stream that breaks is asked for again by itself after a growing pause.
#pragma once

#include "camerasource.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <map>
#include <memory>
#include <vector>

class CameraFeeds;

// A subscription: the camera's pictures and what becomes of its stream.
// Deleting it ends the subscription.
class CameraFeed : public QObject
{
    Q_OBJECT
public:
    ~CameraFeed() override;

    // The size the picture is shown at; pictures come no smaller.
    void setPictureSize(QSize size);
    QSize pictureSize() const { return m_size; }
    // The last picture of the camera; null before the first one.
    QImage lastPicture() const;

    // Why a camera does not serve us; asking again gives the same answer.
    enum class Refusal { NoVideo, Unauthorized, InvalidLink };

signals:
    void picture(const QImage &picture);
    // The stream broke; it is asked for again in pauseMs.
    void broken(int pauseMs);
    // The stream is being asked for again.
    void reconnecting();
    void refused(CameraFeed::Refusal why);

private:
    friend class CameraFeeds;
    CameraFeed(CameraFeeds *registry, const QString &key, QSize size);

    QPointer<CameraFeeds> m_registry;
    QString m_key;
    QSize m_size;
};

class CameraFeeds : public QObject
{
    Q_OBJECT
public:
    explicit CameraFeeds(QObject *parent = nullptr);
    ~CameraFeeds() override;

    // A subscription to the stream of source (of kind Stream); the
    // camera is connected unless another subscription holds it already.
    std::unique_ptr<CameraFeed> subscribe(const CameraSource &source, QSize pictureSize);

    // A subscription to source would share a connection that runs now.
    bool isConnected(const CameraSource &source) const;
    // The cameras connected (or being reconnected) now.
    int streamCount() const { return int(m_streams.size()); }
    // A stream worker of the link's camera runs; for the tests.
    bool hasWorker(const QString &link) const;

signals:
    // A line for the event log.
    void log(const QString &line);

private:
    friend class CameraFeed;
    struct Stream;

    void release(CameraFeed *feed);
    void pictureSizeChanged(const QString &key);
    void connectStream(Stream &stream);
    void showPicture(Stream &stream, const QImage &picture);
    void streamBroke(Stream &stream, const QString &text);
    void streamRefused(Stream &stream, CameraFeed::Refusal why);
    Stream *find(const QString &key) const;
    static QString keyOf(const CameraSource &source);

    std::map<QString, std::unique_ptr<Stream>> m_streams;
    // Streams let go, deleted once the event that let them go is over.
    std::vector<std::unique_ptr<Stream>> m_leaving;
};
