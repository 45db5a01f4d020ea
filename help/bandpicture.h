// A band of a help window: a picture stretched over the whole band, with
// whatever the band holds laid over it.
#pragma once

#include <QImage>
#include <QWidget>

class BandPicture : public QWidget
{
    Q_OBJECT
public:
    explicit BandPicture(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
