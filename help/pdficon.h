// The icon of one document in the documentation window: a picture that
// shows a hand cursor and reports a click.
#pragma once

#include "widgets/cameraview.h"

class PdfIcon : public CameraView
{
    Q_OBJECT
public:
    explicit PdfIcon(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};
