/*
 * Draws one camera picture from a FrameContent with QPainter and encodes it as JPEG; paint and
 * jpeg are separate steps that a caller chains.
 */
#include "framepainter.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>

#include <algorithm>

namespace FramePainter {

QImage paint(const FrameContent &content)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark scene with a door in the middle: a person sees at a glance
    // which picture this is, and the open relays stand out in colour.
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(40, 48, 64));
    sky.setColorAt(1, QColor(18, 20, 26));
    painter.fillRect(image.rect(), sky);
    // One open relay is enough to colour the door green.
    const bool anyOpen
        = std::find(content.relays.begin(), content.relays.end(), true) != content.relays.end();
    const QRect door(Width / 2 - 80, 110, 160, 260);
    painter.fillRect(door, anyOpen ? QColor(30, 120, 50) : QColor(90, 60, 40));
    painter.setPen(QPen(QColor(200, 200, 200), 3));
    painter.drawRect(door);

    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The name and the clock share this rectangle: the name is aligned left and the clock right.
    painter.drawText(QRect(20, 14, Width - 40, 44), Qt::AlignLeft | Qt::AlignVCenter,
                     content.intercom);
    font.setPixelSize(22);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(20, 58, Width - 40, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     content.view + (content.inCall ? QStringLiteral(" - in call") : QString()));
    // The clock shows that the picture is live, not a frozen frame.
    painter.drawText(QRect(20, 14, Width - 40, 44), Qt::AlignRight | Qt::AlignVCenter,
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));

    // Four boxes fit the width less two 20-pixel margins and three 12-pixel gaps: (640 - 40 - 36)
    // / 4 = 141. The boxes start at 20, 173, 326 and 479, and the last ends at 620.
    const int box = (Width - 40 - 3 * 12) / 4;
    for (int relay = 0; relay < int(content.relays.size()); ++relay) {
        const bool on = content.relays[relay];
        // Each box starts 86 pixels above the bottom and is 66 high, which leaves a 20-pixel
        // margin below.
        const QRect r(20 + relay * (box + 12), Height - 86, box, 66);
        painter.setBrush(on ? QColor(20, 200, 60) : QColor(70, 70, 70));
        painter.setPen(QPen(on ? QColor(180, 255, 180) : QColor(140, 140, 140), 2));
        painter.drawRoundedRect(r, 8, 8);
        painter.setPen(Qt::white);
        painter.drawText(r, Qt::AlignCenter,
                         QStringLiteral("Relay %1\n%2").arg(relay + 1).arg(on ? "OPEN" : "closed"));
    }
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 80 on a 0 to 100 scale, written into bytes through the buffer rather than to a file.
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

} // namespace FramePainter
