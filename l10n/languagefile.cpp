/*
 * Reads, queries and writes language files. parse() checks the signature line, then decodes each
 * later line on its own and uses LineReader to read it as a header key, a section heading or an
 * entry; a bad line is named in problems and skipped, so one damaged line does not cost the rest.
 * Window texts are stored by context and design text, with their file order kept, and lexicon
 * items by index. serialize() writes the catalogue's sections and entries in catalogue order, then
 * whatever the file holds that the catalogue lacks, and save() writes that text through QSaveFile.
 */
#include "languagefile.h"

#include "languagesettings.h"
#include "messages.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace {

// The U+0004 separator keeps ("A", "BC") and ("AB", "C") apart, as long as neither part contains
// that character.
QString keyOf(const QString &context, const QString &designText)
{
    return context + QChar(0x04) + designText;
}

// Any section with this name holds lexicon items, not window texts, in both parse() and
// serialize().
const QString LexiconContext = QString::fromLatin1(TMessages::Context);

// Reads one line of a language file from left to right.
class LineReader
{
public:
    // Only a view is held, so the line must outlive the reader; in parse() the trimmed line lives
    // for the whole loop pass.
    explicit LineReader(QStringView line)
        : m_line(line)
    { }

    // Each reading method calls this first, so spaces may stand between any two tokens.
    void skipSpace()
    {
        while (m_pos < m_line.size() && m_line[m_pos].isSpace())
            ++m_pos;
    }
    // Trailing spaces count as the end; parse() uses this to reject anything after a closing
    // quote.
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_line.size();
    }
    // The position moves only on a match, so a failed take() leaves the reader where it was.
    bool take(QChar c)
    {
        skipSpace();
        if (m_pos < m_line.size() && m_line[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool peek(QChar c)
    {
        skipSpace();
        return m_pos < m_line.size() && m_line[m_pos] == c;
    }
    // A bare word: letters, digits, '_' and '-'.
    QString word()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (
            m_pos < m_line.size()
            && (m_line[m_pos].isLetterOrNumber() || m_line[m_pos] == u'_' || m_line[m_pos] == u'-'))
            ++m_pos;
        // Empty when the next character is not a word character, e.g. for the line = "x"; parse()
        // then rejects it as a header key or a number.
        return m_line.sliced(start, m_pos - start).toString();
    }
    // A quoted text; nullopt with error set when it is not one.
    std::optional<QString> quoted(QString *error)
    {
        skipSpace();
        if (m_pos >= m_line.size() || m_line[m_pos] != u'"') {
            *error = QStringLiteral("a text in double quotes was expected");
            return std::nullopt;
        }
        QString text;
        for (++m_pos; m_pos < m_line.size(); ++m_pos) {
            const QChar c = m_line[m_pos];
            if (c == u'"') {
                ++m_pos;
                return text;
            }
            if (c != u'\\') {
                text += c;
                continue;
            }
            // A backslash as the last character leaves the loop, and the text is reported as
            // missing its closing quote.
            if (++m_pos >= m_line.size())
                break;
            // The character after the backslash picks the escaped character; one with no meaning
            // fails the whole text.
            const std::optional<QChar> character = DesignCatalogue::escapedCharacter(m_line[m_pos]);
            if (!character) {
                *error = QStringLiteral("unknown escape \\%1 (use \\\" \\\\ \\n \\t or \\r)")
                             .arg(m_line[m_pos]);
                return std::nullopt;
            }
            text += *character;
        }
        *error = QStringLiteral("the closing double quote is missing");
        return std::nullopt;
    }

private:
    QStringView m_line;
    qsizetype m_pos = 0;
};

} // namespace

QString LanguageFile::translation(const QString &context, const QString &designText) const
{
    // A missing key gives a default Entry, so an unknown text reads as empty, the same as "not
    // translated yet".
    return m_entries.value(keyOf(context, designText)).translation;
}

void LanguageFile::setTranslation(const QString &context, const QString &designText,
                                  const QString &translation)
{
    const QString key = keyOf(context, designText);
    auto it = m_entries.find(key);
    // A key is added to m_order only the first time, so setting it again keeps its place and
    // replaces only the translation.
    if (it == m_entries.end()) {
        m_order.append(key);
        m_entries.insert(key, Entry {context, designText, translation});
    } else {
        it->translation = translation;
    }
}

QString LanguageFile::lexiconItem(int index) const
{
    return m_lexicon.value(index);
}

void LanguageFile::setLexiconItem(int index, const QString &translation)
{
    // insert() replaces any earlier translation of the same index.
    m_lexicon.insert(index, translation);
}

QString LanguageFile::translation(const DesignText &text) const
{
    // A lexicon index of -1 or below marks a window text, found by context and text.
    return text.lexiconIndex >= 0 ? lexiconItem(text.lexiconIndex)
                                  : translation(text.context, text.text);
}

