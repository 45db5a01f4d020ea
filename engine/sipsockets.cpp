/*
 * Finds this process's own UDP sockets bound to a given local port by walking the descriptor
 * entries in /proc/self/fd. Each entry must be a number, a socket, of datagram type, and have an
 * IPv4 or IPv6 local address carrying the port. The matches come back in directory order.
 */
#include "sipsockets.h"

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>

namespace Engine {

std::vector<int> udpSocketsOnPort(int port)
{
    std::vector<int> sockets;
    // A port of zero or below can match nothing, so the scan is skipped and the list comes back
    // empty.
    if (port <= 0)
        return sockets;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    // The directory stream's own descriptor shows up in the listing too, so it is remembered and
    // passed over.
    const int folderFd = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries such as "." and "..", which are not whole numbers, are skipped here.
        if (end == entry->d_name || *end != '\0' || fd == folderFd)
            continue;
        struct stat status
        {
        };
        if (::fstat(int(fd), &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (::getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0
            || type != SOCK_DGRAM)
            continue;
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (::getsockname(int(fd), reinterpret_cast<sockaddr *>(&address), &length) != 0)
            continue;
        int localPort = 0;
        if (address.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
        // Other address families leave localPort at 0, which never equals a port that passed the
        // check above.
        if (localPort == port)
            sockets.push_back(int(fd));
    }
    ::closedir(folder);
    return sockets;
}

} // namespace Engine
