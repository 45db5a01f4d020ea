// The passwords the settings dialog holds while it is open, and the rules
// by which a password edit takes what was typed into it.
//
// A password edit never shows a held value: it shows the mask when a value
// is held and is empty otherwise. Because the mask is made of "#", a typed
// text that contains "#" is taken for the mask (or part of it) and never
// replaces what is held.
#pragma once

#include "model/global.h"

#include <QString>

#include <array>

namespace SettingsCredentials {

// A password edit shows the program's one secret mask while a value is held.
inline const QString &Mask = ::SecretMask;
// The fixed user name of an intercom's service web interface.
inline const QString DoorWebUser = QStringLiteral("admin");

// What a password edit shows for a held value.
QString maskFor(const QString &held);

// The outcome of leaving a password edit: the value now held and the text
// the edit shows afterwards.
struct EditOutcome
{
    QString held;
    QString shown;
};

// The SIP account password, held in plain text.
EditOutcome sipPasswordLeft(const QString &typed, const QString &held);
// The intercom's web password, held in key form with the user "admin".
EditOutcome doorPasswordLeft(const QString &typed, const QString &held);
// An auxiliary camera's password, held in key form with the camera's user
// name; nothing is held while that user name is empty.
EditOutcome cameraPasswordLeft(const QString &typed, const QString &user, const QString &held);

} // namespace SettingsCredentials

// The credentials the dialog holds: the SIP password belongs to the account,
// the other five always to the door that is shown.
struct HeldCredentials
{
    QString HesloSIP;
    QString HesloVidea;
    std::array<QString, RelayCount> HesloKamera {};

    // Takes the shown door's credentials from a door entry, and gives them back.
    void loadDoor(const TDoor &door);
    void storeDoor(TDoor &door) const;
    void forgetDoor();
};
