#include "camerafeeds.h"

#include "camerarecovery.h"
#include "framecheck.h"
#include "mjpegdecoder.h"
#include "urlsplit.h"

#include <QList>

struct CameraFeeds::Stream
{
    QString link;
    QString credentials;
    QString startLog;
    TMJPEGDecoder client;
    CameraRecovery recovery;
    QList<CameraFeed *> feeds;
    QImage last;

    // Tells every subscriber; one that ends its subscription on the way
    // (or ends another's) is not told again, nor is the one gone.
    template<class Emit> void tell(Emit emitTo) const
    {
        const QList<CameraFeed *> now = feeds;
        for (CameraFeed *feed : now) {
            if (feeds.contains(feed))
                emitTo(feed);
        }
    }

    // Decoded for the largest place that shows it: the smaller ones stretch
    // it down, which costs less than decoding twice.
    QSize pictureSize() const
    {
        // A place not laid out yet has no say; with none, the full size.
        QSize size;
        for (const CameraFeed *feed : feeds) {
            if (!feed->pictureSize().isEmpty())
                size = size.expandedTo(feed->pictureSize());
        }
        return size;
    }
};

// ---------------------------------------------------------------- CameraFeed

CameraFeed::CameraFeed(CameraFeeds *registry, const QString &key, QSize size)
    : m_registry(registry)
    , m_key(key)
    , m_size(size)
{ }

CameraFeed::~CameraFeed()
{
    if (m_registry)
        m_registry->release(this);
}

void CameraFeed::setPictureSize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    if (m_registry)
        m_registry->pictureSizeChanged(m_key);
}

QImage CameraFeed::lastPicture() const
{
    const CameraFeeds::Stream *stream = m_registry ? m_registry->find(m_key) : nullptr;
    return stream ? stream->last : QImage();
}

// ---------------------------------------------------------------- CameraFeeds

CameraFeeds::CameraFeeds(QObject *parent)
    : QObject(parent)
{ }

CameraFeeds::~CameraFeeds()
{
    // Subscriptions that outlive the registry no longer reach it.
    for (const auto &[key, stream] : m_streams) {
        for (CameraFeed *feed : std::as_const(stream->feeds))
            feed->m_registry = nullptr;
    }
}

QString CameraFeeds::keyOf(const CameraSource &source)
{
    // The same link with other credentials is another viewer's session.
    return source.link + QLatin1Char('\n') + source.credentials;
}

CameraFeeds::Stream *CameraFeeds::find(const QString &key) const
{
    const auto at = m_streams.find(key);
    return at == m_streams.end() ? nullptr : at->second.get();
}

std::unique_ptr<CameraFeed> CameraFeeds::subscribe(const CameraSource &source, QSize pictureSize)
{
    const QString key = keyOf(source);
    std::unique_ptr<CameraFeed> feed(new CameraFeed(this, key, pictureSize));
    if (Stream *shared = find(key)) {
        shared->feeds.append(feed.get());
        shared->client.setPictureSize(shared->pictureSize());
        return feed;
    }
    auto owned = std::make_unique<Stream>();
    Stream &stream = *owned;
    stream.link = source.link;
    stream.credentials = source.credentials;
    stream.startLog = source.logLine;
    stream.feeds.append(feed.get());
    m_streams.emplace(key, std::move(owned));

    TMJPEGDecoder *client = &stream.client;
    // Decoded on a decoding thread at the size the client was given.
    connect(client, &TMJPEGDecoder::OnFrame, this,
            [this, &stream](const QByteArray &, const CheckedFrame &checked) {
                if (const QString warning = frameWarning(checked.verdict); !warning.isEmpty())
                    emit log(warning);
                if (checked.verdict == FrameVerdict::Picture)
                    showPicture(stream, checked.picture);
            });
    connect(client, &TMJPEGDecoder::OnPicture, this, [this, &stream](const QImage &picture) {
        // The null picture of a stream's end leaves the last one.
        if (!picture.isNull())
            showPicture(stream, picture);
    });
    connect(client, &TMJPEGDecoder::OnError, this,
            [this, &stream](const QString &text) { streamBroke(stream, text); });
    connect(client, &TMJPEGDecoder::OnTimeOut, this,
            [this] { emit log(QStringLiteral("INFO: VIDEO: Frame Timeout")); });
    connect(client, &TMJPEGDecoder::OnNoVideo, this,
            [this, &stream] { streamRefused(stream, CameraFeed::Refusal::NoVideo); });
    connect(client, &TMJPEGDecoder::OnUnAuthorizedAccess, this,
            [this, &stream] { streamRefused(stream, CameraFeed::Refusal::Unauthorized); });
    connect(client, &TMJPEGDecoder::OnInvalidURL, this,
            [this, &stream] { streamRefused(stream, CameraFeed::Refusal::InvalidLink); });
    connect(client, &TMJPEGDecoder::OnMessage, this, &CameraFeeds::log);
    connect(&stream.recovery, &CameraRecovery::retry, this, [this, &stream] {
        emit log(QStringLiteral("INFO: VIDEO: connecting again"));
        stream.tell([](CameraFeed *feed) { emit feed->reconnecting(); });
        connectStream(stream);
    });
    connectStream(stream);
    return feed;
}

