// The record of the rings: when, which door, how it ended, and the first
// picture of the door's camera, kept in the user's data folder for the
// user alone and bounded in count and size.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class RingHistory : public QObject
{
    Q_OBJECT
public:
    // In rising order: a later event of a ring never lowers its outcome.
    enum class Outcome { Ringing, Missed, Answered, DoorOpened };

    struct Ring
    {
        qint64 id = 0; // milliseconds since the epoch at the ring, unique
        QDateTime time;
        int door = -1; // the door's index; -1 for a caller of no door
        QString doorName; // or the unknown caller
        Outcome outcome = Outcome::Ringing;
        QString picture; // file name in the folder; empty without one
        qint64 pictureBytes = 0;
    };

    struct Limits
    {
        int rings = 500;
        qint64 bytes = 200LL * 1024 * 1024;
    };

    static constexpr const char *IndexName = "rings.json";

    explicit RingHistory(const QString &folder, QObject *parent = nullptr);
    RingHistory(const QString &folder, Limits limits, QObject *parent = nullptr);

    // Reads the record; what it has to say goes out as message().
    void load();
    QString folder() const { return m_folder; }
    // Newest first.
    QList<Ring> rings() const;
    QString picturePath(const Ring &ring) const;
    static QString outcomeText(Outcome outcome);

    // A new ring: from now on the events below concern it.
    void begin(int door, const QString &doorName, const QDateTime &time);
    // The first picture after the ring is kept (a JPEG as the camera sent
    // it); later ones are not. The path of the stored picture, or empty.
    QString keepPicture(const QByteArray &jpeg);
    void settle(Outcome outcome);
    // The ring is over: one that nobody answered was missed. Returns the
    // ring's outcome.
    Outcome finish();
    bool ringOpen() const { return m_open; }

signals:
    void changed();
    void message(const QString &text);

private:
    QString m_folder;
    Limits m_limits;
    QList<Ring> m_rings; // oldest first
    bool m_open = false;

    bool save();
    void trim();
    void removeStrayPictures();
};
