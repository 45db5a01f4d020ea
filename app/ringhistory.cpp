/*
 * Keeps the ring record as a JSON array in the folder's index file, plus one JPEG per ring named
 * from the ring's id. A ring passes through begin, an optional keepPicture, any number of settle
 * calls and finish. While it is open it is the list's last entry, and each step saves the whole
 * index and emits changed. load rebuilds the list from the file, drops bad or repeated ids and
 * removes picture files that no ring refers to. trim keeps the ring count and picture bytes within
 * the limits by dropping the oldest rings.
 */
#include "ringhistory.h"

#include "platform/folders.h"
#include "platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// The words in the file: they stay as they are whatever the language.
constexpr std::array<const char *, 4> OutcomeWords {"ringing", "missed", "answered", "door opened"};
// A record larger than this is no record of ours.
constexpr qint64 MaxIndexBytes = 16 * 1024 * 1024;

RingHistory::Outcome outcomeOf(const QString &word)
{
    // A word maps to the Outcome at its position, so OutcomeWords must keep the enum's order; an
    // unknown or missing word reads as Missed.
    for (std::size_t i = 0; i < OutcomeWords.size(); ++i) {
        if (word == QLatin1String(OutcomeWords[i]))
            return RingHistory::Outcome(i);
    }
    return RingHistory::Outcome::Missed;
}

// A picture's name is the ring's own, so nothing from outside names a file.
QString pictureName(qint64 id)
{
    // Id 42 gives "ring-42.jpg"; removeStrayPictures matches the same pattern.
    return QStringLiteral("ring-%1.jpg").arg(id);
}

} // namespace

RingHistory::RingHistory(const QString &folder, QObject *parent)
    : RingHistory(folder, Limits {}, parent)
{ }

RingHistory::RingHistory(const QString &folder, Limits limits, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_limits(limits)
{ }

QString RingHistory::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ringing:
        return tr("Zvoní");
    case Outcome::Missed:
        return tr("Zmeškané");
    case Outcome::Answered:
        return tr("Přijaté");
    case Outcome::DoorOpened:
        return tr("Dveře otevřeny");
    }
    return {};
}

void RingHistory::load()
{
    m_rings.clear();
    const QString path = Folders::join(m_folder, QLatin1String(IndexName));
    QFile file(path);
    // With no file the history is empty and no message is sent.
    if (!file.exists())
        return;
    QJsonParseError error {};
    QJsonDocument document;
    // A file over the limit is not read; the document stays null and the file is treated as
    // damaged.
    if (file.size() <= MaxIndexBytes && file.open(QIODevice::ReadOnly))
        document = QJsonDocument::fromJson(file.read(MaxIndexBytes), &error);
    file.close();
    if (!document.isArray()) {
        // The damaged record is kept aside for a look; the history starts anew.
        const QString aside = path + QStringLiteral(".damaged");
        // The old copy is removed first, since QFile::rename does not overwrite an existing file.
        QFile::remove(aside);
        QFile::rename(path, aside);
        emit message(QStringLiteral("ERROR: The ring history %1 is damaged (%2); kept as %3")
                         .arg(path, error.errorString(), aside));
        // The list is empty here, so every ring-*.jpg in the folder is removed.
        removeStrayPictures();
        return;
    }
    QSet<qint64> ids;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject o = value.toObject();
        Ring ring;
        // The id is stored as a JSON number; time is rebuilt from it, and the "time" field that
        // save writes is not read.
        ring.id = qint64(o.value(QLatin1String("id")).toDouble());
        ring.time = QDateTime::fromMSecsSinceEpoch(ring.id);
        ring.door = o.value(QLatin1String("door")).toInt(-1);
        ring.doorName = o.value(QLatin1String("name")).toString().left(256);
        ring.outcome = outcomeOf(o.value(QLatin1String("outcome")).toString());
        // A ring the program did not see to its end (it was stopped) went
        // unanswered as far as anyone knows.
        if (ring.outcome == Outcome::Ringing)
            ring.outcome = Outcome::Missed;
        // Ids of 0 or less are skipped, and for a repeated id only the first entry counts.
        if (ring.id <= 0 || ids.contains(ring.id))
            continue;
        ids.insert(ring.id);
        // The picture is found by the name derived from the id, since the index holds no picture
        // field; its size comes from the disk.
        const QFileInfo picture(Folders::join(m_folder, pictureName(ring.id)));
        if (picture.isFile()) {
            ring.picture = picture.fileName();
            ring.pictureBytes = picture.size();
        }
        m_rings.append(ring);
    }
    // Sorting by id restores oldest-first order, which begin and trim rely on.
    std::sort(m_rings.begin(), m_rings.end(),
              [](const Ring &a, const Ring &b) { return a.id < b.id; });
    removeStrayPictures();
    trim();
}

