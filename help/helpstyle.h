// Sizes and fonts the help windows share. Their layouts are given in
// pixels at 96 dpi and multiplied by the screen's scale, which counts as 1
// below 96 dpi so that nothing shrinks to nothing.
#pragma once

#include "app/global.h"

#include <QFont>
#include <QStringList>

namespace HelpStyle {

inline int scale()
{
    return qMax(1, Global::ScreenScale);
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

} // namespace HelpStyle
