#include "language.h"

namespace {
QString s_current = QStringLiteral("cs");
}

namespace Language {

// The windows are designed in Czech; translations from the language files
// arrive with the language engine.
void SetCurrentLanguage(const QString &iso)
{
    s_current = iso;
}

QString CurrentLanguage()
{
    return s_current;
}

} // namespace Language
