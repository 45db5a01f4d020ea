/*
 * Reads machine facts for logging from Qt and the kernel: network addresses, kernel name, memory
 * from /proc and resource limits, and disk space of the current folder. Values that cannot be read
 * come out as zero, -1 or "unknown" instead of failing.
 */
#include "systeminfo.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QStorageInfo>

#include <sys/resource.h>
#include <sys/utsname.h>

namespace SystemInfo {

QStringList ipAddresses()
{
    QStringList result;
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            result.append(address.toString());
    }
    return result;
}

QString osVersion()
{
    utsname name {};
    if (::uname(&name) != 0)
        return QStringLiteral("unknown");
    return QString::fromLocal8Bit(name.sysname) + QLatin1Char('.')
        + QString::fromLocal8Bit(name.release) + QLatin1Char('.')
        + QString::fromLocal8Bit(name.version);
}

namespace {
// A "Key:   1234 kB" line of /proc/meminfo, in bytes.
quint64 memInfoBytes(const QByteArray &meminfo, const QByteArray &key)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith(key + ':'))
            continue;
        // For "MemTotal:   16318480 kB" the rest simplifies to "16318480 kB", and its first word
        // times 1024 gives 16710123520 bytes; a missing key gives 0.
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        return parts.value(0).toULongLong() * 1024;
    }
    return 0;
}

quint64 usedAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // /proc/self/status uses the same "Key: n kB" lines, so the meminfo parser serves for VmSize.
    return memInfoBytes(status.readAll(), "VmSize");
}
} // namespace

Memory memory()
{
    Memory m;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QByteArray text = meminfo.readAll();
        m.totalPhys = memInfoBytes(text, "MemTotal");
        m.availPhys = memInfoBytes(text, "MemAvailable");
    }
    rlimit limit {};
    // Without a limit, 2^47 bytes (128 TiB) stands for the whole address space.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        m.totalVirtual = limit.rlim_cur;
    else
        m.totalVirtual = quint64(1) << 47; // the user half of a 64-bit address space
    const quint64 used = usedAddressSpace();
    // Clamped at zero should the used size exceed the limit.
    m.availVirtual = m.totalVirtual > used ? m.totalVirtual - used : 0;
    return m;
}

Disk disk()
{
    const QStorageInfo storage(QDir::currentPath());
    if (!storage.isValid() || !storage.isReady())
        return {};
    return {storage.bytesTotal(), storage.bytesAvailable()};
}

} // namespace SystemInfo
