#pragma once

#include <vector>

namespace Engine {

// The process's UDP sockets bound to the given local port: the SIP
// listening socket(s) of the core. liblinphone reads them only inside
// iterate(), so the main loop can sleep on them together with its input
// and react to a SIP message at once instead of at the next tick.
std::vector<int> udpSocketsOnPort(int port);

} // namespace Engine
