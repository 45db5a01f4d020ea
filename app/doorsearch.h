// Finding a door among up to a hundred by what the user remembers of it:
// a part of its name, its number in the list, its phone number or its
// address. Apart from any widget, so the rules can be tested on their own.
#pragma once

#include <QList>
#include <QString>

struct TConfig;

// One door as the picker lists it.
struct DoorListing
{
    int door = -1; // the door's index, the index of its tab
    QString number; // the door's place in the list, counted from 1
    QString name;
    QString phone; // the number the intercom is called on
    QString address; // where the intercom is reached on the network

    bool operator==(const DoorListing &) const = default;
};

class DoorSearch
{
public:
    DoorSearch() = default;
    explicit DoorSearch(const QList<DoorListing> &doors);

    // The configured doors, in the order of their tabs.
    static QList<DoorListing> listing(const TConfig &config);
    // The text as the search compares it: case folded, without diacritics
    // ("Řeznická" is found by "reznicka"), spaces made single.
    static QString folded(const QString &text);

    // The doors matching what has been typed, best first: every word typed
    // must occur in the door's number, name, phone number or address. A
    // word equal to the door's number or phone number puts the door first,
    // one that starts the name or a word of it next, the rest keep their
    // order. An empty text lists every door.
    QList<DoorListing> find(const QString &typed) const;

    const QList<DoorListing> &doors() const { return m_doors; }

private:
    struct Folded
    {
        QString number;
        QString name;
        QString phone;
        QString everything; // number, name, phone and address, for the words
    };
    QList<DoorListing> m_doors;
    QList<Folded> m_folded;
};
