/*
 * Builds a table from each plain English caption to the plain design texts it translates, then
 * uses it to rewrite and check the {{English}} and {{English|Czech}} marks of a Markdown document.
 * readText and quoted are the parsing helpers: readText reports a failure through *error, and
 * quoted takes one escaped string from a line and moves a position past it. plain brings every
 * text into the same form, whether it comes from the design list, the language file or a document,
 * so a lookup matches only when both sides went through it. load must fill m_designOf before
 * expand, which only reads it.
 */
#include "captions.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString readText(const QString &path, QString *error)
{
    QFile file(path);
    // On failure the message goes to *error and an empty string is returned; load tells failure
    // apart by *error being non-empty.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The quoted string that starts at text[*at] ("..." with \" \\ \n \t), or a
// null string when there is none; *at moves past it.
QString quoted(const QString &text, qsizetype *at)
{
    qsizetype i = *at;
    // Blanks before the opening quote are skipped, so a string after "= " is still found.
    while (i < text.size() && text[i].isSpace())
        ++i;
    // A null string, not an empty one, means there is no string here, and *at is left where it
    // was.
    if (i >= text.size() || text[i] != QLatin1Char('"'))
        return {};
    // Starts empty but not null, so a written "" is still told apart from no string at all.
    QString out(QLatin1String(""));
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            *at = i + 1;
            return out;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar e = text[++i];
            out += e == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : e == QLatin1Char('t')  ? QChar(QLatin1Char('\t'))
                                         : e;
            continue;
        }
        out += c;
    }
    // With no closing quote the string counts as missing and *at does not move.
    return {};
}

} // namespace

QString Captions::plain(const QString &caption)
{
    QString text = caption;
    // && is first parked as \x01 so that removing the single accelerator & leaves a written &.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // A document writes a value the program fills in as n.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    // Worked example: "&Save && close %1:" becomes "Save & close n:", then loses its colon to give
    // "Save & close n".
    text.replace(placeholder, QStringLiteral("n"));
    text = text.simplified();
    // Repeats, so "Open…:" loses both the colon and the ellipsis.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

bool Captions::load(const QString &english, const QString &designTexts, QString *error)
{
    const QString design = readText(designTexts, error);
    // Any text already in *error counts as a failure, so the caller must pass it in empty.
    if (!error->isEmpty())
        return false;
    QSet<QString> designed; // "section<TAB>plain design text"
    for (const QString &line : design.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Lines without a tab, or with an empty section before it, are skipped.
        if (tab > 0)
            designed.insert(line.left(tab) + QLatin1Char('\t') + plain(line.mid(tab + 1)));
    }

    const QString text = readText(english, error);
    if (!error->isEmpty())
        return false;
    QString section;
    QString comment;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('#'))) {
            // The latest # line stays in force until another one replaces it, even across a new
            // [section].
            comment = trimmed.mid(1).trimmed();
            continue;
        }
        qsizetype at = 0;
        // A quoted line has the form "source" = "translation".
        QString source = quoted(trimmed, &at);
        if (source.isNull()) {
            // A numbered message: its design text is the comment above it.
            const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
            bool number = false;
            // The key before = must be a whole number, as in 12 = "Delete"; then the text of the
            // comment above stands in for the source.
            trimmed.left(equals).trimmed().toInt(&number);
            if (section.isEmpty() || equals < 0 || !number)
                continue;
            source = comment;
            // The search for = below starts here and finds this same sign.
            at = equals;
        } else if (!designed.contains(section + QLatin1Char('\t') + plain(source))) {
            continue; // a translation the program no longer uses
        }
        at = trimmed.indexOf(QLatin1Char('='), at);
        if (at < 0)
            continue;
        ++at;
        const QString translation = quoted(trimmed, &at);
        // One English caption can translate several design texts, so each is added to the set kept
        // for it.
        if (!translation.isEmpty() && !source.isEmpty())
            m_designOf[plain(translation)].insert(plain(source));
    }
    // A file that yields no pair at all is an error, so a wrong path or format cannot pass every
    // check unnoticed.
    if (m_designOf.isEmpty()) {
        *error = QStringLiteral("%1 names no captions").arg(english);
        return false;
    }
    return true;
}

QString Captions::expand(const QString &markdown, const QString &name, QStringList *problems) const
{
    // Matches {{shown}} or {{shown|design}}. Neither part may contain braces, and the shown part
    // may not contain a bar.
    static const QRegularExpression caption(QStringLiteral(R"(\{\{([^{}|]*)(?:\|([^{}]*))?\}\})"));
    QString out;
    qsizetype done = 0;
    for (auto it = caption.globalMatch(markdown); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString shown = m.captured(1).trimmed();
        const QString design = m.captured(2).trimmed();
        // True whenever a bar is present, so "{{Save|}}" is still checked against an empty design
        // text.
        const bool withDesign = m.capturedLength(2) > 0 || m.captured(0).contains(QLatin1Char('|'));
        // The 1-based line of the mark, counted from the newlines before it.
        const int line = markdown.left(m.capturedStart()).count(QLatin1Char('\n')) + 1;
        const auto found = m_designOf.constFind(plain(shown));
        QString problem;
        // Only the first problem that applies is reported for each mark: a missing English text,
        // then an unknown caption, then a wrong design text.
        if (shown.isEmpty())
            problem = QStringLiteral("a caption without its English text");
        else if (found == m_designOf.cend())
            problem = QStringLiteral("the program has no caption \"%1\"").arg(shown);
        else if (withDesign && !found->contains(plain(design)))
            problem = QStringLiteral("the program's caption \"%1\" is not \"%2\" in Czech")
                          .arg(shown, design);
        if (!problem.isEmpty())
            problems->append(QStringLiteral("%1:%2: %3").arg(name).arg(line).arg(problem));
        // The text between marks is copied unchanged, and every mark is written out even when it
        // has a problem.
        out += markdown.mid(done, m.capturedStart() - done);
        out += QStringLiteral("**%1**").arg(shown);
        if (withDesign)
            out += QStringLiteral(" (*%1*)").arg(design);
        done = m.capturedEnd();
    }
    // The text after the last mark, or the whole text when there are no marks.
    out += markdown.mid(done);
    return out;
}
