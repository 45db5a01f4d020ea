// The design texts: every text the windows put through their translator,
// with the context the translator is asked for, and the message lexicon.
// It is what a language file translates and what the translation editor
// lists.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct DesignText
{
    QString context;
    QString text;
    // The message lexicon's index for an item of the lexicon, else -1.
    int lexiconIndex = -1;

    bool operator==(const DesignText &) const = default;
};

namespace DesignCatalogue {

// The program's catalogue: the eighteen lexicon items first (context
// "TMessages", by index), then the windows' texts in the order the sources
// use them, as the build extracted them.
const QList<DesignText> &builtIn();

// The lexicon items alone.
QList<DesignText> lexicon();

// Reads the text extractor's listing (context TAB text per line, with
// \\ \t \r \n escaped); lines it cannot read go to problems. Lexicon items
// in it are left out (the lexicon comes from lexicon()).
// The character an escape stands for, given the letter after the
// backslash: \\ \" \n \t \r; nothing for any other letter. The catalogue
// listing and the language files share these escapes.
std::optional<QChar> escapedCharacter(QChar letter);

QList<DesignText> parseListing(const QByteArray &listing, QStringList *problems = nullptr);

} // namespace DesignCatalogue
