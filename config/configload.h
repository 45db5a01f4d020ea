// Reading Tivok.ini at start-up. The file is the user's and may have been
// edited by hand, cut short or damaged: it is read within bounds, what a
// save would lose is reported, and the file as it was is kept beside it
// before anything replaces it.
#pragma once

#include "model/global.h"

#include <QStringList>

namespace ConfigLoad {

// No configuration comes near these: a file of a hundred doors is some
// hundred kilobytes, and a link or a name is a line of text.
inline constexpr qint64 MaxFileSize = 1024 * 1024;
inline constexpr qsizetype MaxValueLength = 4096;

struct Result
{
    TConfig config;
    QStringList log; // the lines to log, in order
};

// The path of the copy that keeps a file that could not be used whole.
QString damagedCopyPath(const QString &path);

// Reads the configuration file at path; a missing file gives the defaults.
Result load(const QString &path, int screenScale, const QString &defaultServerKey,
            const TConfig &previous);

} // namespace ConfigLoad
