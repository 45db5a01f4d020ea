// Language files: shipped, but also edited in the program's translation
// editor and copied in by users.
#include "l10n/languagefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList problems;
    LanguageFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                        &problems);
    return 0;
}