QList<RingHistory::Ring> RingHistory::rings() const
{
    QList<Ring> newestFirst(m_rings.crbegin(), m_rings.crend());
    return newestFirst;
}

QString RingHistory::picturePath(const Ring &ring) const
{
    return ring.picture.isEmpty() ? QString() : Folders::join(m_folder, ring.picture);
}

void RingHistory::begin(int door, const QString &doorName, const QDateTime &time)
{
    // An unfinished ring is finished first, so at most one ring is open.
    if (m_open)
        finish();
    Ring ring;
    ring.id = time.toMSecsSinceEpoch();
    // Ids must rise: a ring at or before the last id, for example time 500 after id 500, gets 501,
    // and its time is taken from the id so the two agree.
    if (!m_rings.isEmpty() && ring.id <= m_rings.last().id)
        ring.id = m_rings.last().id + 1;
    ring.time = QDateTime::fromMSecsSinceEpoch(ring.id);
    ring.door = door;
    ring.doorName = doorName.left(256);
    m_rings.append(ring);
    m_open = true;
    trim();
    save();
    emit changed();
}

QString RingHistory::keepPicture(const QByteArray &jpeg)
{
    // A ring keeps one picture; a second call for the same ring returns empty.
    if (!m_open || m_rings.isEmpty() || !m_rings.last().picture.isEmpty() || jpeg.isEmpty())
        return {};
    Ring &ring = m_rings.last();
    const QString name = pictureName(ring.id);
    if (!PrivateFile::replace(Folders::join(m_folder, name), jpeg)) {
        emit message(QStringLiteral("ERROR: The ring's picture could not be saved in ") + m_folder);
        return {};
    }
    ring.picture = name;
    ring.pictureBytes = jpeg.size();
    const QString path = Folders::join(m_folder, name);
    // The picture's bytes now count toward the limit; trim may drop older rings but never this
    // last one.
    trim();
    save();
    emit changed();
    return path;
}

void RingHistory::settle(Outcome outcome)
{
    // Outcomes compare in enum order, so Answered after DoorOpened is ignored while DoorOpened
    // after Answered is kept.
    if (!m_open || m_rings.isEmpty() || m_rings.last().outcome >= outcome)
        return;
    m_rings.last().outcome = outcome;
    save();
    emit changed();
}

RingHistory::Outcome RingHistory::finish()
{
    // With no open ring nothing is saved and Missed is reported.
    if (!m_open || m_rings.isEmpty())
        return Outcome::Missed;
    m_open = false;
    Ring &ring = m_rings.last();
    if (ring.outcome == Outcome::Ringing)
        ring.outcome = Outcome::Missed;
    const Outcome outcome = ring.outcome;
    save();
    emit changed();
    return outcome;
}

// The oldest rings go, with their pictures, beyond the count or the size;
// the ring under way always stays.
void RingHistory::trim()
{
    qint64 bytes = 0;
    for (const Ring &ring : std::as_const(m_rings))
        bytes += ring.pictureBytes;
    // With a limit of 500 rings, 501 entries lose the first one; the size check keeps the last
    // ring even when its picture alone exceeds the byte limit.
    while (m_rings.size() > 1 && (m_rings.size() > m_limits.rings || bytes > m_limits.bytes)) {
        const Ring oldest = m_rings.takeFirst();
        bytes -= oldest.pictureBytes;
        if (!oldest.picture.isEmpty())
            QFile::remove(Folders::join(m_folder, oldest.picture));
    }
}

void RingHistory::removeStrayPictures()
{
    // Rings without a picture add an empty name, which matches no file.
    QSet<QString> kept;
    for (const Ring &ring : std::as_const(m_rings))
        kept.insert(ring.picture);
    // Only files named like ring pictures are touched; other files in the folder stay.
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("ring-*.jpg")}, QDir::Files);
    for (const QString &name : files) {
        if (!kept.contains(name))
            QFile::remove(Folders::join(m_folder, name));
    }
}

bool RingHistory::save()
{
    QJsonArray array;
    for (const Ring &ring : std::as_const(m_rings)) {
        array.append(QJsonObject {
            {QLatin1String("id"), double(ring.id)},
            {QLatin1String("time"), ring.time.toString(Qt::ISODateWithMs)},
            {QLatin1String("door"), ring.door},
            {QLatin1String("name"), ring.doorName},
            {QLatin1String("outcome"), QLatin1String(OutcomeWords[std::size_t(ring.outcome)])},
        });
    }
    const QString path = Folders::join(m_folder, QLatin1String(IndexName));
    // The indented JSON replaces the whole file; on failure only a message goes out, and the list
    // in memory stays as it is.
    if (PrivateFile::replace(path, QJsonDocument(array).toJson(QJsonDocument::Indented)))
        return true;
    emit message(QStringLiteral("ERROR: The ring history could not be saved: ") + path);
    return false;
}
