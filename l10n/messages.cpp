/*
 * Holds the lexicon's design texts in one table indexed by the TMessages::Item values, so the
 * table's order must match the enum: item 5 is the sixth entry. QT_TRANSLATE_NOOP only marks each
 * text for the translation tools. The lookup happens in item(), through
 * QCoreApplication::translate with the same context, which reaches any installed translator.
 */
#include "messages.h"

#include <QCoreApplication>

namespace {

// Sized by Count: more entries than Count fail to compile, and fewer leave null pointers at the
// end.
const char *const DesignTexts[TMessages::Count] = {
    QT_TRANSLATE_NOOP("TMessages", "Neznámé telefonní číslo"),
    QT_TRANSLATE_NOOP("TMessages", "Ukončit program Tivok ?"),
    QT_TRANSLATE_NOOP("TMessages", "Potvrzení"),
    QT_TRANSLATE_NOOP("TMessages", "Diagnostická data byla úspěšně odeslána."),
    QT_TRANSLATE_NOOP("TMessages", "Chyba připojení k internetu"),
    QT_TRANSLATE_NOOP("TMessages", "Data nelze odeslat, prověřte připojení k internetu."),
    QT_TRANSLATE_NOOP("TMessages", "Program startuje..."),
    QT_TRANSLATE_NOOP("TMessages", "Připojování na SIP server"),
    QT_TRANSLATE_NOOP("TMessages", "CHYBA: SIP server nenalezen"),
    QT_TRANSLATE_NOOP("TMessages", "CHYBA: Odmítnuta registrace na SIP server"),
    QT_TRANSLATE_NOOP("TMessages", "První nastavení"),
    QT_TRANSLATE_NOOP("TMessages", "Ano"),
    QT_TRANSLATE_NOOP("TMessages", "Ne"),
    QT_TRANSLATE_NOOP("TMessages", "Vchod bez kamery"),
    QT_TRANSLATE_NOOP("TMessages", "Neautorizovaný přístup ke kameře"),
    QT_TRANSLATE_NOOP("TMessages", "Chybná URL kamery"),
    QT_TRANSLATE_NOOP("TMessages", "Program je připraven"),
    QT_TRANSLATE_NOOP("TMessages", "Peer-To-Peer režim"),
};

} // namespace

namespace TMessages {

const char *designText(int index)
{
    return index >= 0 && index < Count ? DesignTexts[index] : "";
}

QString item(int index)
{
    if (index < 0 || index >= Count)
        return {};
    return QCoreApplication::translate(Context, DesignTexts[index]);
}

} // namespace TMessages