QList<LanguageFile::Entry> LanguageFile::entries() const
{
    QList<Entry> list;
    list.reserve(m_order.size());
    // Following m_order keeps the file's own entry order through a load and a save.
    for (const QString &key : m_order)
        list.append(m_entries.value(key));
    return list;
}

std::optional<LanguageFile> LanguageFile::parse(const QByteArray &bytes, QStringList *problems)
{
    // A CRLF line keeps its '\r' here and loses it to trimmed() below; a final newline leaves an
    // empty last piece, which is skipped as blank.
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray first = lines.value(0);
    // Only the first line can carry the mark, so only it is stripped.
    if (first.startsWith("\xEF\xBB\xBF")) // editors on some systems start UTF-8 with a mark
        first.remove(0, 3);
    if (first.trimmed() != LanguageSettings::Signature) {
        problems->append(QStringLiteral("it is not a language file: its first line is not %1")
                             .arg(QLatin1String(LanguageSettings::Signature)));
        return std::nullopt;
    }

    LanguageFile file;
    QString section;
    QHash<QString, int> seen; // key -> line of its first entry
    for (int number = 2; number <= lines.size(); ++number) {
        auto problem = [&](const QString &text) {
            problems->append(QStringLiteral("line %1: %2").arg(number).arg(text));
        };
        // A fresh decoder per line means bad bytes in one line cannot spill into the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(lines[number - 1]);
        if (decoder.hasError()) {
            problem(QStringLiteral("is not UTF-8 text"));
            continue;
        }
        const QString trimmed = line.trimmed();
        // Comments are whole lines only: a # after an entry is reported as text after the closing
        // quote.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']') || trimmed.size() < 3) {
                problem(QStringLiteral("a section is written [Name]"));
                continue;
            }
            // The name is trimmed, so "[ TMessages ]" is the lexicon section too.
            section = trimmed.sliced(1, trimmed.size() - 2).trimmed();
            continue;
        }

        LineReader reader(trimmed);
        QString error;
        // Before the first section only the header keys may stand.
        if (section.isEmpty()) {
            const QString key = reader.word();
            if (key != u"code" && key != u"name") {
                problem(QStringLiteral("only code = \"...\" and name = \"...\" may stand before "
                                       "the first [section]"));
                continue;
            }
            if (!reader.take(u'=')) {
                problem(QStringLiteral("expected %1 = \"...\"").arg(key));
                continue;
            }
            const auto value = reader.quoted(&error);
            if (!value || !reader.atEnd()) {
                problem(value ? QStringLiteral("text after the closing quote") : error);
                continue;
            }
            (key == u"code" ? file.code : file.name) = *value;
            continue;
        }

        // An entry: "design text" = "translation", or index = "translation"
        // in the lexicon's section.
        int lexiconIndex = -1;
        QString designText;
        if (reader.peek(u'"')) {
            const auto key = reader.quoted(&error);
            if (!key) {
                problem(error);
                continue;
            }
            designText = *key;
            if (section == LexiconContext) {
                // The first item whose design text equals the key wins; the loop stops once an
                // index is set.
                for (int i = 0; i < TMessages::Count && lexiconIndex < 0; ++i)
                    if (designText == QString::fromUtf8(TMessages::designText(i)))
                        lexiconIndex = i;
                if (lexiconIndex < 0) {
                    problem(QStringLiteral("\"%1\" is not an item of the message lexicon")
                                .arg(designText));
                    continue;
                }
            }
        } else {
            const QString word = reader.word();
            bool isNumber = false;
            // An empty or non-numeric word fails toInt(), and numbers are accepted only in the
            // lexicon section.
            const int index = word.toInt(&isNumber);
            if (!isNumber || section != LexiconContext) {
                problem(QStringLiteral("expected \"design text\" = \"translation\""));
                continue;
            }
            // If TMessages::Count were 10, "12 = ..." would be reported as outside items 0 to 9.
            if (index < 0 || index >= TMessages::Count) {
                problem(QStringLiteral("the message lexicon has items 0 to %1, not %2")
                            .arg(TMessages::Count - 1)
                            .arg(index));
                continue;
            }
            lexiconIndex = index;
        }
        if (!reader.take(u'=')) {
            problem(QStringLiteral("expected = and the translation after the design text"));
            continue;
        }
        const auto translation = reader.quoted(&error);
        if (!translation || !reader.atEnd()) {
            problem(translation ? QStringLiteral("text after the closing quote") : error);
            continue;
        }
        // The "#<index>" keys contain no U+0004, so they never meet a window text's key; a quoted
        // and a numbered entry for the same item share one key and count as a repeat.
        const QString key = lexiconIndex >= 0 ? QStringLiteral("#%1").arg(lexiconIndex)
                                              : keyOf(section, designText);
        // seen keeps the first line's number, but the later entry is still stored below and
        // overwrites, so the last one counts.
        if (const auto earlier = seen.constFind(key); earlier != seen.cend())
            problem(QStringLiteral("repeats the entry of line %1; this one counts").arg(*earlier));
        else
            seen.insert(key, number);
        if (lexiconIndex >= 0)
            file.setLexiconItem(lexiconIndex, *translation);
        else
            file.setTranslation(section, designText, *translation);
    }
    // The file is returned even when problems were added; the caller decides from the list.
    return file;
}

