// Digest answers against the worked examples of the Digest RFCs, and the
// reading of challenges as cameras send them.
#include "video/httpdigest.h"

#include <QTest>

using namespace HttpDigest;

namespace {

// The nonce, opaque value and client nonce go verbatim into the challenges and into the expected
// header text, so the computed answer can be compared with the published worked example.
const QString Rfc7616Nonce = QStringLiteral("7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v");
const QString Rfc7616Opaque = QStringLiteral("FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS");
const QString Rfc7616ClientNonce = QStringLiteral("f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");

// Builds one challenge in a fixed layout where only the algorithm varies. qop offers both auth and
// auth-int, and the expected header shows that auth is the one answered.
QString rfc7616Challenge(const QString &algorithm)
{
    return QStringLiteral("Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                          "algorithm=%1, nonce=\"%2\", opaque=\"%3\"")
        .arg(algorithm, Rfc7616Nonce, Rfc7616Opaque);
}

} // namespace

class TestHttpDigest : public QObject
{
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void rfc7616AuthorizationValue();
    void choice_data();
    void choice();
    void parsing();
    void nonceCountAndClientNonce();
};

void TestHttpDigest::workedExamples_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("clientNonce");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("RFC 7616 MD5") << QStringList {rfc7616Challenge(QStringLiteral("MD5"))}
                                  << "Circle of Life" << Rfc7616ClientNonce
                                  << QByteArray("8ca523f5e9506fed4657c9700eebdbec");
    QTest::newRow("RFC 7616 SHA-256")
        << QStringList {rfc7616Challenge(QStringLiteral("SHA-256"))} << "Circle of Life"
        << Rfc7616ClientNonce
        << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    // The RFC lists both; the stronger one is answered.
    QTest::newRow("RFC 7616 both offered")
        << QStringList {rfc7616Challenge(QStringLiteral("MD5")),
                        rfc7616Challenge(QStringLiteral("SHA-256"))}
        << "Circle of Life" << Rfc7616ClientNonce
        << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    // This challenge names no algorithm; its expected response has the 32 hex digits of an MD5
    // digest. The password differs in case from the rows above, and the expected digest depends on
    // that.
    QTest::newRow("RFC 2617") << QStringList {QStringLiteral(
        "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
        "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
        "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"")}
                              << "Circle Of Life"
                              << "0a4f113b" << QByteArray("6629fae49393a05397450978507c4ef1");
}

// User Mufasa, method GET, URI /dir/index.html and nonce count 1 are the same for every row. Only
// the challenges, password and client nonce vary, and response() returns the hex digest as bytes.
void TestHttpDigest::workedExamples()
{
    QFETCH(QStringList, headers);
    QFETCH(QString, password);
    QFETCH(QString, clientNonce);
    QFETCH(QByteArray, expected);

    const std::optional<DigestChallenge> challenge = chooseChallenge(headers);
    QVERIFY(challenge);
    // The fields are method, URI, nonce count and client nonce, as the expected header's uri, nc
    // and cnonce values show.
    const Request request {QStringLiteral("GET"), QStringLiteral("/dir/index.html"), 1,
                           clientNonce};
    QCOMPARE(response(*challenge, QStringLiteral("Mufasa"), password, request), expected);
}

// Compares the whole value, so this test fixes the field order and the quoting: algorithm, nc and
// qop are bare, the others quoted. It also fixes the choice of qop=auth.
void TestHttpDigest::rfc7616AuthorizationValue()
{
    const std::optional<DigestChallenge> challenge
        = chooseChallenge({rfc7616Challenge(QStringLiteral("MD5"))});
    QVERIFY(challenge);
    const Request request {QStringLiteral("GET"), QStringLiteral("/dir/index.html"), 1,
                           Rfc7616ClientNonce};
    // The RFC's own header, field for field.
    QCOMPARE(authorization(*challenge, QStringLiteral("Mufasa"), QStringLiteral("Circle of Life"),
                           request),
             QStringLiteral("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                            "uri=\"/dir/index.html\", algorithm=MD5, nonce=\"%1\", nc=00000001, "
                            "cnonce=\"%2\", qop=auth, "
                            "response=\"8ca523f5e9506fed4657c9700eebdbec\", opaque=\"%3\"")
                 .arg(Rfc7616Nonce, Rfc7616ClientNonce, Rfc7616Opaque));
}

void TestHttpDigest::choice_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<bool>("answerable");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("stale");

    // Each of the first four rows lacks one thing an answer needs: the Digest scheme, a nonce, a
    // known algorithm, or auth among the qop values.
    QTest::newRow("basic only") << QStringList {"Basic realm=\"cam\""} << false << "" << false;
    QTest::newRow("no nonce") << QStringList {"Digest realm=\"cam\", qop=\"auth\""} << false << ""
                              << false;
    QTest::newRow("unknown algorithm")
        << QStringList {"Digest realm=\"cam\", nonce=\"n\", qop=\"auth\", algorithm=SHA-512-256"}
        << false << "" << false;
    QTest::newRow("integrity only")
        << QStringList {"Digest realm=\"cam\", nonce=\"n\", qop=\"auth-int\""} << false << ""
        << false;
    // Without qop the challenge is still answerable. The empty algorithm column shows that no
    // algorithm is filled in when none was named.
    QTest::newRow("no qop, the old form")
        << QStringList {"Digest realm=\"cam\", nonce=\"n\""} << true << "" << false;
    QTest::newRow("session variant")
        << QStringList {"Digest realm=\"cam\", nonce=\"n\", qop=auth, algorithm=MD5-sess"} << true
        << "MD5-sess" << false;
    // Scheme, parameter names and the TRUE value are all matched without regard to case.
    QTest::newRow("stale, in capitals")
        << QStringList {"DIGEST REALM=\"cam\", NONCE=\"n\", QOP=\"auth\", STALE=TRUE"} << true << ""
        << true;
    // One header value can carry several challenges; the Digest one is found after a Basic one in
    // the same string.
    QTest::newRow("digest beside basic in one value")
        << QStringList {"Basic realm=\"cam\", Digest realm=\"cam\", nonce=\"n\", qop=\"auth\", "
                        "algorithm=SHA-256"}
        << true << "SHA-256" << false;
    // Of two answerable challenges the SHA-256 one is kept, even though the MD5 one comes later.
    QTest::newRow("MD5 after SHA-256 keeps SHA-256")
        << QStringList {"Digest realm=\"c\", nonce=\"a\", qop=auth, algorithm=SHA-256",
                        "Digest realm=\"c\", nonce=\"b\", qop=auth, algorithm=MD5"}
        << true << "SHA-256" << false;
    // Control characters, stray separators, an empty value and a lone quote must give no challenge
    // at all.
    QTest::newRow("garbage") << QStringList {"\x01=,,=\"\\", "", "\""} << false << "" << false;
}

