#include "pictures.h"

#include "cameraview.h"
#include "resources/tivokresources.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QThread>

namespace {

// The pictures live below this prefix of the resource system, one file per
// picture, named as the program asks for them.
const QString PictureRoot = QStringLiteral(":/pictures");

// Lower-case name (without extension) -> resource path. Built once, on the
// first look-up; the resource table never changes during a run.
const QHash<QString, QString> &pictureIndex()
{
    static const QHash<QString, QString> index = [] {
        TivokResources::init();
        QHash<QString, QString> result;
        QDirIterator it(PictureRoot, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            result.insert(QFileInfo(path).completeBaseName().toLower(), path);
        }
        return result;
    }();
    return index;
}

} // namespace

namespace Pictures {

QImage load(const QString &name)
{
    const QString path = pictureIndex().value(name.trimmed().toLower());
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    return reader.read();
}

bool exists(const QString &name)
{
    return pictureIndex().contains(name.trimmed().toLower());
}

QStringList names()
{
    QStringList result;
    const auto &index = pictureIndex();
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        result.append(it.key().toUpper());
    result.sort();
    return result;
}

} // namespace Pictures

void SetButtonGlyph(QAbstractButton *button, const QString &name)
{
    if (!button)
        return;
    const QImage picture = Pictures::load(name);
    if (picture.isNull())
        return;
    const QPixmap pixmap = QPixmap::fromImage(picture);
    QIcon icon;
    // The same picture for every mode, so a disabled button does not grey
    // the glyph a second time: the grey families already say "inactive".
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    icon.addPixmap(pixmap, QIcon::Active);
    button->setIcon(icon);
    button->setIconSize(picture.size());
    button->update();
}

void LoadPictureResource(CameraView *image, const QString &name)
{
    if (!image)
        return;
    const QImage picture = Pictures::load(name);
    if (picture.isNull())
        image->clear();
    else
        image->setPicture(picture);
}

void LoadPictureResourceRetry(CameraView *image, const QString &name)
{
    LoadPictureResource(image, name);
    if (!image || image->hasPicture())
        return;
    QThread::msleep(100);
    LoadPictureResource(image, name);
}
