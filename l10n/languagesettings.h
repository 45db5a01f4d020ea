// The language engine's fixed settings: what the design language is, which
// language a new installation speaks, where language files live and how
// they are recognised.
#pragma once

#include <QString>

namespace LanguageSettings {

// The language the windows are written in; it needs no file. The ISO entry
// carries the English name after the code, as the language list shows it.
inline constexpr char DesignLanguageIso[] = "cs - Czech";
inline constexpr char DesignLanguageCode[] = "cs";
inline constexpr char DesignLanguageName[] = "Čeština";
// The language (by name) a new installation speaks.
inline constexpr char DefaultLanguage[] = "English";
// Language files: <program folder>/lang/<code>.lng, first line the signature.
inline constexpr char Folder[] = "lang";
inline constexpr char Extension[] = ".lng";
inline constexpr char Signature[] = "LANGUAGE_FILE";

inline QString designCode()
{
    return QString::fromUtf8(DesignLanguageCode);
}

inline QString designName()
{
    return QString::fromUtf8(DesignLanguageName);
}

} // namespace LanguageSettings
