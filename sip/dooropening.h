// What the engine is told to open a door: the relay's code sent as DTMF in a
// call, set up first when there is none, and ended after the code.
#pragma once

#include "enginecommands.h"

// The steps that open relay (0-based) of door, by the call state (a
// ::CallState value): ringing, the call is answered first; in a call, the
// code goes at once; otherwise the door is called without video first. The
// engine is given a second between the steps, and "terminate" ends the call
// after the code. The log shows the code as the secret mask. Empty when the
// relay has no code (or there is no such relay).
EngineCommands::Sequence doorOpeningSteps(const TConfig &config, const TDoor &door, int relay,
                                          int callState);
