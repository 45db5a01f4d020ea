// WWW-Authenticate values as a camera (or anything posing as one) sends
// them: every challenge read, the chosen one answered.
#include "video/httpdigest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    HttpDigest::parseChallenges(text);
    // Several header lines, as a response may carry them.
    const QStringList values = text.split(QLatin1Char('\n'));
    if (const auto challenge = HttpDigest::chooseChallenge(values)) {
        HttpDigest::Session session;
        session.start(*challenge);
        session.authorization(QStringLiteral("user"), QStringLiteral("pass"), QStringLiteral("GET"),
                              QStringLiteral("/video.mjpg"));
    }
    return 0;
}
