/*
 * Loads one SVG file into a DOM tree, edits attributes or text of elements picked by id, and
 * renders the tree to PNG files. Edits change m_document in place, and render serializes it as it
 * stands, so each render shows every edit made before it; load comes first.
 */
#include "svgvariant.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

namespace {

// Searches depth-first in document order, the element before its children, so with repeated ids
// the first one wins.
QDomElement findById(const QDomElement &element, const QString &id)
{
    if (element.attribute(QStringLiteral("id")) == id)
        return element;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QDomElement found = findById(child, id);
        if (!found.isNull())
            return found;
    }
    return {};
}

} // namespace

bool RenderTarget::parse(const QString &text, RenderTarget *target, QString *error)
{
    // The text is split at the last '=', so the path may hold one: "a=b.png=60x60" gives path
    // "a=b.png" and size 60x60.
    const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
    const QStringList size = text.mid(equals + 1).split(QLatin1Char('x'));
    bool okWidth = false;
    bool okHeight = false;
    if (equals > 0 && size.size() == 2) {
        target->path = text.left(equals);
        target->size = QSize(size[0].toInt(&okWidth), size[1].toInt(&okHeight));
    }
    // Zero or negative sides fail too; target may already hold the parsed values when this returns
    // false.
    if (!okWidth || !okHeight || target->size.isEmpty()) {
        *error = QStringLiteral("not an output: %1 (expected FILE.png=WIDTHxHEIGHT)").arg(text);
        return false;
    }
    return true;
}

bool SvgVariant::load(const QString &path, QString *error)
{
    // Set before opening, so later error messages name the file.
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString message;
    int line = 0;
    if (!m_document.setContent(&file, &message, &line)) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message);
        return false;
    }
    return true;
}

QDomElement SvgVariant::elementById(const QString &id) const
{
    return findById(m_document.documentElement(), id);
}

bool SvgVariant::setAttribute(const QString &assignment, QString *error)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString key = assignment.left(equals);
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    // The key is split at its last dot, so ids may contain dots: "a.b.fill=red" sets fill on id
    // "a.b". The value, everything after the first '=', may itself hold '='.
    if (equals < 0 || dot <= 0) {
        *error = QStringLiteral("not an attribute setting: %1").arg(assignment);
        return false;
    }
    QDomElement element = elementById(key.left(dot));
    if (element.isNull()) {
        *error = QStringLiteral("%1 has no element with id %2").arg(m_path, key.left(dot));
        return false;
    }
    element.setAttribute(key.mid(dot + 1), assignment.mid(equals + 1));
    return true;
}

bool SvgVariant::setText(const QString &assignment, QString *error)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    QDomElement element = equals > 0 ? elementById(assignment.left(equals)) : QDomElement();
    if (element.isNull()) {
        *error = QStringLiteral("%1 has no element for %2").arg(m_path, assignment);
        return false;
    }
    // Nested elements go too, leaving one text node.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(m_document.createTextNode(assignment.mid(equals + 1)));
    return true;
}

bool SvgVariant::render(const RenderTarget &target, QString *error) const
{
    QSvgRenderer renderer(m_document.toByteArray());
    if (!renderer.isValid()) {
        *error = QStringLiteral("%1 is not a drawing the renderer understands").arg(m_path);
        return false;
    }
    QImage picture(target.size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target.size)));
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing picture
    // as it was.
    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(target.path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    writer.setCompression(9);
    // A failed write skips commit, and the uncommitted save file is discarded.
    if (!writer.write(picture.convertToFormat(QImage::Format_ARGB32)) || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(target.path);
        return false;
    }
    return true;
}
