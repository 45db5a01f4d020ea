#include "language.h"

#include <QCoreApplication>
#include <QPointer>

namespace Language {

LanguageEngine &engine()
{
    // The application owns the engine, so the translator leaves before the
    // application does; a later application gets an engine of its own.
    static QPointer<LanguageEngine> instance;
    if (!instance)
        instance
            = new LanguageEngine(LanguageEngine::defaultFolder(), QCoreApplication::instance());
    return *instance;
}

LanguageSwitch SetCurrentLanguage(const QString &iso)
{
    return engine().setCurrentLanguage(iso);
}

QString CurrentLanguage()
{
    return engine().currentCode();
}

} // namespace Language
