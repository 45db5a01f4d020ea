/*
 * Keeps one Tile per shown position, pairing a reused CameraTile widget with its door and, while
 * the grid is live, a subscription from CameraFeeds. setChoice rebuilds the list and lays the
 * widgets out. setLive subscribes or drops every tile through connectTile. setRingingDoor and
 * retranslate redraw marks and names from the stored doors. Widget signals are matched against
 * m_tiles when they fire, so a reused widget acts for its current door and feed.
 */
#include "cameragridview.h"

#include "config/cameragrid.h"
#include "l10n/messages.h"
#include "model/global.h"
#include "video/camerafeeds.h"
#include "video/camerasource.h"
#include "widgets/cameratile.h"

#include <QGridLayout>

// One grid position; feed stays empty while the grid is not live or the door has no stream.
struct CameraGridView::Tile
{
    CameraTile *widget = nullptr;
    int door = CameraGrid::NoDoor;
    std::unique_ptr<CameraFeed> feed;
};

CameraGridView::CameraGridView(CameraFeeds *feeds, QWidget *parent)
    : QWidget(parent)
    , m_feeds(feeds)
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
}

CameraGridView::~CameraGridView() = default;

void CameraGridView::setChoice(int size, const QList<int> &doors)
{
    if (!CameraGrid::isGridSize(size))
        size = CameraGrid::LargeSize;
    const int count = size * size;
    // Tiles that stay keep their widget; a connection that stays shown in
    // the new grid is taken over before the old subscription goes, so a
    // camera in both is not connected anew.
    std::vector<std::unique_ptr<Tile>> old = std::move(m_tiles);
    m_tiles.clear();
    for (int i = 0; i < count; ++i) {
        auto tile = std::make_unique<Tile>();
        // Positions below the old count keep their widget. Only the extra positions get new
        // widgets, and the connections below are made once for each widget's whole life.
        if (i < int(old.size())) {
            tile->widget = old[i]->widget;
            old[i]->widget = nullptr;
        } else {
            tile->widget = new CameraTile(this);
            tile->widget->setObjectName(QStringLiteral("CameraTile%1").arg(i + 1));
            CameraTile *widget = tile->widget;
            connect(widget, &CameraTile::clicked, this, [this, widget] {
                // The door is looked up at click time, since setChoice may give this widget
                // another door; a tile with a negative door emits nothing.
                for (const auto &each : m_tiles) {
                    if (each->widget == widget && each->door >= 0)
                        emit doorChosen(each->door);
                }
            });
            connect(widget, &CameraTile::pictureSizeChanged, this, [this, widget](QSize size) {
                for (const auto &each : m_tiles) {
                    if (each->widget == widget && each->feed)
                        each->feed->setPictureSize(size);
                }
            });
        }
        tile->door = i < doors.size() ? doors[i] : CameraGrid::NoDoor;
        m_layout->addWidget(tile->widget, i / size, i % size);
        m_tiles.push_back(std::move(tile));
    }
    // row indexes both rows and columns here. The first size of each get stretch 1 and the rest
    // collapse; with size 2, row and column 2 get 0.
    for (int row = 0; row < CameraGrid::LargeSize; ++row) {
        m_layout->setRowStretch(row, row < size ? 1 : 0);
        m_layout->setColumnStretch(row, row < size ? 1 : 0);
    }
    m_size = size;
    retranslate();
    if (m_live) {
        for (const auto &tile : m_tiles)
            connectTile(*tile);
    }
    // Now the old subscriptions and the tiles no longer needed go.
    for (auto &tile : old)
        delete tile->widget;
    old.clear();
    // New tiles start unmarked, so the stored ringing door is applied to them again.
    setRingingDoor(m_ringingDoor);
}

void CameraGridView::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    if (live) {
        // The tiles' sizes are known before their cameras are asked for.
        m_layout->activate();
        for (const auto &tile : m_tiles)
            connectTile(*tile);
        return;
    }
    for (const auto &tile : m_tiles) {
        // Dropping the feed ends this grid's subscription, and the widget is blanked rather than
        // left showing an old frame.
        tile->feed.reset();
        showIdle(*tile);
    }
}

void CameraGridView::connectTile(Tile &tile)
{
    CameraTile *widget = tile.widget;
    const CameraSource source = cameraSource(tile.door, tile.door, Global::Config);
    // A door with no stream gets no subscription, only a status line.
    if (source.kind != CameraSource::Kind::Stream) {
        tile.feed.reset();
        widget->clearPicture();
        // An intercom without a camera link shows its picture only in a call.
        widget->setStatus(source.kind == CameraSource::Kind::VideoOverSip
                              ? tr("Obraz jen při hovoru")
                              : QString());
        return;
    }
    std::unique_ptr<CameraFeed> feed = m_feeds->subscribe(source, widget->pictureSize());
    widget->setStatus(QString());
    // A picture the feed already holds is shown at once, so the tile is not blank until the next
    // frame arrives.
    if (const QImage last = feed->lastPicture(); !last.isNull())
        widget->setPicture(last);
    else
        widget->clearPicture();
    // The widget is each connection's context, so these handlers stop once the widget is deleted.
    connect(feed.get(), &CameraFeed::picture, widget, [widget](const QImage &picture) {
        widget->setPicture(picture);
        widget->setStatus(QString());
    });
    connect(feed.get(), &CameraFeed::broken, widget, [widget](int pauseMs) {
        widget->clearPicture();
        // The pause is shown in whole seconds, at least one: 2500 ms shows 2 s and 400 ms shows 1
        // s.
        widget->setStatus(
            tr("Spojení s kamerou přerušeno, nové připojení za %1 s").arg(qMax(1, pauseMs / 1000)));
    });
    connect(feed.get(), &CameraFeed::refused, widget, [widget](CameraFeed::Refusal why) {
        widget->clearPicture();
        const int item = why == CameraFeed::Refusal::NoVideo ? TMessages::EntranceWithoutCamera
            : why == CameraFeed::Refusal::Unauthorized       ? TMessages::CameraUnauthorized
                                                             : TMessages::WrongCameraLink;
        widget->setStatus(TMessages::item(item));
    });
    // The new subscription is in place before the tile's old one goes.
    tile.feed = std::move(feed);
}

void CameraGridView::showIdle(Tile &tile)
{
    tile.widget->clearPicture();
    tile.widget->setStatus(QString());
}

void CameraGridView::setRingingDoor(int door)
{
    m_ringingDoor = door;
    for (const auto &tile : m_tiles)
        tile->widget->setRinging(door >= 0 && tile->door == door);
}

void CameraGridView::retranslate()
{
    for (const auto &tile : m_tiles) {
        // A door that is not configured gets no name and the arrow cursor instead of the pointing
        // hand.
        const bool known = isConfiguredDoor(Global::Config, tile->door);
        tile->widget->setName(known ? Global::Config.Door[tile->door].DoorName : QString());
        tile->widget->setCursor(known ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

CameraTile *CameraGridView::tile(int index) const
{
    // An index outside the tiles gives nullptr.
    return index >= 0 && index < int(m_tiles.size()) ? m_tiles[index]->widget : nullptr;
}
