/*
 * Turns the camera grid's stored door list into one door index per tile and back, and checks the
 * grid keys after the record is read. tileDoors parses the comma-separated text against the grid
 * size and the door count, and doorsText writes indexes back as text. checkRead uses both: it
 * resets an unusable flag or size, and rewrites GridDoors only when parsing reported a problem, so
 * a value that parses cleanly keeps its exact text.
 */
#include "cameragrid.h"

#include "configfields.h"
#include "inifile.h"

namespace CameraGrid {

bool isGridSize(int size)
{
    return size == SmallSize || size == LargeSize;
}

QList<int> tileDoors(const QString &text, int size, int doors, QStringList *problems)
{
    // An invalid size still yields MaxTiles (9) tiles, so the result never has more than nine
    // entries.
    const int tiles = isGridSize(size) ? size * size : MaxTiles;
    QList<int> result(tiles, NoDoor);
    if (text.trimmed().isEmpty())
        return result;
    const QStringList items = text.split(QLatin1Char(','));
    qsizetype beyond = 0; // doors written after the last tile
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items[i].trimmed();
        bool number = false;
        const int door = item.toInt(&number);
        // Blank items and 0 are skipped before the range check, so a 0 after the last tile is not
        // counted as beyond.
        if (item.isEmpty() || (number && door == 0))
            continue; // an empty tile, as written
        if (i >= tiles) {
            ++beyond;
            continue;
        }
        // Text that is not a whole number, a negative number or a door above the configured count
        // is reported; with doors at 0, every nonzero number lands here.
        if (!number || door < 1 || door > doors) {
            if (problems)
                problems->append(QStringLiteral("ERROR: \"%1\" in the camera grid's doors is no "
                                                "door of the configuration; its tile stays empty")
                                     .arg(item.left(40)));
            continue;
        }
        // Text numbers start at 1 and indexes at 0: "1,4,0,7" gives 0, 3, NoDoor, 6 for the first
        // four tiles when there are at least seven doors.
        result[i] = door - 1;
    }
    // One line for them all: a damaged value may hold thousands.
    if (beyond > 0 && problems)
        problems->append(QStringLiteral("ERROR: The camera grid has %1 tiles; the %2 door(s) "
                                        "written after them are left out")
                             .arg(tiles)
                             .arg(beyond));
    return result;
}

QString doorsText(const QList<int> &tiles)
{
    qsizetype used = tiles.size();
    // Trailing empty tiles are dropped and inner ones written as 0, so 0, NoDoor, 2, NoDoor gives
    // "1,0,3"; all empty gives an empty string.
    while (used > 0 && tiles[used - 1] < 0)
        --used;
    QStringList numbers;
    for (qsizetype i = 0; i < used; ++i)
        numbers << QString::number(tiles[i] < 0 ? 0 : tiles[i] + 1);
    return numbers.join(QLatin1Char(','));
}

void checkRead(const IniFile &ini, TConfig &config, QStringList *problems)
{
    const QString section = ConfigFields::sectionName(ConfigFields::Section::Application);
    auto report = [problems](const QString &line) {
        if (problems)
            problems->append(line);
    };
    if (const auto shown = ini.value(section, QStringLiteral("CameraGrid"));
        shown && *shown != QLatin1String("0") && *shown != QLatin1String("1")) {
        report(QStringLiteral("ERROR: The configuration file gives CameraGrid=%1, which is "
                              "neither 0 nor 1; the single camera picture is shown")
                   .arg(*shown));
        config.GridShown = false;
    }
    const auto size = ini.value(section, QStringLiteral("CameraGridSize"));
    // A value that does not parse counts as 0 and is reported; the replacement itself is made by
    // the GridSize check below.
    if (size && !isGridSize(IniFile::parseInteger(*size).value_or(0))) {
        report(QStringLiteral("ERROR: The configuration file gives CameraGridSize=%1, which is no "
                              "grid size (2 or 3); the grid of %2 by %2 is used")
                   .arg(*size)
                   .arg(LargeSize));
    }
    if (!isGridSize(config.GridSize))
        config.GridSize = LargeSize;
    QStringList doorProblems;
    const QList<int> tiles
        = tileDoors(config.GridDoors, config.GridSize, config.Doors, &doorProblems);
    if (!doorProblems.isEmpty()) {
        for (const QString &line : std::as_const(doorProblems))
            report(line);
        // Rewriting from the parsed tiles drops the unusable numbers and the doors after the last
        // tile.
        config.GridDoors = doorsText(tiles);
    }
}

} // namespace CameraGrid
