/*
 * Turns the text a password edit holds when it is left into the value the dialog keeps and the
 * text the edit shows next, and copies the shown door's held passwords between HeldCredentials and
 * a door entry. Each of the three edit rules follows the same steps: empty text drops the held
 * value, text with "#" keeps it, and any other text becomes the new value, in plain form for SIP
 * and in key form for the door and cameras.
 */
#include "settingscredentials.h"

namespace SettingsCredentials {

namespace {
bool looksLikeMask(const QString &typed)
{
    // A single "#" is enough, so "ab#c" counts as the mask and keeps what is held.
    return typed.contains(QLatin1Char('#'));
}
} // namespace

QString maskFor(const QString &held)
{
    // Nothing held gives an empty edit, so an empty edit and an empty held value always go
    // together.
    return held.isEmpty() ? QString() : Mask;
}

EditOutcome sipPasswordLeft(const QString &typed, const QString &held)
{
    // Clearing the edit forgets the password: both held and shown come back empty.
    if (typed.isEmpty())
        return {};
    // Example: typed "abc" with held "x" gives held "abc" and the mask; typed "##" with held "x"
    // keeps "x".
    const QString now = looksLikeMask(typed) ? held : typed;
    return {now, maskFor(now)};
}

EditOutcome doorPasswordLeft(const QString &typed, const QString &held)
{
    if (typed.isEmpty())
        return {};
    const QString now = looksLikeMask(typed) ? held : EncodeCredentials(DoorWebUser, typed);
    // Shown masked only while something is held: a discarded entry must not
    // look as if it had been stored.
    return {now, maskFor(now)};
}

EditOutcome cameraPasswordLeft(const QString &typed, const QString &user, const QString &held)
{
    if (typed.isEmpty())
        return {};
    const QString now = looksLikeMask(typed) ? held : EncodeCredentials(user, typed);
    return {now, maskFor(now)};
}

} // namespace SettingsCredentials

void HeldCredentials::loadDoor(const TDoor &door)
{
    HesloVidea = door.DoorPhonePassword;
    // Copies every relay's camera password, whatever the door's relays are used for.
    for (int k = 0; k < RelayCount; ++k)
        HesloKamera[k] = door.Rele[k].CameraPassword;
}

void HeldCredentials::storeDoor(TDoor &door) const
{
    door.DoorPhonePassword = HesloVidea;
    for (int k = 0; k < RelayCount; ++k)
        door.Rele[k].CameraPassword = HesloKamera[k];
}

void HeldCredentials::forgetDoor()
{
    HesloVidea.clear();
    for (QString &camera : HesloKamera)
        camera.clear();
}
