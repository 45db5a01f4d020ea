/*
 * Reads the delivered values from an INI file through IniFile: the SIP server key from [Register],
 * the factory account from [Factory] and the mail settings from [Support]. Every string defaults
 * to empty and the port to 25, also when no file exists or it cannot be read, as the result of
 * load is not checked.
 */
#include "factorysettings.h"

#include "inifile.h"

FactorySettings FactorySettings::load(const QString &path)
{
    IniFile ini;
    ini.load(path);
    const QString reg = QStringLiteral("Register");
    const QString factory = QStringLiteral("Factory");
    const QString support = QStringLiteral("Support");
    FactorySettings f;
    f.SIPserverKey = ini.readString(reg, QStringLiteral("SIPserverKey"), {});
    f.SIPaccount = ini.readString(factory, QStringLiteral("SIPaccount"), {});
    f.SIPpassword = ini.readString(factory, QStringLiteral("SIPpassword"), {});
    f.SMTPserver = ini.readString(support, QStringLiteral("SMTPserver"), {});
    // A value that is not a number, such as "25a", also gives 25.
    f.SMTPport = ini.readInteger(support, QStringLiteral("SMTPport"), 25);
    f.SMTPuser = ini.readString(support, QStringLiteral("SMTPuser"), {});
    f.SMTPpassword = ini.readString(support, QStringLiteral("SMTPpassword"), {});
    f.Sender = ini.readString(support, QStringLiteral("Sender"), {});
    f.Recipient = ini.readString(support, QStringLiteral("Recipient"), {});
    f.SMTPcafile = ini.readString(support, QStringLiteral("SMTPcafile"), {});
    return f;
}
