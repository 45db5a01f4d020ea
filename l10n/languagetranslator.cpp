/*
 * Builds one hash from context-and-design-text keys to translations, which translate() looks up
 * for each tr() call. Lexicon translations are stored by item index, so they are keyed by the
 * TMessages context and the item's design text: the pair QCoreApplication::translate passes in.
 */
#include "languagetranslator.h"

#include "messages.h"

namespace {
QString keyOf(const QString &context, const QString &designText)
{
    return context + QChar(0x04) + designText;
}
} // namespace

LanguageTranslator::LanguageTranslator(const LanguageFile &file, QObject *parent)
    : QTranslator(parent)
{
    // Empty translations are left out: Qt shows the design text for them.
    for (const LanguageFile::Entry &entry : file.entries())
        if (!entry.translation.isEmpty())
            m_texts.insert(keyOf(entry.context, entry.designText), entry.translation);
    const QString lexicon = QString::fromLatin1(TMessages::Context);
    for (auto it = file.lexicon().cbegin(); it != file.lexicon().cend(); ++it)
        if (!it.value().isEmpty())
            m_texts.insert(keyOf(lexicon, QString::fromUtf8(TMessages::designText(it.key()))),
                           it.value());
}

QString LanguageTranslator::translate(const char *context, const char *sourceText, const char *,
                                      int) const
{
    // Disambiguation and count are ignored. A null text or an unknown pair yields an empty string,
    // and Qt then keeps the design text.
    if (!context || !sourceText)
        return {};
    return m_texts.value(keyOf(QString::fromUtf8(context), QString::fromUtf8(sourceText)));
}
