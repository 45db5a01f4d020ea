/*
 * Implements the credential key kept in the INI file, and the substring helpers. EncodeCredentials
 * writes each character as one byte before Base64, so a key returns its exact texts through
 * DecodeCredentials only for Latin-1 text.
 */
#include "global.h"

#include <QByteArray>

QString EncodeCredentials(const QString &user, const QString &password)
{
    if (user.isEmpty() || password.isEmpty())
        return {};
    const QString plain = user + QLatin1Char(':') + password;
    QByteArray bytes;
    bytes.reserve(plain.size());
    for (const QChar c : plain)
        bytes.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return QString::fromLatin1(bytes.toBase64());
}

TCredentials DecodeCredentials(const QString &key)
{
    if (key.isEmpty())
        return {};
    const auto decoded
        = QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QString text = QString::fromLatin1(*decoded);
    // Splits at the first colon, so a user name cannot hold one but a password can: "ann:a:b"
    // gives user "ann" and password "a:b".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), text};
    return {text.left(colon), text.mid(colon + 1)};
}

QString TextBefore(const QString &text, const QString &what)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? text : text.left(at);
}

QString TextAfter(const QString &text, const QString &what)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? text : text.mid(at + what.size());
}
