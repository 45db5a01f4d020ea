/*
 * Replaces QLabel's size hints and painting so the text is drawn on one line and cut at its end
 * with an ellipsis to the width the layout gives.
 */
#include "elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace {
const QString Ellipsis = QStringLiteral("\u2026");
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // The least width is one ellipsis plus margins, so the layout can shrink the label almost to
    // nothing.
    return {fontMetrics().horizontalAdvance(Ellipsis) + margins.left() + margins.right(),
            sizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // One line high, as wide as the text would like; the layout may give
    // it less.
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

QString ElidedLabel::shownText() const
{
    // The text is elided again at each paint from the current contents width, so a resize changes
    // what is shown.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
