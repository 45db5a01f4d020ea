/*
 * Keeps an INI file as a list of lines, each holding its text and its own line end, so writing
 * back gives the same bytes for every line not touched. Every look-up scans from the top:
 * findSection finds a header by name without regard to case, sectionEnd stops at the next header,
 * and findKey searches only between the two, skipping lines without "=" and keys starting with
 * ";". The write functions change only this list in memory; save puts it on disk, and load or
 * loadFromData first discard whatever the list held.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cctype>
#include <cstdint>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Drops spaces and tabs at both ends only, unlike QByteArray::trimmed, which drops all whitespace;
// "\t a b " gives "a b".
QByteArray trimmedBlanks(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The section name of a header line ("[name]"), if it is one.
std::optional<QString> sectionName(const QByteArray &line)
{
    // Most lines are no header: tell them apart without copying them, as
    // every look-up passes all lines.
    qsizetype first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    if (first == line.size() || line[first] != '[')
        return std::nullopt;
    const QByteArray t = trimmedBlanks(line);
    // The name ends at the first "]" and text after it is ignored, so "[Door 1] ; x" names "Door
    // 1"; a "[" without "]" is no header, and its line stays part of the section above.
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    // Whitespace inside the brackets goes too, so "[ Door 1 ]" matches "Door 1".
    return QString::fromUtf8(t.mid(1, close - 1)).trimmed();
}

bool namesMatch(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IniFile::load(const QString &path)
{
    // Cleared first, so a missing or unreadable file leaves an empty list rather than the previous
    // content.
    m_lines.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    loadFromData(file.readAll());
    return true;
}

void IniFile::loadFromData(const QByteArray &data)
{
    m_lines.clear();
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype nl = data.indexOf('\n', pos);
        Line line;
        // A last line without "\n" keeps an empty end, so data() writes it back without adding
        // one.
        if (nl < 0) {
            line.text = data.mid(pos);
            pos = data.size();
        } else {
            line.text = data.mid(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
        }
        // For "a=1\r\n" text becomes "a=1" and end "\r\n"; a lone "\r" elsewhere in a line stays
        // in its text.
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end.prepend('\r');
        }
        m_lines.append(line);
    }
}

QByteArray IniFile::data() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.text + line.end;
    return out;
}

bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Credentials live in these files: readable by their owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data()) < 0)
        return false;
    return file.commit();
}

// The first matching header wins; a later section of the same name is never reached by look-ups or
// writes.
qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i].text);
        if (name && namesMatch(*name, section))
            return i;
    }
    return -1;
}

// Returns the index of the next header, or m_lines.size() when the section is the last; the
// section's lines lie from header + 1 up to, not including, this index.
qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i].text))
        ++i;
    return i;
}

qsizetype IniFile::findKey(qsizetype header, const QString &key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QByteArray &text = m_lines[i].text;
        // Only the first "=" splits key from value, so "url=a=b" has key "url"; the first matching
        // line of the section wins.
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = trimmedBlanks(text.left(eq));
        if (name.startsWith(';'))
            continue;
        if (namesMatch(QString::fromUtf8(name), key))
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &line : m_lines) {
        if (const auto name = sectionName(line.text))
            result.append(*name);
    }
    return result;
}

QList<IniFile::CutValue> IniFile::limitValues(qsizetype maxLength)
{
    QList<CutValue> cuts;
    QString section;
    for (Line &line : m_lines) {
        if (const auto name = sectionName(line.text)) {
            section = *name;
            continue;
        }
        const qsizetype eq = line.text.indexOf('=');
        // No text of more bytes than characters: most lines end here.
        if (eq < 0 || line.text.size() - eq - 1 <= maxLength)
            continue;
        const QByteArray key = trimmedBlanks(line.text.left(eq));
        if (key.startsWith(';'))
            continue; // a comment, as for look-ups
        // Length counts QString units, so a character outside the basic plane counts as two.
        const QString value = QString::fromUtf8(line.text.mid(eq + 1));
        if (value.size() <= maxLength)
            continue;
        qsizetype keep = maxLength;
        // Never splits a surrogate pair: with maxLength 4096 and a high surrogate at index 4095,
        // only 4095 units are kept.
        if (keep > 0 && value.at(keep - 1).isHighSurrogate())
            --keep;
        // section is the header last seen, empty for keys above any header; length is the size
        // before the cut.
        cuts.append({section, QString::fromUtf8(key), value.size()});
        // The key part up to "=" stays as written; the value is re-encoded from the kept
        // characters, so invalid UTF-8 in it turns into replacement characters.
        line.text = line.text.left(eq + 1) + value.left(keep).toUtf8();
    }
    return cuts;
}

QString IniFile::unquote(QString raw)
{
    // Goes through UTF-8 so that only spaces and tabs are dropped, as for keys.
    raw = QString::fromUtf8(trimmedBlanks(raw.toUtf8()));
    if (raw.size() >= 2) {
        const QChar first = raw.front();
        // One pair goes only when both ends carry the same mark: 'x' gives x, while a value opened
        // by a double and closed by a single quote keeps both.
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && raw.back() == first)
            return raw.mid(1, raw.size() - 2);
    }
    return raw;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype at = findKey(header, key);
    if (at < 0)
        return std::nullopt;
    const QByteArray &text = m_lines[at].text;
    // Everything after the first "=" is the value, so a value may itself contain "=".
    return unquote(QString::fromUtf8(text.mid(text.indexOf('=') + 1)));
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

std::optional<qint32> IniFile::parseInteger(const QString &text)
{
    QString t = text;
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" gives -16, while "$-10" fails the digit check.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    // A sign or prefix alone, such as "-" or "0x", is no number.
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t) {
        const bool digit = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                      : std::isxdigit(c.toLatin1()) && c.unicode() < 128;
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    // After the digit check, only overflow can make this fail, for example with twenty digits.
    const qint64 magnitude = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    // Decimal must fit 32 bits after the sign: "-2147483648" passes, "2147483648" gives nullopt.
    if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
        return std::nullopt;
    if (base == 16) {
        // Hex reads as a 32-bit pattern, so $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFLL)
            return std::nullopt;
        return negative ? -qint32(quint32(magnitude)) : qint32(quint32(magnitude));
    }
    return qint32(value);
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 def) const
{
    const auto text = value(section, key);
    if (!text)
        return def;
    return parseInteger(*text).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero number is true, "2" or "$FF" alike; text such as "true" is no number and gives
    // def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QByteArray IniFile::newLineEnd() const
{
    // A new line takes the line end the file already uses.
    for (const Line &line : m_lines) {
        // The first line with an end decides: a file in "\r\n" gets "\r\n", while an empty file or
        // a single line without end gets "\n".
        if (!line.end.isEmpty())
            return line.end;
    }
    return "\n";
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Written unquoted, so a value that begins and ends with the same quote reads back without
    // them.
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const QByteArray end = newLineEnd();
    qsizetype header = findSection(section);
    if (header < 0) {
        // A last line without end gets one first, or the new header would join it on one line.
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty())
            m_lines.last().end = end;
        m_lines.append({'[' + section.toUtf8() + ']', end});
        m_lines.append({entry, end});
        return;
    }
    const qsizetype at = findKey(header, key);
    if (at >= 0) {
        // Keep the key's spelling as the file has it; replace only the value.
        Line &line = m_lines[at];
        // The old value goes whole, blanks and quotes included; only the text up to and including
        // "=" is kept.
        line.text = line.text.left(line.text.indexOf('=') + 1) + value.toUtf8();
        return;
    }
    // After the section's last non-empty line, so blank separator lines
    // between sections stay where they are.
    qsizetype insertAt = sectionEnd(header);
    while (insertAt > header + 1 && trimmedBlanks(m_lines[insertAt - 1].text).isEmpty())
        --insertAt;
    // insertAt - 1 is at least the header, so the index is valid; the line before the entry gets
    // an end if it was the file's last.
    if (m_lines[insertAt - 1].end.isEmpty())
        m_lines[insertAt - 1].end = end;
    m_lines.insert(insertAt, {entry, end});
}

void IniFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
