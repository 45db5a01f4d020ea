// HTTP Digest access authentication for camera links: the challenges of a
// WWW-Authenticate header and the Authorization value that answers one.
// Pure text and hashing; the stream worker decides when to use it.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace HttpDigest {

// One challenge of a WWW-Authenticate value: its scheme as written and its
// parameters, names in lower case, quoted values unquoted.
struct Challenge
{
    QString scheme;
    QMap<QString, QString> params;

    QString param(const QString &name) const { return params.value(name); }
};

// All challenges of one header value ("Digest realm=..., Basic realm=...").
// Broken input yields what could be read, never a failure.
QList<Challenge> parseChallenges(QStringView value);

// The Digest challenge parameters this client can answer.
struct DigestChallenge
{
    QCryptographicHash::Algorithm hash = QCryptographicHash::Md5;
    bool session = false; // the "-sess" variant of the algorithm
    QString algorithm; // as the server named it; empty when it named none
    QString realm;
    QString nonce;
    QString opaque; // empty when the server sent none
    bool qopAuth = false; // "auth" offered: nonce count and client nonce in use
    bool stale = false; // the nonce expired, the credentials were right
    bool userhash = false; // the user name travels hashed
};

// The best Digest challenge among the WWW-Authenticate header values, SHA-256
// before MD5; nothing when none can be answered (no Digest challenge, an
// unknown algorithm, a quality of protection other than "auth", no nonce).
std::optional<DigestChallenge> chooseChallenge(const QStringList &headerValues);

// The values of one answer, apart from the credentials.
struct Request
{
    QString method;
    QString uri;
    quint32 nonceCount = 1;
    QString clientNonce;
};

// The lower-case hexadecimal "response" value.
QByteArray response(const DigestChallenge &challenge, const QString &user, const QString &password,
                    const Request &request);

// The whole Authorization value, "Digest username=..., response=...".
QString authorization(const DigestChallenge &challenge, const QString &user,
                      const QString &password, const Request &request);

// A challenge in use for one camera link: counts the nonce's uses and draws
// a fresh client nonce for each answer.
class Session
{
public:
    void start(const DigestChallenge &challenge);
    bool active() const { return m_active; }
    const DigestChallenge &challenge() const { return m_challenge; }
    QString authorization(const QString &user, const QString &password, const QString &method,
                          const QString &uri);

private:
    DigestChallenge m_challenge;
    quint32 m_nonceCount = 0;
    bool m_active = false;
};

} // namespace HttpDigest
