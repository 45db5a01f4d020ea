// Cutting a camera link into its parts. Pure text work: nothing is
// validated, decoded or resolved, and no input makes it fail.
#pragma once

#include <QString>

struct TURLParts
{
    QString Protocol; // the scheme as written, "http" when there is none
    QString User; // from user information before the host
    QString Password; // everything after the first ":" of the user information
    QString Host; // an IPv6 address without its brackets; "localhost" when empty
    QString Port; // text, not checked for digits
    QString Path; // "/" and the path up to the first "?"
    QString Parameters; // the text after the first "?" of the path
    QString FullPath; // "/" and everything after the host, query included
};

TURLParts SplitURL(const QString &URL);

void SplitURL(const QString &URL, QString &Protocol, QString &User, QString &Password,
              QString &Host, QString &Port, QString &Path, QString &Parameters, QString &FullPath);

// The link as it may be logged: a password in its user information is
// replaced by the mask "######"; everything else stays as written.
QString URLForLog(const QString &URL);

// The stream workers' log line of a link's parts; user information is left
// out.
QString URLPartsForLog(const TURLParts &parts);
