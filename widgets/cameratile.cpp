/*
 * Builds a camera tile as a frame whose grid layout stacks the picture, the name caption and the
 * status caption in one cell, with the captions laid over the picture. The frame's own background
 * shows through the layout margins as a border that updateFrame paints black or red from the ring
 * state. A left click released inside the tile, or Enter, Return or Space, emits clicked. An event
 * filter on the picture reports its new size so a decoder can follow it.
 */
#include "cameratile.h"

#include "cameraview.h"
#include "elidedlabel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int FrameWidth = 3; // the ring's red frame, in pixels at 96 dpi

// Light text on a dark, half-transparent band stays readable on any picture.
void styleCaption(ElidedLabel *label)
{
    // Auto-fill makes the label paint its Window colour, and an alpha of 200 out of 255 keeps that
    // band mostly opaque.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 200));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setMargin(2);
}
} // namespace

CameraTile::CameraTile(QWidget *parent)
    : QFrame(parent)
    , m_view(new CameraView(this))
    , m_name(new ElidedLabel(this))
    , m_status(new ElidedLabel(this))
{
    // The tile takes focus only by Tab; once it is reached, keyPressEvent handles the choosing
    // keys.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    // All three widgets share cell 0,0, so the captions, created after the picture, lie over it
    // instead of beside it.
    layout->addWidget(m_view, 0, 0);
    m_view->setObjectName(QStringLiteral("picture"));
    // The filter lets eventFilter see the picture's resizes.
    m_view->installEventFilter(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_status->setObjectName(QStringLiteral("status"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    styleCaption(m_name);
    styleCaption(m_status);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(false);
    m_status->hide();
    layout->addWidget(m_name, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_status, 0, 0, Qt::AlignCenter);
    updateFrame();
}

void CameraTile::setName(const QString &name)
{
    m_name->setText(name);
    // An empty name hides its band instead of leaving a dark strip.
    m_name->setVisible(!name.isEmpty());
    setToolTip(name);
}

QString CameraTile::name() const
{
    return m_name->text();
}

void CameraTile::setPicture(const QImage &picture)
{
    m_view->setPicture(picture);
}

void CameraTile::clearPicture()
{
    m_view->clear();
}

bool CameraTile::hasPicture() const
{
    return m_view->hasPicture();
}

const QImage &CameraTile::picture() const
{
    return m_view->picture();
}

void CameraTile::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

QString CameraTile::status() const
{
    // A hidden status counts as none, whatever text the label still holds.
    return m_status->isHidden() ? QString() : m_status->text();
}

void CameraTile::setRinging(bool ringing)
{
    // Setting the state it already has does not touch the palette or the margins.
    if (ringing == m_ringing)
        return;
    m_ringing = ringing;
    updateFrame();
}

QSize CameraTile::pictureSize() const
{
    return m_view->size();
}

void CameraTile::updateFrame()
{
    // The frame is always there, so a ring does not shrink the picture.
    QPalette frame = palette();
    frame.setColor(QPalette::Window, m_ringing ? QColor(Qt::red) : QColor(Qt::black));
    setPalette(frame);
    // Example: at 192 dpi the border is 3 × 2 = 6 pixels. Below 192 dpi it stays 3, because the
    // integer division rounds down and qMax keeps the factor at least 1.
    const int width = FrameWidth * qMax(1, logicalDpiX() / 96);
    layout()->setContentsMargins(width, width, width, width);
}

void CameraTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the tile counts, so pressing and then dragging out cancels the click,
    // as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void CameraTile::keyPressEvent(QKeyEvent *event)
{
    // Reached with the Tab key, chosen with Enter or Space like a button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool CameraTile::eventFilter(QObject *watched, QEvent *event)
{
    // The new size is reported after every resize of the picture, and the event is still passed
    // on.
    if (watched == m_view && event->type() == QEvent::Resize)
        emit pictureSizeChanged(m_view->size());
    return QFrame::eventFilter(watched, event);
}