void CameraFeeds::connectStream(Stream &stream)
{
    if (!stream.startLog.isEmpty())
        emit log(stream.startLog);
    stream.recovery.streamStarted(0);
    stream.client.setPictureSize(stream.pictureSize());
    stream.client.Connect(stream.link, stream.credentials);
}

void CameraFeeds::showPicture(Stream &stream, const QImage &picture)
{
    stream.last = picture;
    stream.recovery.pictureShown();
    stream.tell([&picture](CameraFeed *feed) { emit feed->picture(picture); });
}

void CameraFeeds::streamBroke(Stream &stream, const QString &text)
{
    emit log(QStringLiteral("ERROR: VIDEO: The stream of %1 stopped: %2")
                 .arg(URLForLog(stream.link), text));
    stream.client.Disconnect();
    // A camera that rebooted or lost its network for a moment comes back.
    const int pause = stream.recovery.streamBroke();
    stream.tell([pause](CameraFeed *feed) { emit feed->broken(pause); });
}

void CameraFeeds::streamRefused(Stream &stream, CameraFeed::Refusal why)
{
    // The camera answered, and will answer the same way again.
    stream.recovery.forget();
    stream.client.Disconnect();
    stream.tell([why](CameraFeed *feed) { emit feed->refused(why); });
}

void CameraFeeds::pictureSizeChanged(const QString &key)
{
    // Frames are decoded at the size of the moment, from the next one on.
    if (Stream *stream = find(key))
        stream->client.setPictureSize(stream->pictureSize());
}

void CameraFeeds::release(CameraFeed *feed)
{
    const auto at = m_streams.find(feed->m_key);
    if (at == m_streams.end())
        return;
    Stream &stream = *at->second;
    stream.feeds.removeOne(feed);
    if (!stream.feeds.isEmpty()) {
        stream.client.setPictureSize(stream.pictureSize());
        return;
    }
    // Shown nowhere any more: the camera is let go. The client stops its
    // worker as it goes, and no event of it arrives after that.
    // It goes on the next turn of the event loop: this may run inside one
    // of the client's own events.
    stream.recovery.cancel();
    stream.client.Disconnect();
    m_leaving.push_back(std::move(at->second));
    m_streams.erase(at);
    QMetaObject::invokeMethod(
        this, [this] { m_leaving.clear(); }, Qt::QueuedConnection);
}

bool CameraFeeds::isConnected(const CameraSource &source) const
{
    return find(keyOf(source)) != nullptr;
}

bool CameraFeeds::hasWorker(const QString &link) const
{
    for (const auto &[key, stream] : m_streams) {
        if (stream->link == link && stream->client.hasWorker())
            return true;
    }
    return false;
}
