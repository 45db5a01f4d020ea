/*
 * Builds the list of design texts that translations are made from. The message lexicon comes
 * first, read from TMessages by index. After it come the windows' texts, read from a tab-separated
 * listing in the application's resources. parseListing splits that listing into context and
 * escaped text, decoding each escape with escapedCharacter. builtIn joins both parts once and
 * keeps the result for the life of the process.
 */
#include "designcatalogue.h"

#include "messages.h"

#include <QFile>

namespace DesignCatalogue {

namespace {

QString unescape(QStringView text, bool *ok)
{
    QString out;
    out.reserve(text.size());
    *ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // The index moves past the backslash before the letter is read. A backslash at the very
        // end leaves no letter, which counts as a bad escape, as an unknown letter does.
        const std::optional<QChar> character
            = ++i < text.size() ? escapedCharacter(text[i]) : std::nullopt;
        if (!character) {
            *ok = false;
            // On a bad escape ok turns false and the caller drops the whole line, whatever was
            // decoded so far.
            break;
        }
        out += *character;
    }
    return out;
}

} // namespace

std::optional<QChar> escapedCharacter(QChar letter)
{
    switch (letter.unicode()) {
    case u'\\':
    case u'"':
        return letter;
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    case u'r':
        return u'\r';
    default:
        return std::nullopt;
    }
}

QList<DesignText> lexicon()
{
    QList<DesignText> items;
    for (int i = 0; i < TMessages::Count; ++i)
        items.append({QString::fromLatin1(TMessages::Context),
                      QString::fromUtf8(TMessages::designText(i)), i});
    return items;
}

QList<DesignText> parseListing(const QByteArray &listing, QStringList *problems)
{
    QList<DesignText> texts;
    const QString lexiconContext = QString::fromLatin1(TMessages::Context);
    const QList<QByteArray> lines = listing.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]);
        if (line.isEmpty())
            continue;
        const QStringList columns = line.split(u'\t');
        // Columns after the second are ignored: a line Form TAB Hello TAB x still gives context
        // Form and text Hello.
        bool ok = columns.size() >= 2 && !columns[0].isEmpty();
        const QString text = ok ? unescape(columns[1], &ok) : QString();
        if (!ok) {
            if (problems)
                problems->append(QStringLiteral("line %1: expected context, tab, text").arg(n + 1));
            continue;
        }
        // Lexicon lines are dropped because lexicon() supplies those items with their indices; a
        // copy from the listing would carry index -1 and appear twice.
        if (columns[0] != lexiconContext)
            texts.append({columns[0], text});
    }
    return texts;
}

const QList<DesignText> &builtIn()
{
    // The build lists the windows' texts with tools/extracttexts.py into
    // this resource, so the catalogue follows the sources by itself.
    static const QList<DesignText> catalogue = [] {
        QList<DesignText> all = lexicon();
        QFile listing(QStringLiteral(":/l10n/designtexts.txt"));
        // A resource that cannot be opened leaves the catalogue with the lexicon alone.
        if (listing.open(QIODevice::ReadOnly))
            all += parseListing(listing.readAll());
        return all;
    }();
    return catalogue;
}

} // namespace DesignCatalogue
