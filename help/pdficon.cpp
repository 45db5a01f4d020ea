#include "pdficon.h"

#include <QMouseEvent>
#include <QPainter>

PdfIcon::PdfIcon(QWidget *parent)
    : CameraView(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The icon sits on the white topic panel; it has no frame of its own.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PdfIcon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    CameraView::mousePressEvent(event);
}

void PdfIcon::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    CameraView::mouseReleaseEvent(event);
}

void PdfIcon::paintEvent(QPaintEvent *)
{
    // A blank icon (its picture could not be loaded) shows nothing at all.
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture());
}
