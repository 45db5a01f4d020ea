// One vector drawing, changed by element id and rendered to PNG pictures.
#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QSize>
#include <QString>

struct RenderTarget
{
    QString path;
    QSize size;

    // "picture.png=60x60"
    static bool parse(const QString &text, RenderTarget *target, QString *error);
};

class SvgVariant
{
public:
    bool load(const QString &path, QString *error);
    // "id.attribute=value": sets that attribute of the element with that id.
    bool setAttribute(const QString &assignment, QString *error);
    // "id=value": replaces the text content of the element with that id.
    bool setText(const QString &assignment, QString *error);
    bool render(const RenderTarget &target, QString *error) const;

private:
    QDomElement elementById(const QString &id) const;

    QString m_path;
    QDomDocument m_document;
};
