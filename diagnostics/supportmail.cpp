#include "supportmail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>

namespace SupportMail {

Message report(const QString &description, const QString &replyAddress, const QString &logFilePath)
{
    Message m;
    m.subject = Subject;
    const bool attached = !logFilePath.isEmpty() && QFileInfo(logFilePath).isFile();
    if (attached)
        m.attachmentPath = logFilePath;
    m.body << QStringLiteral("----------- Comment:------------");
    // The description as typed, line by line; nothing when it is empty.
    if (!description.isEmpty()) {
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        m.body << description.split(lineEnd);
    }
    m.body << QStringLiteral("----------- E-mail to answer:------------") << replyAddress
           << QStringLiteral("----------- Log file:---------------------")
           << (attached ? QStringLiteral("Included") : QStringLiteral("Log file not found"));
    return m;
}

namespace {

bool implicitTls(const Account &account)
{
    return account.server.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)
        || account.port == 465;
}

QString hostOf(const Account &account)
{
    QString host = account.server.trimmed();
    for (const QLatin1String scheme : {QLatin1String("smtps://"), QLatin1String("smtp://")}) {
        if (host.startsWith(scheme, Qt::CaseInsensitive)) {
            host.remove(0, scheme.size());
            break;
        }
    }
    return host;
}

bool libraryReady()
{
    // Once per process, before any handle; thread-safe as a local static.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct EasyFree
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MimeFree
{
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
struct ListFree
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using Mime = std::unique_ptr<curl_mime, MimeFree>;
using List = std::unique_ptr<curl_slist, ListFree>;

void append(List &list, const QByteArray &line)
{
    // The head stays the same once there is one; a failed append leaves
    // the list as it was.
    if (curl_slist *head = curl_slist_append(list.get(), line.constData())) {
        (void)list.release();
        list.reset(head);
    }
}

// What the server said to EHLO, seen in libcurl's protocol trace: whether
// it answered at all and whether it listed STARTTLS.
struct Capabilities
{
    bool inEhloAnswer = false;
    bool ehloAnswered = false;
    bool offersStartTls = false;
};

int watchProtocol(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *caps = static_cast<Capabilities *>(user);
    if (type == CURLINFO_HEADER_OUT) {
        caps->inEhloAnswer = QByteArray(data, qsizetype(size)).toUpper().startsWith("EHLO");
    } else if (type == CURLINFO_HEADER_IN && caps->inEhloAnswer) {
        static const QRegularExpression startTls(QStringLiteral("^250[- ]STARTTLS\\b"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::MultilineOption);
        const QString text = QString::fromLatin1(data, qsizetype(size));
        caps->ehloAnswered = caps->ehloAnswered || text.startsWith(QLatin1String("250"));
        caps->offersStartTls = caps->offersStartTls || startTls.match(text).hasMatch();
    }
    return 0;
}

int watchStop(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(user)->load() ? 1 : 0;
}

QByteArray address(const QString &mailbox)
{
    return '<' + mailbox.trimmed().toUtf8() + '>';
}

// A header line from a factory value: line breaks in it would start headers
// of their own.
QByteArray header(const char *name, const QString &value)
{
    QString clean = value;
    clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QByteArray(name) + ": " + clean.toUtf8();
}

struct Attempt
{
    CURLcode code = CURLE_OK;
    QString error;
    Capabilities caps;
};

Attempt attempt(const Account &account, const Message &message, const QByteArray &attachment,
                curl_usessl tls, const std::atomic_bool &stop)
{
    Attempt result;
    const Easy easy(curl_easy_init());
    const Mime mime(easy ? curl_mime_init(easy.get()) : nullptr);
    if (!easy || !mime) {
        result.code = CURLE_OUT_OF_MEMORY;
        result.error = QStringLiteral("libcurl could not make a session");
        return result;
    }
    CURL *h = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray urlText = url(account).toUtf8();
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = address(account.sender);
    const QByteArray caFile = account.caFile.toUtf8();
    List recipients;
    append(recipients, address(account.recipient));

    List headers;
    for (const QByteArray &line :
         {header("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date)),
          header("From", account.sender), header("To", account.recipient),
          header("Subject", message.subject)})
        append(headers, line);

    QByteArray body = message.body.join(QLatin1String("\r\n")).toUtf8() + "\r\n";
    curl_mimepart *text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachmentPath.isEmpty()) {
        // Base64 keeps every byte of the file as it is.
        curl_mimepart *file = curl_mime_addpart(mime.get());
        curl_mime_data(file, attachment.constData(), size_t(attachment.size()));
        curl_mime_filename(file, QFileInfo(message.attachmentPath).fileName().toUtf8().constData());
        curl_mime_type(file, "text/plain; charset=utf-8");
        curl_mime_encoder(file, "base64");
    }

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(tls));
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // Signals are no way to time out a worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    const long timeout = qMax(1, account.timeoutSeconds);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // A server that takes the message but stops reading it.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watchStop);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stop);
    // The trace goes to the watch only; nothing is printed.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchProtocol);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &result.caps);

    result.code = curl_easy_perform(h);
    if (result.code != CURLE_OK) {
        result.error = QString::fromUtf8(errorText).trimmed();
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(curl_easy_strerror(result.code));
    }
    return result;
}

} // namespace

QString url(const Account &account)
{
    return (implicitTls(account) ? QStringLiteral("smtps://") : QStringLiteral("smtp://"))
        + hostOf(account) + QLatin1Char(':') + QString::number(account.port);
}

Result send(const Account &account, const Message &message, const std::atomic_bool &stop)
{
    if (!libraryReady())
        return {false, QStringLiteral("libcurl could not be initialised")};
    if (hostOf(account).isEmpty())
        return {false, QStringLiteral("no SMTP server is set")};
    // The file as it is now; the log goes on growing while the mail is sent.
    QByteArray attachment;
    if (!message.attachmentPath.isEmpty()) {
        QFile file(message.attachmentPath);
        if (!file.open(QIODevice::ReadOnly))
            return {false, QStringLiteral("the log file cannot be read: ") + file.errorString()};
        attachment = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {false, QStringLiteral("the log file cannot be read: ") + file.errorString()};
    }

    // libcurl's "TLS if possible" (CURLUSESSL_TRY) logs in without TLS when
    // a server lists STARTTLS but refuses it: the password would cross an
    // unencrypted link to a server that offers encryption. So the first
    // session demands TLS; only when the server answered EHLO without
    // listing STARTTLS is a second session opened that does without.
    Attempt first = attempt(account, message, attachment, CURLUSESSL_ALL, stop);
    if (first.code == CURLE_USE_SSL_FAILED && !implicitTls(account) && first.caps.ehloAnswered
        && !first.caps.offersStartTls && !stop.load()) {
        first = attempt(account, message, attachment, CURLUSESSL_TRY, stop);
    }
    if (first.code != CURLE_OK)
        return {false, first.error};
    return {true, {}};
}

} // namespace SupportMail
