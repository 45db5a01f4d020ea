// A small INI file with the semantics of the Windows profile-string calls,
// which both Tivok.ini and the SIP engine's linphonerc follow:
//  - section and key names match without regard to letter case;
//  - on reading, blanks around a value are dropped and one pair of enclosing
//    quotes is removed; values are written as they are;
//  - updating a key rewrites only that key's line; every other line of the
//    file (comments, unknown sections and keys, line ends) stays byte for byte;
//  - a new key goes to the end of its section, a new section to the end.
// QSettings cannot serve here: it escapes section names such as "Door 1",
// quotes values and splits at commas.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile
{
public:
    IniFile() = default;

    // Reads the file; a missing or unreadable file reads as empty. Returns
    // false only when the file exists but cannot be read.
    bool load(const QString &path);
    void loadFromData(const QByteArray &data);

    // Writes the file (owner-only permissions) through a temporary file that
    // replaces the old one, so a failed write never leaves half a file.
    bool save(const QString &path) const;
    QByteArray data() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // A missing or non-numeric value gives def; "0x" and "$" prefixes are hex.
    qint32 readInteger(const QString &section, const QString &key, qint32 def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool hasSection(const QString &section) const;
    QStringList sections() const;

    // Cuts every value longer than maxLength characters to that length, so
    // that a value nobody could have meant cannot hold the program up.
    // Returns what was cut, in the order of the file.
    struct CutValue
    {
        QString section;
        QString key;
        qsizetype length = 0; // characters, before the cut
    };
    QList<CutValue> limitValues(qsizetype maxLength);

    // The text of a value as it stands after a key's "=", as the profile
    // functions read it: trimmed, one pair of enclosing quotes removed.
    static QString unquote(QString raw);
    // Delphi's StrToIntDef: optional sign, decimal, "$" or "0x" hex.
    static std::optional<qint32> parseInteger(const QString &text);

private:
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end; // "\n", "\r\n" or empty for a last line without one
    };
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the key's line within the section starting at header, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    qsizetype sectionEnd(qsizetype header) const;
    QByteArray newLineEnd() const;

    QList<Line> m_lines;
};
