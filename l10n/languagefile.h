// One language file: the translations of one language, and its plain text
// form.
//
//   LANGUAGE_FILE
//   # comment
//   code = "de"
//   name = "Deutsch"
//
//   [TMessages]
//   0 = "Unbekannte Rufnummer"
//
//   [TForm_Settings]
//   "Výběr jazyka:" = "Sprache:"
//
// The first line is the signature. Header keys come before the first
// section; a section is the context of the window texts below it (the
// class whose tr() shows them), and each entry pairs a design text with
// its translation. The lexicon's section "TMessages" is keyed by item index.
// Texts are quoted; \" \\ \n \t \r are the escapes. An empty translation
// means "not translated yet": the design text shows.
#pragma once

#include "designcatalogue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class LanguageFile
{
public:
    struct Entry
    {
        QString context;
        QString designText;
        QString translation;
    };

    QString code;
    QString name;

    // The translation of a window text, empty when the file has none.
    QString translation(const QString &context, const QString &designText) const;
    void setTranslation(const QString &context, const QString &designText,
                        const QString &translation);
    // The translation of lexicon item index, empty when the file has none.
    QString lexiconItem(int index) const;
    void setLexiconItem(int index, const QString &translation);
    // The translation of a catalogue entry, lexicon item or window text.
    QString translation(const DesignText &text) const;

    // The window texts in the order the file holds them.
    QList<Entry> entries() const;
    const QMap<int, QString> &lexicon() const { return m_lexicon; }

    // Reads a file's bytes. Without the signature on the first line there
    // is no language file (nullopt); lines that cannot be read are skipped
    // and each is named in problems ("line 12: ...").
    static std::optional<LanguageFile> parse(const QByteArray &bytes, QStringList *problems);
    // parse() of a file; a file that cannot be read is a problem too.
    static std::optional<LanguageFile> load(const QString &path, QStringList *problems);

    // The file's text: the catalogue's entries in its order (untranslated
    // ones with an empty translation, so that a translator sees them), then
    // what the file holds beyond the catalogue, kept rather than lost.
    QByteArray serialize(const QList<DesignText> &catalogue) const;
    // Writes serialize() atomically: the old file stays whole on failure.
    bool save(const QString &path, const QList<DesignText> &catalogue,
              QString *error = nullptr) const;

    // A text as the file writes it: in quotes, with its escapes.
    static QString quoted(const QString &text);

private:
    QList<QString> m_order; // keys of m_entries in file order
    QHash<QString, Entry> m_entries;
    QMap<int, QString> m_lexicon;
};
