// The captions a document may name: what the English program shows, with
// the design (Czech) text a support technician sees in a Czech installation.
//
// A document names a caption as {{English}} or {{English|Czech}}; the
// typesetter prints it in bold, the Czech text in brackets after it. A
// caption the program does not have stops the build, so the documents never
// send a user looking for a button that is not there.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class Captions
{
public:
    // english: the English language file; designTexts: the design texts of
    // the windows, one "section<TAB>text" a line. The numbered messages come
    // from the language file alone, their design text in the comment above.
    bool load(const QString &english, const QString &designTexts, QString *error);

    // The Markdown with every caption written out; what is wrong goes to
    // problems as "name:line: ..." lines.
    QString expand(const QString &markdown, const QString &name, QStringList *problems) const;

    // Comparable form: no accelerator, no trailing colon or blank, a
    // placeholder (%1) written as n.
    static QString plain(const QString &caption);

private:
    // plain English -> plain design texts it translates
    QHash<QString, QSet<QString>> m_designOf;
};
