// Sizes and fonts the help windows share. Their layouts are given in
// pixels at 96 dpi and multiplied by the screen's scale, which counts as 1
// below 96 dpi so that nothing shrinks to nothing.
#pragma once

#include "model/global.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace HelpStyle {

inline int scale()
{
    return Global::widthScale();
}

inline int px(int designPixels)
{
    return designPixels * scale();
}

// Tahoma where it is installed, else the desktop's nearest sans-serif.
inline QFont font(int designPixels, bool bold = false)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(px(designPixels));
    f.setBold(bold);
    return f;
}

// Centres the window on the program's main window, kept on the screen.
inline void centreOnMainWindow(QWidget *window)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !top->inherits("TForm_Main"))
            continue;
        QRect frame = window->frameGeometry();
        frame.moveCenter(top->frameGeometry().center());
        if (const QScreen *screen = top->screen()) {
            const QRect area = screen->availableGeometry();
            frame.moveLeft(qBound(area.left(), frame.left(),
                                  qMax(area.left(), area.right() - frame.width() + 1)));
            frame.moveTop(qBound(area.top(), frame.top(),
                                 qMax(area.top(), area.bottom() - frame.height() + 1)));
        }
        window->move(frame.topLeft());
        return;
    }
}

} // namespace HelpStyle
