// The camera picture: whatever it holds is stretched to the widget's size.
#pragma once

#include <QImage>
#include <QWidget>

class CameraView : public QWidget
{
    Q_OBJECT
public:
    explicit CameraView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void clear();
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
