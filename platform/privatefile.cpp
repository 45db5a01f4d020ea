#include "privatefile.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes all of data, as far as the file takes it; true when all went.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    return written == data.size();
}

} // namespace

namespace PrivateFile {

bool append(const QString &path, const QByteArray &data)
{
    // The mode is given at creation, so the file is never readable by
    // others, not even for a moment.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, data);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool replace(const QString &path, const QByteArray &data)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    const QByteArray name = QFile::encodeName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, data);
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed
        || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace PrivateFile
