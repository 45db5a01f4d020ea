/*
 * Keeps the latest camera picture and stretches it over the whole widget when painting, or fills
 * with the palette's window colour when there is none. Each resize is passed on as a signal. A
 * trace category, off by default, logs when a newly set picture is first painted.
 */
#include "cameraview.h"

#include <QPainter>
#include <QResizeEvent>

#include <chrono>

Q_LOGGING_CATEGORY(cameraTrace, "tivok.camera.trace", QtWarningMsg)

qint64 cameraTraceTime()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

CameraView::CameraView(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel, either with the picture or with the fill, which the
    // opaque-paint attribute relies on.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(1, 1);
}

void CameraView::setPicture(const QImage &picture)
{
    m_picture = picture;
    ++m_pictureNumber;
    update();
}

void CameraView::clear()
{
    m_picture = QImage();
    update();
}

void CameraView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
    // Repaints of the same picture are not logged again; only the first paint after setPicture is.
    // clear does not count as a new picture.
    if (m_paintedNumber != m_pictureNumber) {
        m_paintedNumber = m_pictureNumber;
        qCDebug(cameraTrace, "picture %dx%d painted at %lld", m_picture.width(), m_picture.height(),
                cameraTraceTime());
    }
}

void CameraView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
}
