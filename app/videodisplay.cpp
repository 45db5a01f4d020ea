// The camera picture, the camera buttons, the door tabs and the layout of
// the door and camera buttons.
#include "mainform.h"

#include "video/mjpegdecoder.h"

#include <QSignalBlocker>
#include <QTabBar>

void TForm_Main::createCameraClient()
{
    MJPEGDecoder = std::make_unique<TMJPEGDecoder>();
}

void TForm_Main::releaseCameraClient()
{
    MJPEGDecoder.reset();
}

void TForm_Main::StartVideo(int) {}

void TForm_Main::StopVideo()
{
    if (MJPEGDecoder)
        MJPEGDecoder->Disconnect();
}

void TForm_Main::LayoutDoorButtons(int) {}

bool TForm_Main::TabDoorsChange(int)
{
    return true;
}

void TForm_Main::tabDoorsCurrentChanged(int index)
{
    if (TabDoorsChange(index)) {
        m_currentTab = index;
        return;
    }
    const QSignalBlocker blocker(TabDoors);
    TabDoors->setCurrentIndex(m_currentTab);
}

void TForm_Main::BtnCamClick(int) {}
void TForm_Main::CameraFrame(const QByteArray &) {}
void TForm_Main::CameraError(const QString &) {}
void TForm_Main::CameraTimeOut() {}
void TForm_Main::CameraNoVideo() {}
void TForm_Main::CameraUnauthorized() {}
void TForm_Main::CameraInvalidURL() {}
