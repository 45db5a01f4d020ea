// The camera picture: whatever it holds is stretched to the widget's size.
#pragma once

#include <QImage>
#include <QLoggingCategory>
#include <QWidget>

// Off unless asked for (QT_LOGGING_RULES="tivok.camera.trace.debug=true"):
// when each new picture reaches the screen and when a camera button is
// pressed, with the wall-clock time in microseconds, for the latency
// benchmark that sets the peers' times beside them.
Q_DECLARE_LOGGING_CATEGORY(cameraTrace)
qint64 cameraTraceTime();

class CameraView : public QWidget
{
    Q_OBJECT
public:
    explicit CameraView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void clear();
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }

signals:
    // The picture is shown at a new size: a decoder can follow it.
    void resized(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    // Counts the pictures set, so that the trace names each one once.
    quint64 m_pictureNumber = 0;
    quint64 m_paintedNumber = 0;
};
