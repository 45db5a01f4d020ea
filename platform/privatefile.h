// Files that only their owner may read: the log names accounts and
// addresses.
#pragma once

#include <QByteArray>
#include <QString>

namespace PrivateFile {

// Appends data to the file at path, creating it readable and writable by
// its owner alone; an existing file keeps its permissions. The file is
// opened for this call and closed again, so nothing stays open between
// calls. False when anything failed.
bool append(const QString &path, const QByteArray &data);

// Writes the file at path anew, readable and writable by its owner alone:
// the data goes to a new file beside it that then replaces the old one, so
// a failed write keeps what was there. False when anything failed.
bool replace(const QString &path, const QByteArray &data);

} // namespace PrivateFile
