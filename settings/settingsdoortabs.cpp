/*
 * Keeps the dialog's own array of doors with a separate count, copied from and back to a
 * configuration only by loadFrom and storeInto.
 */
#include "settingsdoortabs.h"

void SettingsDoorTabs::loadFrom(const TConfig &config)
{
    // A count of 0 or above MaxDoors loads no door at all.
    m_count = config.Doors >= 1 && config.Doors <= MaxDoors ? config.Doors : 0;
    for (int d = 0; d < m_count; ++d)
        Tabs[d] = config.Door[d];
}

void SettingsDoorTabs::storeInto(TConfig &config) const
{
    config.Doors = m_count;
    for (int d = 0; d < m_count; ++d)
        config.Door[d] = Tabs[d];
}

int SettingsDoorTabs::append()
{
    if (isFull())
        return -1;
    // Returns the old count as the new index: with 3 doors it returns 3 and the count becomes 4.
    // The entry itself is not reset; the caller fills it.
    return m_count++;
}

bool SettingsDoorTabs::removeLast()
{
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

TDoor SettingsDoorTabs::presetDoor(int number)
{
    TDoor door;
    door.DoorName = QString::number(number);
    door.DoorPhoneIP = QStringLiteral("192.168.1.250");
    door.DoorPhonePort = 80;
    door.DoorPhoneCallNumber = QStringLiteral("250");
    return door;
}
