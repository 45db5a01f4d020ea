// A one-line label whose text never widens its layout: what does not fit is
// elided at the end. The texts it shows come from the configuration and from
// callers (door names, server names), so their length is nobody's promise;
// the window keeps its designed size whatever they say. text() stays whole.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as it is painted in the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