std::optional<LanguageFile> LanguageFile::load(const QString &path, QStringList *problems)
{
    QFile in(path);
    // parse() and load() write to problems without a null check, so callers must pass a list.
    if (!in.open(QIODevice::ReadOnly)) {
        problems->append(QStringLiteral("it cannot be read: %1").arg(in.errorString()));
        return std::nullopt;
    }
    return parse(in.readAll(), problems);
}

// Every other character, including non-ASCII, is written as it is.
QString LanguageFile::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

QByteArray LanguageFile::serialize(const QList<DesignText> &catalogue) const
{
    QString out;
    auto line = [&out](const QString &text) {
        out += text;
        out += u'\n';
    };
    line(QString::fromLatin1(LanguageSettings::Signature));
    line(QStringLiteral("# Tivok language file, UTF-8 text. Each entry: \"design text\" = "
                        "\"translation\","));
    line(QStringLiteral("# in the [section] of the window that shows it; an empty translation "
                        "shows the"));
    line(QStringLiteral("# design text. Keep every %1, %2 ... and every & of the design text."));
    line(QStringLiteral("code = ") + quoted(code));
    line(QStringLiteral("name = ") + quoted(name));

    // Sections in the catalogue's order, then any the catalogue lacks.
    QStringList contexts;
    // Contexts come in the order the catalogue first names them.
    for (const DesignText &text : catalogue)
        if (!contexts.contains(text.context))
            contexts.append(text.context);
    // The lexicon section goes first when the file has items but the catalogue has no lexicon
    // entry.
    if (!m_lexicon.isEmpty() && !contexts.contains(LexiconContext))
        contexts.prepend(LexiconContext);
    for (const QString &key : m_order)
        if (!contexts.contains(m_entries[key].context))
            contexts.append(m_entries[key].context);

    // written stops a text that the catalogue lists twice in one context from being written twice,
    // and later marks which stored entries the catalogue already covered.
    QSet<QString> written;
    QSet<int> writtenItems;
    for (const QString &context : contexts) {
        line(QString());
        line(QLatin1Char('[') + context + QLatin1Char(']'));
        for (const DesignText &text : catalogue) {
            if (text.context != context)
                continue;
            if (text.lexiconIndex >= 0) {
                // The design text goes above as a comment; on reading, the comment is skipped and
                // the index alone keys the item.
                line(QStringLiteral("# ") + text.text);
                line(QString::number(text.lexiconIndex) + QStringLiteral(" = ")
                     + quoted(lexiconItem(text.lexiconIndex)));
                writtenItems.insert(text.lexiconIndex);
            } else if (!written.contains(keyOf(context, text.text))) {
                line(quoted(text.text) + QStringLiteral(" = ")
                     + quoted(translation(context, text.text)));
                written.insert(keyOf(context, text.text));
            }
        }
        // What the catalogue does not know is kept: a translation made for
        // another version of the program is not thrown away.
        bool marked = false;
        auto markOnce = [&] {
            // exchange() returns the old flag, so the note is written only before the first
            // leftover of a section.
            if (!std::exchange(marked, true))
                line(QStringLiteral("# Not a design text of this version:"));
        };
        if (context == LexiconContext)
            for (auto it = m_lexicon.cbegin(); it != m_lexicon.cend(); ++it)
                if (!writtenItems.contains(it.key())) {
                    markOnce();
                    line(QString::number(it.key()) + QStringLiteral(" = ") + quoted(it.value()));
                }
        for (const QString &key : m_order) {
            const Entry &entry = m_entries[key];
            if (entry.context != context || written.contains(key))
                continue;
            markOnce();
            line(quoted(entry.designText) + QStringLiteral(" = ") + quoted(entry.translation));
        }
    }
    // Every line, the last included, ends with '\n'.
    return out.toUtf8();
}

bool LanguageFile::save(const QString &path, const QList<DesignText> &catalogue,
                        QString *error) const
{
    // QSaveFile writes elsewhere until commit() replaces the file, so the old file stays whole if
    // anything fails.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = serialize(catalogue);
        // A short write skips commit(); QSaveFile drops the uncommitted data when it goes out of
        // scope.
        if (out.write(bytes) == bytes.size() && out.commit())
            return true;
    }
    // Unlike problems in parse(), error is optional here.
    if (error)
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
    return false;
}
