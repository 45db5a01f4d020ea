// The configuration record in its INI file: every key, its default and the
// rules for the doors. Pure mapping between TConfig and IniFile; the main
// window decides where the file lives and when it is read and written.
#pragma once

#include "model/global.h"

class IniFile;

// The window geometry that is saved; it comes from the window, not from
// the Form_ fields of the record.
struct WindowGeometry
{
    int height = 0;
    int width = 0;
    int top = 0;
    int left = 0;
};

namespace ConfigFile {

inline const QString FileName = QStringLiteral("Tivok.ini");

// defaultServerKey is the "SIPserverKey" used when the file has none (the
// factory account from factory.ini). What the file holds that a save would
// lose is described in problems, one log line each.
TConfig read(const IniFile &ini, int screenScale, const QString &defaultServerKey,
             const TConfig &previous = {}, QStringList *problems = nullptr);
IniFile write(const TConfig &config, const WindowGeometry &geometry);

// Replaces the file at path with a fresh one: no section of a removed door
// survives. Returns false when the file could not be written.
bool save(const QString &path, const TConfig &config, const WindowGeometry &geometry);

} // namespace ConfigFile
