// Button pictures, the idle picture and the main window's resize rule.
#include "mainform.h"

#include "widgets/cameraview.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QIcon>
#include <QResizeEvent>

#include <cmath>

namespace {

// Height = width x this factor: the ratio 676 : 658 of the default window.
constexpr double HeightPerWidth = 1.02736;
// A window must be wider than this many pixels per unit of ScreenScale.
constexpr int WideWindowWidth = 658;

// Design widths of the buttons, in pixels at 96 dpi.
constexpr int BottomButtonWidth = 106;
constexpr int FirstDoorButtonWidth = 108;
constexpr int CameraButtonWidth = 56;

} // namespace

QString TForm_Main::bottomRowSuffix()
{
    return Global::bySizeSet<QString>(QStringLiteral("_60x60"), QStringLiteral("_90x90"),
                                      QStringLiteral("_120x120"));
}

QString TForm_Main::cameraSuffix()
{
    return Global::bySizeSet<QString>(QStringLiteral("_30x30"), QStringLiteral("_45x45"),
                                      QStringLiteral("_60x60"));
}

void TForm_Main::setDesignTimeGlyphs()
{
    // The program's icon serves the window, the task bar and the tray.
    QIcon icon;
    for (const int size : {32, 64, 128, 256}) {
        const QImage picture = Pictures::load(QStringLiteral("Tivok_icon_%1").arg(size));
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (!icon.isNull()) {
        setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    }

    const int scale = Global::widthScale();
    SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_seda_60x60"));
    BtnCall->setFixedWidth(scale * BottomButtonWidth);
    for (int n = 0; n < RelayCount; ++n) {
        SetButtonGlyph(BtnDoor[n], QStringLiteral("zamek_sedy%1_60x60").arg(n + 1));
        BtnDoor[n]->setFixedWidth(scale * (n == 0 ? FirstDoorButtonWidth : BottomButtonWidth));
        SetButtonGlyph(BtnCam[n], QStringLiteral("kamera_seda_%1_30x30").arg(n + 1));
        BtnCam[n]->setFixedWidth(scale * CameraButtonWidth);
    }
    SetButtonGlyph(BtnMinimize, QStringLiteral("minimalizovat_seda_60x60"));
    LoadPictureResource(CameraImage, QStringLiteral("Tivok_pozadi_640"));
}

void TForm_Main::setInactiveGlyphs()
{
    const QString bottom = bottomRowSuffix();
    const QString camera = cameraSuffix();
    const int scale = Global::widthScale();
    SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_seda") + bottom);
    BtnCall->setFixedWidth(scale * BottomButtonWidth);
    for (int n = 0; n < RelayCount; ++n) {
        SetButtonGlyph(BtnDoor[n], QStringLiteral("zamek_sedy%1").arg(n + 1) + bottom);
        BtnDoor[n]->setFixedWidth(scale * BottomButtonWidth);
        SetButtonGlyph(BtnCam[n], QStringLiteral("kamera_seda_%1").arg(n + 1) + camera);
        BtnCam[n]->setFixedWidth(scale * CameraButtonWidth);
    }
    // The minimise button keeps no width of its own: it fills the row.
    SetButtonGlyph(BtnMinimize, QStringLiteral("minimalizovat_seda") + bottom);
}

void TForm_Main::ShowBackground()
{
    // Whatever frame was shown goes first; a picture that cannot be loaded
    // leaves the control empty.
    CameraImage->clear();
    LoadPictureResource(CameraImage,
                        Global::bySizeSet<QString>(QStringLiteral("Tivok_pozadi_640"),
                                                   QStringLiteral("Tivok_pozadi_960"),
                                                   QStringLiteral("Tivok_pozadi_1280")));
}

bool TForm_Main::resizeRule(bool visible, bool firstRun, int screenScale, int &newWidth,
                            int &newHeight)
{
    // Before the first show and while in the tray any size goes: the
    // start-up and the saved geometry may place the window freely.
    if (!visible)
        return true;
    if (firstRun)
        return false;
    if (newWidth <= screenScale * WideWindowWidth)
        return false;
    newHeight = int(std::lround(newWidth * HeightPerWidth));
    return true;
}

bool TForm_Main::FormCanResize(int &newWidth, int &newHeight)
{
    return resizeRule(isVisible(), Global::Config.FirstRun, Global::ScreenScale, newWidth,
                      newHeight);
}

void TForm_Main::applyStoredGeometry()
{
    const TConfig &c = Global::Config;
    auto applySize = [this](int newWidth, int newHeight) {
        if (!FormCanResize(newWidth, newHeight))
            return;
        m_resizing = true;
        resize(newWidth, newHeight);
        m_resizing = false;
        m_acceptedSize = QSize(newWidth, newHeight);
    };
    // Height first, then width, each as a change of its own.
    applySize(width(), c.Form_Height);
    applySize(c.Form_Width, height());
    move(c.Form_Left, c.Form_Top);
}

void TForm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_resizing)
        return;
    const QSize proposed = event->size();
    if (!isVisible()) {
        m_acceptedSize = proposed;
        return;
    }
    // A size the rule already stood by (or the answer to our own resize,
    // which a window manager delivers later) is not judged again: judging
    // the size it returns to could refuse that as well and never settle.
    if (proposed == m_acceptedSize)
        return;
    int newWidth = proposed.width();
    int newHeight = proposed.height();
    QSize target;
    if (FormCanResize(newWidth, newHeight))
        target = QSize(newWidth, newHeight);
    else
        target = m_acceptedSize.isValid() ? m_acceptedSize : event->oldSize();
    if (!target.isValid())
        return;
    m_acceptedSize = target;
    if (target != proposed) {
        m_resizing = true;
        resize(target);
        m_resizing = false;
    }
}
