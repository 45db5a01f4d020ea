// The user interface's current language.
#pragma once

#include <QString>

namespace Language {

// Makes the language with this code (an ISO code such as "en" or "cs") the
// current one; every window and the lexicon follow it.
void SetCurrentLanguage(const QString &iso);
QString CurrentLanguage();

} // namespace Language
