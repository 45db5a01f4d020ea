#include "configload.h"

#include "configfile.h"
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Longest line kept whole: room for a key and a value of MaxValueLength
// characters of up to four bytes each. The value of a longer line is cut
// later, by characters; the rest of the line is skipped here, so one giant
// value costs the reading of it but neither memory nor the lines after it.
constexpr qint64 MaxLineBytes = 4 * ConfigLoad::MaxValueLength + 1024;
// Reading stops after this much, however the file is made up.
constexpr qint64 MaxReadBytes = 64 * ConfigLoad::MaxFileSize;

// The file's text, at most MaxFileSize bytes of it; nothing when it cannot
// be read at all.
std::optional<QByteArray> readBounded(const QString &path, QStringList &problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data;
    while (!file.atEnd() && file.error() == QFileDevice::NoError) {
        QByteArray line = file.readLine(MaxLineBytes);
        if (line.isEmpty())
            break;
        if (!line.endsWith('\n') && !file.atEnd()) {
            // Skip the rest of the over-long line.
            QByteArray rest;
            do
                rest = file.readLine(MaxLineBytes);
            while (!rest.isEmpty() && !rest.endsWith('\n') && file.pos() < MaxReadBytes);
            line += '\n';
        }
        data += line;
        if (data.size() > ConfigLoad::MaxFileSize || file.pos() >= MaxReadBytes) {
            data.truncate(qMin(data.size(), ConfigLoad::MaxFileSize));
            problems.append(QStringLiteral("ERROR: The configuration file %1 is too long; only "
                                           "%2 bytes of it are read")
                                .arg(path)
                                .arg(data.size()));
            break;
        }
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

// Keeps the file at path as its damaged copy: copied, or moved when it
// cannot even be read (a move needs no right to read). The error when
// neither worked.
std::optional<QString> keepCopy(const QString &path, const QString &copy)
{
    QFile::remove(copy);
    QFile source(path);
    if (source.copy(copy))
        return std::nullopt;
    if (QDir().rename(path, copy))
        return std::nullopt;
    return source.errorString();
}

} // namespace

namespace ConfigLoad {

QString damagedCopyPath(const QString &path)
{
    return path + QStringLiteral(".damaged");
}

Result load(const QString &path, int screenScale, const QString &defaultServerKey,
            const TConfig &previous)
{
    Result result;
    IniFile ini;
    if (!QFileInfo::exists(path)) {
        result.config = ConfigFile::read(ini, screenScale, defaultServerKey, previous);
        return result;
    }

    QStringList problems;
    const std::optional<QByteArray> data = readBounded(path, problems);
    if (data) {
        ini.loadFromData(*data);
        for (const IniFile::CutValue &cut : ini.limitValues(MaxValueLength))
            problems.append(QStringLiteral("ERROR: The configuration value %1 in section %2 is "
                                           "longer than %3 characters; only its first %3 are used")
                                .arg(cut.key, cut.section)
                                .arg(MaxValueLength));
    }
    const bool known = ini.hasSection(QStringLiteral("Application"))
        || ini.hasSection(QStringLiteral("Register"));
    if (!known)
        ini = IniFile();
    result.config = ConfigFile::read(ini, screenScale, defaultServerKey, previous, &problems);
    if (data && known && problems.isEmpty())
        return result;

    // The next save replaces the file: keep what the user had.
    const QString copy = damagedCopyPath(path);
    const std::optional<QString> failure = keepCopy(path, copy);
    if (!data || !known) {
        result.log.append(
            failure ? QStringLiteral("ERROR: The configuration file %1 could not be read; defaults "
                                     "are used and no copy of it could be kept: %2")
                          .arg(path, *failure)
                    : QStringLiteral("ERROR: The configuration file %1 could not be read; defaults "
                                     "are used and the file is kept as %2")
                          .arg(path, copy));
        return result;
    }
    result.log = problems;
    result.log.append(failure ? QStringLiteral("ERROR: No copy of the configuration file %1 could "
                                               "be kept: %2")
                                    .arg(path, *failure)
                              : QStringLiteral("INFO: The configuration file as it was is kept "
                                               "as %1")
                                    .arg(copy));
    return result;
}

} // namespace ConfigLoad
