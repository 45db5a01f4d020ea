/*
 * Cuts a caller's number, host and full address out of engine text by index arithmetic on the
 * first "sip:", "@" and end mark.
 */
#include "callerparser.h"

namespace {

// The characters from first to last (0-based, inclusive); a range that ends
// before it starts is empty.
QString span(const QString &s, qsizetype first, qsizetype last)
{
    if (first < 0 || last < first)
        return QString();
    return s.mid(first, last - first + 1);
}

} // namespace

TIncommingPhoneNumber GetCallNumberRinging(const QString &s)
{
    TIncommingPhoneNumber number;
    const qsizetype scheme = s.indexOf(QLatin1String("sip:"));
    if (scheme < 0)
        return number;
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    const qsizetype user = scheme + 4;
    if (at <= user)
        return number;
    number.PhoneNumber = span(s, user, at - 1);
    const qsizetype end = s.contains(QLatin1Char('>')) ? s.indexOf(QLatin1Char('>'))
                                                       : s.indexOf(QLatin1String(" is"));
    if (end >= 0) {
        number.IPAddress = span(s, at + 1, end - 1);
        number.FullString = span(s, user, end - 1);
    }
    return number;
}
