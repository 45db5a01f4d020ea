#include "callerdoor.h"

#include "enginecommands.h"

int callerDoor(const TConfig &config, const TIncommingPhoneNumber &caller)
{
    const bool serverMode = EngineCommands::serverMode(config);
    // A door count out of range in a damaged file never reads past the doors.
    const int doors = qBound(0, config.Doors, MaxDoors);
    for (int d = 0; d < doors; ++d) {
        const TDoor &door = config.Door[d];
        if (serverMode) {
            const QString &number = door.DoorPhoneIncommingCallNumber.isEmpty()
                ? door.DoorPhoneCallNumber
                : door.DoorPhoneIncommingCallNumber;
            if (number == caller.PhoneNumber)
                return d;
        } else if (door.DoorPhoneIP == caller.IPAddress) {
            return d;
        }
    }
    return -1;
}
