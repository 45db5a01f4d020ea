/*
 * Parses WWW-Authenticate values with a small cursor, keeps the Digest challenges that can be
 * answered, and builds the Authorization value for one of them. parseChallenges reads scheme after
 * scheme, each followed by name=value parameters. chooseChallenge filters the challenges through
 * digestOf and prefers SHA-256. response does the hashing and authorization wraps it in header
 * fields. Session adds the nonce count and a fresh client nonce, so start must come before its
 * authorization.
 */
#include "httpdigest.h"

#include <QRandomGenerator>

namespace HttpDigest {

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The separators that end a token (RFC 9110), blanks included.
bool isTokenChar(QChar c)
{
    static const QString separators = QStringLiteral("()<>@,;:\\\"/[]?={} \t");
    // Besides the listed separators, control characters, DEL and every non-ASCII character also
    // end a token.
    return c.unicode() > 0x20 && c.unicode() < 0x7f && !separators.contains(c);
}

class Cursor
{
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    { }

    bool atEnd() const { return m_at >= m_text.size(); }
    // At the end this yields a null character, which matches no character that take is asked for,
    // so take fails at the end.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_at); }
    qsizetype position() const { return m_at; }
    void rewind(qsizetype position) { m_at = position; }

    void skipSpaces()
    {
        while (!atEnd() && isSpace(peek()))
            ++m_at;
    }
    void skipSpacesAndCommas()
    {
        while (!atEnd() && (isSpace(peek()) || peek() == QLatin1Char(',')))
            ++m_at;
    }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    QString token()
    {
        const qsizetype begin = m_at;
        while (!atEnd() && isTokenChar(peek()))
            ++m_at;
        return m_text.mid(begin, m_at - begin).toString();
    }
    // A quoted string after its opening quote; backslash escapes one
    // character. An unterminated string runs to the end.
    QString quoted()
    {
        QString value;
        while (!atEnd()) {
            const QChar c = m_text.at(m_at++);
            if (c == QLatin1Char('"'))
                break;
            // A backslash as the very last character is kept as it is.
            if (c == QLatin1Char('\\') && !atEnd())
                value += m_text.at(m_at++);
            else
                value += c;
        }
        return value;
    }
    // Anything up to the next comma or blank: a value that should have been
    // a token but is not (a token68 "=" padding, a stray character).
    void skipJunk()
    {
        while (!atEnd() && peek() != QLatin1Char(',') && !isSpace(peek()))
            ++m_at;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Reads "name = value" into the challenge; false (and the cursor where it
// was) when the next item is not a parameter but the next scheme.
bool readParam(Cursor &cursor, Challenge &challenge)
{
    const qsizetype start = cursor.position();
    const QString name = cursor.token();
    cursor.skipSpaces();
    // Example: in 'Digest realm="a", Basic realm="b"' the item after the comma reads the token
    // Basic and finds no '=', so the cursor rewinds and the outer loop takes Basic as the next
    // scheme.
    if (name.isEmpty() || !cursor.take(QLatin1Char('='))) {
        cursor.rewind(start);
        return false;
    }
    cursor.skipSpaces();
    QString value;
    if (cursor.take(QLatin1Char('"'))) {
        value = cursor.quoted();
    } else {
        // A token value stops at its first non-token character and skipJunk drops the rest. For
        // example, a token68 'abc==' is stored as the name abc with an empty value.
        value = cursor.token();
        cursor.skipJunk();
    }
    // Names are lower-cased so that param finds them whatever case the server used; a repeated
    // name keeps its last value.
    challenge.params.insert(name.toLower(), value);
    return true;
}

QByteArray hex(QCryptographicHash::Algorithm hash, const QString &text)
{
    // The text is hashed as UTF-8 and comes out as lower-case hexadecimal digits.
    return QCryptographicHash::hash(text.toUtf8(), hash).toHex();
}

QString quotedText(const QString &value)
{
    QString text = value;
    // Backslashes are doubled before quotes are escaped, so the backslashes added in front of
    // quotes are not doubled again.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<DigestChallenge> digestOf(const Challenge &challenge)
{
    if (challenge.scheme.compare(QLatin1String("Digest"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    DigestChallenge digest;
    digest.algorithm = challenge.param(QStringLiteral("algorithm"));
    // The name is compared in upper case. For example, 'md5-sess' sets session and leaves MD5 once
    // the five characters of '-SESS' are chopped.
    QString algorithm = digest.algorithm.toUpper();
    if (algorithm.endsWith(QLatin1String("-SESS"))) {
        digest.session = true;
        algorithm.chop(5);
    }
    // A challenge that names no algorithm is answered with MD5; any other algorithm makes the
    // challenge unanswerable.
    if (algorithm.isEmpty() || algorithm == QLatin1String("MD5"))
        digest.hash = QCryptographicHash::Md5;
    else if (algorithm == QLatin1String("SHA-256"))
        digest.hash = QCryptographicHash::Sha256;
    else
        return std::nullopt;
    digest.realm = challenge.param(QStringLiteral("realm"));
    digest.nonce = challenge.param(QStringLiteral("nonce"));
    digest.opaque = challenge.param(QStringLiteral("opaque"));
    digest.stale = challenge.param(QStringLiteral("stale"))
                       .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0;
    digest.userhash = challenge.param(QStringLiteral("userhash"))
                          .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0;
    // Without a nonce no response can be computed.
    if (digest.nonce.isEmpty())
        return std::nullopt;
    if (challenge.params.contains(QStringLiteral("qop"))) {
        const QStringList offered
            = challenge.param(QStringLiteral("qop")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &qop : offered) {
            if (qop.trimmed().compare(QLatin1String("auth"), Qt::CaseInsensitive) == 0)
                digest.qopAuth = true;
        }
        // Only integrity protection offered: a body hash this client does
        // not compute.
        if (!digest.qopAuth)
            return std::nullopt;
    } else if (digest.session) {
        // The session variants need the client nonce, which only travels
        // with a quality of protection.
        return std::nullopt;
    }
    return digest;
}

} // namespace

QList<Challenge> parseChallenges(QStringView value)
{
    QList<Challenge> challenges;
    Cursor cursor(value);
    for (;;) {
        cursor.skipSpacesAndCommas();
        if (cursor.atEnd())
            break;
        Challenge challenge;
        challenge.scheme = cursor.token();
        if (challenge.scheme.isEmpty()) {
            cursor.skipJunk();
            // Nothing here could be read as a scheme. The junk and one more character (the comma,
            // or the blank that stopped the junk) are consumed, so each pass advances and the loop
            // always ends.
            if (!cursor.atEnd() && !cursor.take(QLatin1Char(',')))
                cursor.take(cursor.peek());
            continue;
        }
        for (;;) {
            cursor.skipSpacesAndCommas();
            if (cursor.atEnd() || !readParam(cursor, challenge))
                break;
        }
        challenges.append(challenge);
    }
    return challenges;
}

std::optional<DigestChallenge> chooseChallenge(const QStringList &headerValues)
{
    std::optional<DigestChallenge> best;
    for (const QString &value : headerValues) {
        for (const Challenge &challenge : parseChallenges(value)) {
            const std::optional<DigestChallenge> digest = digestOf(challenge);
            if (!digest)
                continue;
            // The first answerable challenge is kept. A later one replaces it only when it brings
            // SHA-256 against a kept MD5, so among equal hashes the first one wins.
            if (!best
                || (best->hash == QCryptographicHash::Md5
                    && digest->hash == QCryptographicHash::Sha256))
                best = digest;
        }
    }
    return best;
}

QByteArray response(const DigestChallenge &challenge, const QString &user, const QString &password,
                    const Request &request)
{
    const QCryptographicHash::Algorithm h = challenge.hash;
    const QString colon = QStringLiteral(":");
    QByteArray ha1 = hex(h, user + colon + challenge.realm + colon + password);
    // For the -sess variants the first hash is hashed again together with the server and client
    // nonces.
    if (challenge.session)
        ha1 = hex(h,
                  QString::fromLatin1(ha1) + colon + challenge.nonce + colon + request.clientNonce);
    const QByteArray ha2 = hex(h, request.method + colon + request.uri);
    // Without qop the nonce count and the client nonce take no part: the result is the hash of
    // ha1:nonce:ha2.
    if (!challenge.qopAuth)
        return hex(h,
                   QString::fromLatin1(ha1) + colon + challenge.nonce + colon
                       + QString::fromLatin1(ha2));
    // The nonce count is written as eight lower-case hexadecimal digits; for example, 1 becomes
    // 00000001 and 26 becomes 0000001a.
    const QString count = QStringLiteral("%1").arg(request.nonceCount, 8, 16, QLatin1Char('0'));
    return hex(h,
               QString::fromLatin1(ha1) + colon + challenge.nonce + colon + count + colon
                   + request.clientNonce + QStringLiteral(":auth:") + QString::fromLatin1(ha2));
}

QString authorization(const DigestChallenge &challenge, const QString &user,
                      const QString &password, const Request &request)
{
    // With userhash the user name is sent as the hex hash of user:realm, while the response still
    // hashes the plain name.
    const QString name = challenge.userhash
        ? QString::fromLatin1(hex(challenge.hash, user + QLatin1Char(':') + challenge.realm))
        : user;
    QStringList fields {
        QStringLiteral("username=") + quotedText(name),
        QStringLiteral("realm=") + quotedText(challenge.realm),
        QStringLiteral("uri=") + quotedText(request.uri),
    };
    // The algorithm is echoed unquoted, exactly as the server named it, and left out when the
    // server named none.
    if (!challenge.algorithm.isEmpty())
        fields << QStringLiteral("algorithm=") + challenge.algorithm;
    fields << QStringLiteral("nonce=") + quotedText(challenge.nonce);
    if (challenge.qopAuth) {
        fields << QStringLiteral("nc=%1").arg(request.nonceCount, 8, 16, QLatin1Char('0'))
               << QStringLiteral("cnonce=") + quotedText(request.clientNonce)
               << QStringLiteral("qop=auth");
    }
    fields << QStringLiteral("response=")
            + quotedText(QString::fromLatin1(response(challenge, user, password, request)));
    if (!challenge.opaque.isEmpty())
        fields << QStringLiteral("opaque=") + quotedText(challenge.opaque);
    if (challenge.userhash)
        fields << QStringLiteral("userhash=true");
    return QStringLiteral("Digest ") + fields.join(QStringLiteral(", "));
}

void Session::start(const DigestChallenge &challenge)
{
    m_challenge = challenge;
    // A new challenge restarts the count, so its first answer carries nc=00000001.
    m_nonceCount = 0;
    m_active = true;
}

QString Session::authorization(const QString &user, const QString &password, const QString &method,
                               const QString &uri)
{
    quint32 words[4];
    // Sixteen random bytes from the system generator give a 32-character hexadecimal client nonce
    // for each answer.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray clientNonce
        = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    // The count is raised before use, so the nth answer since start carries n.
    const Request request {method, uri, ++m_nonceCount, QString::fromLatin1(clientNonce)};
    return HttpDigest::authorization(m_challenge, user, password, request);
}

} // namespace HttpDigest
