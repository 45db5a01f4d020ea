// Button pictures, the idle picture and the main window's resize rule.
#include "mainform.h"

#include "cameraview.h"
#include "tagbutton.h"

#include <QResizeEvent>

QString TForm_Main::bottomRowSuffix()
{
    if (Global::ScreenScale == 1)
        return QStringLiteral("_60x60");
    if (Global::ScreenScale == 2)
        return QStringLiteral("_120x120");
    return QStringLiteral("_90x90");
}

QString TForm_Main::cameraSuffix()
{
    if (Global::ScreenScale == 1)
        return QStringLiteral("_30x30");
    if (Global::ScreenScale == 2)
        return QStringLiteral("_60x60");
    return QStringLiteral("_45x45");
}

void TForm_Main::setDesignTimeGlyphs() {}

void TForm_Main::setInactiveGlyphs() {}

void TForm_Main::ShowBackground()
{
    CameraImage->clear();
}

bool TForm_Main::FormCanResize(int &, int &)
{
    return true;
}

void TForm_Main::applyStoredGeometry()
{
    const TConfig &c = Global::Config;
    move(c.Form_Left, c.Form_Top);
}

void TForm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
}
