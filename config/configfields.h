// Every field of the configuration as the INI file, the start-up log and
// the settings dialog know it, written once: its INI key and default, its
// name in the log, whether it is a secret. The rows stand in the file's
// order; the loader, the saver, the start-up log block and the dialog all
// walk these tables instead of listing the fields again.
#pragma once

#include "model/global.h"

#include <QStringList>

#include <span>
#include <variant>

namespace ConfigFields {

enum class Section { Application, Register };
QString sectionName(Section section);
// "Door 1" .. "Door 100".
QString doorSection(int number);

// SIPserverKey holds the account and its password together, in key form;
// the two fields of the record are two rows with the same key.
enum class Stored { Plain, KeyUser, KeyPassword };

struct RecordField
{
    const char *name; // the record's field, as the settings dialog binds it
    Section section;
    const char *key;
    std::variant<QString TConfig::*, qint32 TConfig::*, bool TConfig::*> field;
    const char *textDefault = "";
    qint32 numberDefault = 0; // also a flag's default (0 or 1)
    bool scaledDefault = false; // the default is a length at 96 dpi
    const char *logLabel = nullptr; // not in the start-up log when null
    int logRank = 0; // the start-up log's order differs from the file's
    bool secret = false;
    Stored stored = Stored::Plain;
};

struct DoorField
{
    const char *key; // also the door field's name
    std::variant<QString TDoor::*, quint16 TDoor::*> field;
    const char *textDefault = "";
    qint32 numberDefault = 0;
    bool logged = false;
    bool secret = false;
};

// Per relay n = 1..4 the key is the prefix followed by n.
struct RelayField
{
    const char *prefix;
    QString TRelay::*field;
    bool logged = false;
    bool secret = false;
};

std::span<const RecordField> recordFields();
std::span<const DoorField> doorFields();
std::span<const RelayField> relayFields();

// Looked up by the record's field name or the door's key; null if unknown.
const RecordField *recordField(QStringView name);
const DoorField *doorField(QStringView key);
QString relayKey(const RelayField &field, int relay);

bool isNumber(const RecordField &field);
bool isNumber(const DoorField &field);

// Values as text: numbers in decimal, flags as 1 or 0.
QString text(const RecordField &field, const TConfig &config);
QString text(const DoorField &field, const TDoor &door);
void setText(const RecordField &field, TConfig &config, const QString &value);
void setText(const DoorField &field, TDoor &door, const QString &value);
void setNumber(const RecordField &field, TConfig &config, qint32 value);
void setNumber(const DoorField &field, TDoor &door, qint32 value);

// The configuration as the start-up log shows it, one "name= value" a line,
// secrets masked; the doors only when their count is 1 to 100.
QStringList logLines(const TConfig &config);

} // namespace ConfigFields
