// The camera grid's choice as the configuration keeps it: the tiles a side
// and the door of each tile, written as door numbers from 1 separated by
// commas, 0 for a tile left empty ("1,4,0,7"). A file edited by hand may say
// anything here: what cannot be used is reported and left out.
#pragma once

#include "model/global.h"

#include <QList>
#include <QStringList>

class IniFile;

namespace CameraGrid {

inline constexpr int SmallSize = 2;
inline constexpr int LargeSize = 3;
inline constexpr int MaxTiles = LargeSize * LargeSize;
// A tile without a door.
inline constexpr int NoDoor = -1;

bool isGridSize(int size);

// The door index of every tile, NoDoor for an empty one, as many as the
// grid has tiles. Numbers that name no configured door leave their tile
// empty; each is described in problems when given.
QList<int> tileDoors(const QString &text, int size, int doors, QStringList *problems = nullptr);
// The text of tiles' door indexes; trailing empty tiles are left out.
QString doorsText(const QList<int> &tiles);

// Brings the grid fields read from the file into a shape the program can
// use, with a log line for each value that could not be used.
void checkRead(const IniFile &ini, TConfig &config, QStringList *problems);

} // namespace CameraGrid
