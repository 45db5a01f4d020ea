// The settings dialog's working copy of the doors: one entry per tab of the
// dialog, and how many tabs there are. Nothing here reaches the
// configuration until the dialog saves.
#pragma once

#include "model/global.h"

#include <array>

using TTabs = std::array<TDoor, MaxDoors>;

class SettingsDoorTabs
{
public:
    // The doors of a configuration; a door count outside 1..100 gives none.
    void loadFrom(const TConfig &config);
    // Writes the door count and the doors into the configuration; entries
    // beyond the count are left as they are.
    void storeInto(TConfig &config) const;

    int count() const { return m_count; }
    bool isFull() const { return m_count >= MaxDoors; }
    // Appends a door and returns its index; -1 when all 100 exist.
    int append();
    // Drops the last door; false when there is none.
    bool removeLast();
    void clear() { m_count = 0; }

    TTabs Tabs {};

    // The values a new door starts with, named by its number.
    static TDoor presetDoor(int number);

private:
    int m_count = 0;
};
