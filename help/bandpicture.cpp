/*
 * Stores an image and paints it stretched, with smooth scaling, over the whole widget. Setting an
 * image schedules a repaint, and a null image paints nothing.
 */
#include "bandpicture.h"

#include <QPainter>

BandPicture::BandPicture(QWidget *parent)
    : QWidget(parent)
{ }

void BandPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void BandPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}
