// Cutting camera links into their parts.
#include "video/urlsplit.h"

#include <QTest>

class TestUrlSplit : public QObject
{
    Q_OBJECT
private slots:
    void parts_data();
    void parts();
    void eightOutputs();
    void linkForLog_data();
    void linkForLog();
};

void TestUrlSplit::parts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("fullPath");

    auto row
        = [](const char *name, const QString &url, const QString &protocol, const QString &user,
             const QString &password, const QString &host, const QString &port, const QString &path,
             const QString &parameters, const QString &fullPath) {
              QTest::newRow(name) << url << protocol << user << password << host << port << path
                                  << parameters << fullPath;
          };

    row("intercom camera", "http://192.168.1.250:80/video.mjpg", "http", "", "", "192.168.1.250",
        "80", "/video.mjpg", "", "/video.mjpg");
    row("no scheme", "192.168.1.20/mjpg/video.mjpg", "http", "", "", "192.168.1.20", "80",
        "/mjpg/video.mjpg", "", "/mjpg/video.mjpg");
    row("https default port", "https://10.0.0.5/stream", "https", "", "", "10.0.0.5", "443",
        "/stream", "", "/stream");
    row("scheme case kept, explicit port", "HTTPS://10.0.0.5:8443/x", "HTTPS", "", "", "10.0.0.5",
        "8443", "/x", "", "/x");
    row("ftp default port", "Ftp://10.0.0.5", "Ftp", "", "", "10.0.0.5", "21", "/", "", "/");
    row("other scheme keeps 80", "rtsp://10.0.0.5/ch1", "rtsp", "", "", "10.0.0.5", "80", "/ch1",
        "", "/ch1");
    row("user information", "http://admin:secret@10.0.0.5:81/video", "http", "admin", "secret",
        "10.0.0.5", "81", "/video", "", "/video");
    row("password with colons", "http://admin:pa:ss:word@10.0.0.5/video", "http", "admin",
        "pa:ss:word", "10.0.0.5", "80", "/video", "", "/video");
    row("user without password", "viewer@10.0.0.5/v", "http", "viewer", "", "10.0.0.5", "80", "/v",
        "", "/v");
    row("@ after the first slash", "http://10.0.0.5/cgi?mail=a@b", "http", "", "", "10.0.0.5", "80",
        "/cgi", "mail=a@b", "/cgi?mail=a@b");
    row("IPv6 with port", "http://[fe80::1]:8080/video", "http", "", "", "fe80::1", "8080",
        "/video", "", "/video");
    row("IPv6 without port", "http://[fe80::1]/video", "http", "", "", "fe80::1", "80", "/video",
        "", "/video");
    row("IPv6 text before the port", "http://[fe80::1]x:90/", "http", "", "", "fe80::1", "80", "/",
        "", "/");
    row("IPv6 without closing bracket", "http://[fe80::1/v", "http", "", "", "fe80::1", "80", "/v",
        "", "/v");
    row("no path", "http://10.0.0.5:8080", "http", "", "", "10.0.0.5", "8080", "/", "", "/");
    row("second colon stays in the port", "http://10.0.0.5:8080:99/x", "http", "", "", "10.0.0.5",
        "8080:99", "/x", "", "/x");
    row("later question marks stay", "http://10.0.0.5/a?b?c", "http", "", "", "10.0.0.5", "80",
        "/a", "b?c", "/a?b?c");
    row("scheme separator only in the query", "10.0.0.5/a?go=http://10.0.0.6", "10.0.0.5/a?go=http",
        "", "", "10.0.0.6", "80", "/", "", "/");
    row("empty link", "", "http", "", "", "localhost", "80", "/", "", "/");
    row("empty host with port", "http://:8080/x", "http", "", "", "localhost", "8080", "/x", "",
        "/x");
    row("leading blank kept", " https://10.0.0.5/", " https", "", "", "10.0.0.5", "80", "/", "",
        "/");
}

void TestUrlSplit::parts()
{
    QFETCH(QString, url);
    const TURLParts parts = SplitURL(url);
    QTEST(parts.Protocol, "protocol");
    QTEST(parts.User, "user");
    QTEST(parts.Password, "password");
    QTEST(parts.Host, "host");
    QTEST(parts.Port, "port");
    QTEST(parts.Path, "path");
    QTEST(parts.Parameters, "parameters");
    QTEST(parts.FullPath, "fullPath");
}

void TestUrlSplit::eightOutputs()
{
    QString protocol = QStringLiteral("x");
    QString user, password, host, port, path, parameters, fullPath;
    SplitURL(QStringLiteral("http://u:p@10.0.0.5:81/a?b"), protocol, user, password, host, port,
             path, parameters, fullPath);
    const QStringList got {protocol, user, password, host, port, path, parameters, fullPath};
    const QStringList expected {"http", "u", "p", "10.0.0.5", "81", "/a", "b", "/a?b"};
    QCOMPARE(got, expected);
}

void TestUrlSplit::linkForLog_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no user information") << "http://10.0.0.5:81/video"
                                         << "http://10.0.0.5:81/video";
    QTest::newRow("password") << "http://admin:secret@10.0.0.5/v"
                              << "http://admin:######@10.0.0.5/v";
    QTest::newRow("password with colons") << "http://a:b:c@10.0.0.5/"
                                          << "http://a:######@10.0.0.5/";
    QTest::newRow("user alone") << "http://viewer@10.0.0.5/v"
                                << "http://viewer@10.0.0.5/v";
    QTest::newRow("no scheme") << "admin:pw@10.0.0.5/v"
                               << "admin:######@10.0.0.5/v";
    QTest::newRow("@ in the query") << "http://10.0.0.5/cgi?mail=a:b@c"
                                    << "http://10.0.0.5/cgi?mail=a:b@c";
    QTest::newRow("port, no user information") << "10.0.0.5:8080@x"
                                               << "10.0.0.5:######@x";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUrlSplit::linkForLog()
{
    QFETCH(QString, url);
    QTEST(URLForLog(url), "logged");
}

QTEST_APPLESS_MAIN(TestUrlSplit)
#include "tst_urlsplit.moc"
