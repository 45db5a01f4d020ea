// One tile of the camera grid: a door's live picture with the door's name
// laid over it, a line of text when there is no picture to show, and a red
// frame while the door rings. A click on it is the user's choice of the door.
#pragma once

#include <QFrame>
#include <QImage>

class CameraView;
class QLabel;
class ElidedLabel;

class CameraTile : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool ringing READ isRinging)
public:
    explicit CameraTile(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;
    void setPicture(const QImage &picture);
    void clearPicture();
    bool hasPicture() const;
    const QImage &picture() const;
    // A text over the picture; empty hides it.
    void setStatus(const QString &text);
    QString status() const;
    void setRinging(bool ringing);
    bool isRinging() const { return m_ringing; }
    // The size the picture is shown at, to decode it no larger.
    QSize pictureSize() const;

signals:
    void clicked();
    void pictureSizeChanged(QSize size);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFrame();

    CameraView *m_view;
    ElidedLabel *m_name;
    ElidedLabel *m_status;
    bool m_ringing = false;
};
