/*
 * Matches typed words against the doors. The constructor folds each listing's fields once, so find
 * only folds the typed text. find keeps the doors whose joined folded text holds every word, gives
 * each a rank and stable-sorts by it. It then maps the hits back to the listings by index. listing
 * builds the listings from the configuration, one per tab.
 */
#include "doorsearch.h"

#include "model/global.h"

#include <algorithm>

DoorSearch::DoorSearch(const QList<DoorListing> &doors)
    : m_doors(doors)
{
    m_folded.reserve(m_doors.size());
    for (const DoorListing &door : m_doors) {
        // The address is folded only into everything; it is searched but never ranks a door.
        Folded f {folded(door.number), folded(door.name), folded(door.phone), {}};
        f.everything
            = QStringList {f.number, f.name, f.phone, folded(door.address)}.join(QLatin1Char('\n'));
        m_folded.append(f);
    }
}

QList<DoorListing> DoorSearch::listing(const TConfig &config)
{
    QList<DoorListing> doors;
    // Clamped, so a negative or too large door count never indexes past the Door array.
    const int count = qBound(0, config.Doors, MaxDoors);
    doors.reserve(count);
    for (int d = 0; d < count; ++d) {
        const TDoor &door = config.Door[d];
        doors.append(
            {d, QString::number(d + 1), door.DoorName, door.DoorPhoneCallNumber, door.DoorPhoneIP});
    }
    return doors;
}

QString DoorSearch::folded(const QString &text)
{
    // The canonical decomposition parts a letter from its accents, which
    // are then left out; what has no decomposition (Polish "ł") stays.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Example: "Ř" decomposes into "R" and a combining caron, and only "R" is kept.
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    // simplified trims the ends and makes each run of whitespace one space, which the split in
    // find relies on.
    return plain.toCaseFolded().simplified();
}

namespace {

// The name starts with the word, or a word of the name does.
bool startsAWord(const QString &name, const QString &word)
{
    // Every occurrence is tried: in "nabor bor" the word "bor" first follows a letter at 2, then a
    // space at 6, so it starts a word.
    for (qsizetype at = name.indexOf(word); at >= 0; at = name.indexOf(word, at + 1)) {
        if (at == 0 || !name.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QList<DoorListing> DoorSearch::find(const QString &typed) const
{
    // An empty or all-space text gives no words: every door then passes, has rank 2 and keeps its
    // order.
    const QStringList words = folded(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    struct Hit
    {
        int rank;
        int order;
    };
    QList<Hit> hits;
    for (int i = 0; i < m_folded.size(); ++i) {
        const Folded &door = m_folded[i];
        const bool all = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return door.everything.contains(word);
        });
        if (!all)
            continue;
        // Example: typed "12" puts the door whose number is "12" at rank 0, and a door named
        // "Vchod 12" at rank 1.
        int rank = 2;
        if (std::any_of(words.cbegin(), words.cend(), [&](const QString &word) {
                return word == door.number || word == door.phone;
            }))
            rank = 0;
        else if (!words.isEmpty()
                 && std::all_of(words.cbegin(), words.cend(),
                                [&](const QString &word) { return startsAWord(door.name, word); }))
            rank = 1;
        hits.append({rank, i});
    }
    // Stable, so doors of equal rank keep the listing's order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit &a, const Hit &b) { return a.rank < b.rank; });
    QList<DoorListing> found;
    found.reserve(hits.size());
    for (const Hit &hit : std::as_const(hits))
        found.append(m_doors[hit.order]);
    return found;
}
