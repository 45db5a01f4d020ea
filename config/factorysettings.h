// The values the program is delivered with, from factory.ini beside the
// program. Read only: the program never writes that file.
#pragma once

#include <QString>

struct FactorySettings
{
    QString SIPserverKey; // the account used when Tivok.ini names none
    QString SIPaccount; // the settings dialog's factory account
    QString SIPpassword;
    QString SMTPserver;
    int SMTPport = 25;
    QString SMTPuser;
    QString SMTPpassword;
    QString Sender;
    QString Recipient;
    QString SMTPcafile; // certificates that check the server's; empty: the system's

    static inline const QString FileName = QStringLiteral("factory.ini");
    // Missing file or keys give empty values.
    static FactorySettings load(const QString &path);
};
