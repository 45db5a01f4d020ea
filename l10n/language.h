// The user interface's current language: the program's one language engine.
#pragma once

#include "languageengine.h"

#include <QString>

namespace Language {

// The engine of this process, made on first use with the language folder
// beside the program and owned by the application object. Needs a
// QCoreApplication.
LanguageEngine &engine();

// Makes the language with this code (an ISO code such as "en" or "cs") or
// name the current one; every window and the lexicon follow it. What the
// engine did, with the lines it has for the event log.
LanguageSwitch SetCurrentLanguage(const QString &iso);
// The current language's code; "cs" in the design language.
QString CurrentLanguage();

} // namespace Language
