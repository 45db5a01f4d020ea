// Helpers of the tests that run the real programs as processes: files read
// and written whole, the program folder staged in the test's home, a
// process ended politely, then firmly.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace TestSupport {

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Permissions are set only when given.
inline bool writeWholeFile(const QString &path, const QByteArray &bytes,
                           QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

// A copy of the program folder: Tivok ends every process running its own
// engine file when it starts, and must not end the engines of the tests
// running beside this one.
inline bool stageProgram(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(QFileInfo(source).canonicalFilePath(), target))
            return false;
    }
    return true;
}

inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace TestSupport
