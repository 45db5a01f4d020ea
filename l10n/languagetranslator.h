// Serves one language file to every tr() of the program: installed on the
// application, it makes each window's texts and the message lexicon speak
// the file's language. Its data never changes after construction, so the
// threads that translate need no lock; a new file means a new translator.
#pragma once

#include "languagefile.h"

#include <QHash>
#include <QTranslator>

class LanguageTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit LanguageTranslator(const LanguageFile &file, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    // Never empty: an installed translator that reports itself empty
    // would not tell the windows that the language changed.
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> m_texts; // context + '\x04' + design text -> translation
};