// algorithm and stale are compared with the row's columns only when a challenge was chosen.
void TestHttpDigest::choice()
{
    QFETCH(QStringList, headers);
    QFETCH(bool, answerable);
    const std::optional<DigestChallenge> challenge = chooseChallenge(headers);
    QCOMPARE(bool(challenge), answerable);
    if (challenge) {
        QTEST(challenge->algorithm, "algorithm");
        QTEST(challenge->stale, "stale");
    }
}

// One value yields four challenges. The bare abc== token is all of Negotiate's data, a comma
// inside quotes stays in the nonce, and backslash escapes inside quotes are removed.
void TestHttpDigest::parsing()
{
    const QList<Challenge> challenges = parseChallenges(
        u"Newauth realm=\"apps\", type=1, title=\"Login to \\\"apps\\\"\", Basic realm=\"simple\", "
        u"Negotiate abc==, Digest nonce=\"a,b\"");
    QCOMPARE(challenges.size(), 4);
    QCOMPARE(challenges.at(0).scheme, QStringLiteral("Newauth"));
    QCOMPARE(challenges.at(0).param(QStringLiteral("title")), QStringLiteral("Login to \"apps\""));
    QCOMPARE(challenges.at(0).param(QStringLiteral("type")), QStringLiteral("1"));
    QCOMPARE(challenges.at(1).param(QStringLiteral("realm")), QStringLiteral("simple"));
    QCOMPARE(challenges.at(2).scheme, QStringLiteral("Negotiate"));
    QCOMPARE(challenges.at(3).param(QStringLiteral("nonce")), QStringLiteral("a,b"));
}

// The session carries the nonce count between calls on one challenge, 00000001 then 00000002, and
// makes a new client nonce of at least 16 characters for each call.
void TestHttpDigest::nonceCountAndClientNonce()
{
    Session session;
    const std::optional<DigestChallenge> challenge
        = chooseChallenge({rfc7616Challenge(QStringLiteral("SHA-256"))});
    QVERIFY(challenge);
    session.start(*challenge);
    const QString first = session.authorization(QStringLiteral("u"), QStringLiteral("p"),
                                                QStringLiteral("GET"), QStringLiteral("/v"));
    const QString second = session.authorization(QStringLiteral("u"), QStringLiteral("p"),
                                                 QStringLiteral("GET"), QStringLiteral("/v"));
    QVERIFY(first.contains(QLatin1String("nc=00000001")));
    QVERIFY(second.contains(QLatin1String("nc=00000002")));
    // An Authorization value has the same scheme-then-parameters form as a challenge, so
    // parseChallenges can read its cnonce back.
    const auto clientNonce = [](const QString &value) {
        return parseChallenges(value).value(0).param(QStringLiteral("cnonce"));
    };
    QVERIFY(clientNonce(first).size() >= 16);
    QVERIFY(clientNonce(first) != clientNonce(second));
    // A new nonce starts counting again.
    session.start(*challenge);
    // start() resets the count to 1 even when given the same challenge again.
    QVERIFY(session
                .authorization(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("GET"),
                               QStringLiteral("/v"))
                .contains(QLatin1String("nc=00000001")));
}

QTEST_GUILESS_MAIN(TestHttpDigest)
#include "tst_httpdigest.moc"
