// The camera grid: 2×2 or 3×3 tiles, each the live picture of a door's
// intercom camera with the door's name. The pictures come through the shared
// camera connections, so a camera shown in two tiles is connected once; the
// grid holds them only while it is live. A click on a tile chooses its door.
#pragma once

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class CameraFeed;
class CameraFeeds;
class CameraTile;
class QGridLayout;

class CameraGridView : public QWidget
{
    Q_OBJECT
public:
    CameraGridView(CameraFeeds *feeds, QWidget *parent = nullptr);
    ~CameraGridView() override;

    // The tiles a side and the door index of each tile (CameraGrid::NoDoor
    // for an empty one); a live grid connects its new cameras at once.
    void setChoice(int size, const QList<int> &doors);
    int gridSize() const { return m_size; }
    // Live: every tile's camera is connected; otherwise all are let go.
    void setLive(bool live);
    bool isLive() const { return m_live; }
    // The door that rings, or -1 while none does: its tiles are marked.
    void setRingingDoor(int door);
    // The door names again (the configuration or the language changed).
    void retranslate();

    CameraTile *tile(int index) const;
    int tileCount() const { return int(m_tiles.size()); }

signals:
    // A tile was clicked: the user wants that door in the single view.
    void doorChosen(int door);

private:
    struct Tile;
    void connectTile(Tile &tile);
    void showIdle(Tile &tile);

    CameraFeeds *m_feeds;
    QGridLayout *m_layout;
    std::vector<std::unique_ptr<Tile>> m_tiles;
    int m_size = 0;
    int m_ringingDoor = -1;
    bool m_live = false;
};
