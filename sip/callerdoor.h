// Which door an incoming call comes from.
#pragma once

#include "model/global.h"

// The index of the first configured door the caller matches, or -1 when no
// door does. In SIP server mode a door is known by its number: the incoming
// call number when one is set (an intercom may call from another number
// than the one it is called on), else its call number, compared with the
// user part of the caller's address. In peer-to-peer mode a door is known
// by its IP address, compared as text with the host part of the caller's
// address, so an address with a port matches no door.
int callerDoor(const TConfig &config, const TIncommingPhoneNumber &caller);
