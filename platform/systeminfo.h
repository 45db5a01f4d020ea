// Facts about the machine for the log's start-up block.
#pragma once

#include <QString>
#include <QStringList>

namespace SystemInfo {

// The machine's IPv4 addresses, loopback left out.
QStringList ipAddresses();
// Platform, release and version of the running kernel.
QString osVersion();

struct Memory
{
    quint64 totalPhys = 0;
    quint64 availPhys = 0;
    quint64 totalVirtual = 0; // the process's address-space limit
    quint64 availVirtual = 0;
};
Memory memory();

// Size and free space of the file system of the current folder; -1 each
// when it cannot be told.
struct Disk
{
    qint64 size = -1;
    qint64 free = -1;
};
Disk disk();

} // namespace SystemInfo
