// Camera pictures for the video tests: a JPEG drawn on the spot, and the
// fixtures kept in tests/data/video.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace TestPictures {

// A picture with a white quarter, so a scaled or cut copy shows.
inline QByteArray jpegPicture(int width, int height, QColor color = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TIVOK_TEST_DATA_DIR "/video/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace TestPictures
