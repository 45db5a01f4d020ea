// The camera picture, the camera buttons, the door tabs and the layout of
// the door and camera buttons.
#include "mainform.h"
#include "ringdesk.h"

#include "l10n/messages.h"
#include "video/camerafeeds.h"
#include "video/camerarecovery.h"
#include "video/camerasource.h"
#include "video/framecheck.h"
#include "video/mjpegdecoder.h"
#include "widgets/cameraview.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

namespace {

bool validDoor(int door)
{
    return isConfiguredDoor(Global::Config, door);
}

QString cameraGlyph(int n, bool selected)
{
    return QStringLiteral("kamera%1").arg(n) + (selected ? QStringLiteral("_on") : QString())
        + TForm_Main::cameraSuffix();
}

} // namespace

void TForm_Main::createCameraClient()
{
    MJPEGDecoder = std::make_unique<TMJPEGDecoder>();
    TMJPEGDecoder *client = MJPEGDecoder.get();
    // Frames are decoded no larger than the picture is shown: the view
    // stretches them.
    client->setPictureSize(CameraImage->size());
    connect(CameraImage, &CameraView::resized, client, &TMJPEGDecoder::setPictureSize);
    connect(client, &TMJPEGDecoder::OnFrame, this, &TForm_Main::CameraFrame);
    // An RTSP camera's pictures come decoded and scaled already; the null
    // one of a stream's end leaves the last picture, as an empty frame does.
    connect(client, &TMJPEGDecoder::OnPicture, this, [this](const QImage &picture) {
        if (picture.isNull())
            return;
        CameraImage->setPicture(picture);
        m_ringDesk->pictureShown(picture);
        if (m_cameraRecovery->pictureShown())
            hideStatusLine();
    });
    connect(client, &TMJPEGDecoder::OnError, this, &TForm_Main::CameraError);
    connect(client, &TMJPEGDecoder::OnTimeOut, this, &TForm_Main::CameraTimeOut);
    connect(client, &TMJPEGDecoder::OnNoVideo, this, &TForm_Main::CameraNoVideo);
    connect(client, &TMJPEGDecoder::OnUnAuthorizedAccess, this, &TForm_Main::CameraUnauthorized);
    connect(client, &TMJPEGDecoder::OnInvalidURL, this, &TForm_Main::CameraInvalidURL);
    connect(client, &TMJPEGDecoder::OnMessage, this, &TForm_Main::WriteLog);
    if (!m_cameraRecovery) {
        m_cameraRecovery = new CameraRecovery(this);
        connect(m_cameraRecovery, &CameraRecovery::retry, this, [this](int selector) {
            WriteLog(QStringLiteral("INFO: VIDEO: connecting again"));
            StartVideo(selector);
        });
    }
    // OnConnected and OnDisconnected change nothing on screen.
}

void TForm_Main::releaseCameraClient()
{
    MJPEGDecoder.reset();
}

// ---------------------------------------------------------------- status line

void TForm_Main::showStatusLine(const QString &text)
{
    Label1->setText(text);
    ProgressBar1->show();
    Label1->show();
}

void TForm_Main::hideStatusLine()
{
    Label1->hide();
    ProgressBar1->hide();
}

// ---------------------------------------------------------------- sources

void TForm_Main::StartVideo(int selector)
{
    // A door chosen anew: what the status line said belongs to the last one.
    if (selector >= 0)
        hideStatusLine();
    const CameraSource source = cameraSource(selector, TabDoors->currentIndex(), Global::Config);
    if (source.kind == CameraSource::Kind::Stream)
        m_cameraRecovery->streamStarted(selector);
    else if (source.kind != CameraSource::Kind::None)
        m_cameraRecovery->forget();
    switch (source.kind) {
    case CameraSource::Kind::None:
        return;
    case CameraSource::Kind::UnknownCaller:
        ShowBackground();
        showStatusLine(TMessages::item(TMessages::UnknownPhoneNumber) + QLatin1Char(' ')
                       + Global::UnknownCaller);
        return;
    case CameraSource::Kind::VideoOverSip:
        ShowBackground();
        WriteLog(source.logLine);
        return;
    case CameraSource::Kind::Stream:
        WriteLog(source.logLine);
        // The grid shows this camera: its connection goes on for the
        // picture here, and no second one is made.
        if (m_cameraFeeds->isConnected(source)) {
            showSharedCamera(source);
            return;
        }
        MJPEGDecoder->Connect(source.link, source.credentials);
        return;
    }
}

void TForm_Main::StopVideo()
{
    m_sharedCamera.reset();
    if (m_cameraRecovery)
        m_cameraRecovery->cancel();
    if (MJPEGDecoder)
        MJPEGDecoder->Disconnect();
}

bool TForm_Main::pictureRunning() const
{
    return m_sharedCamera || (MJPEGDecoder && MJPEGDecoder->isStreaming());
}

void TForm_Main::showSharedCamera(const CameraSource &source)
{
    m_sharedCamera = m_cameraFeeds->subscribe(source, CameraImage->size());
    CameraFeed *feed = m_sharedCamera.get();
    const auto show = [this](const QImage &picture) {
        CameraImage->setPicture(picture);
        m_ringDesk->pictureShown(picture);
        // The picture is back after a broken stream: the waiting text goes.
        if (std::exchange(m_sharedCameraBroken, false))
            hideStatusLine();
    };
    if (const QImage last = feed->lastPicture(); !last.isNull())
        show(last);
    connect(feed, &CameraFeed::picture, this, show);
    // The shared connection is asked for again by itself.
    connect(feed, &CameraFeed::broken, this, [this](int pauseMs) {
        ShowBackground();
        m_sharedCameraBroken = true;
        showStatusLine(
            tr("Spojení s kamerou přerušeno, nové připojení za %1 s").arg(qMax(1, pauseMs / 1000)));
    });
    // The answer's handling stops the picture, and so this subscription:
    // not inside the subscription's own signal.
    connect(feed, &CameraFeed::refused, this, [this, feed](CameraFeed::Refusal why) {
        QMetaObject::invokeMethod(
            this,
            [this, feed, why] {
                if (m_sharedCamera.get() != feed)
                    return; // another picture by now
                if (why == CameraFeed::Refusal::NoVideo)
                    CameraNoVideo();
                else if (why == CameraFeed::Refusal::Unauthorized)
                    CameraUnauthorized();
                else
                    CameraInvalidURL();
            },
            Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- frames

void TForm_Main::CameraFrame(const QByteArray &frame, const CheckedFrame &checked)
{
    if (const QString warning = frameWarning(checked.verdict); !warning.isEmpty())
        WriteLog(warning);
    // A bad frame leaves the last good picture on screen.
    if (checked.verdict != FrameVerdict::Picture)
        return;
    CameraImage->setPicture(checked.picture);
    m_ringDesk->pictureShown(frame);
    // The picture is back after a broken stream: the waiting text goes.
    if (m_cameraRecovery->pictureShown())
        hideStatusLine();
}

// ---------------------------------------------------------------- stream events

void TForm_Main::CameraError(const QString &text)
{
    WriteLog(QStringLiteral("ERROR:  Video stopped. Video Error: ") + text);
    StopVideo();
    ShowBackground();
    // A camera that rebooted or lost its network for a moment comes back
    // by itself; the stream is asked for again after a growing pause.
    if (const int pause = m_cameraRecovery->streamBroke(); pause > 0)
        showStatusLine(tr("Spojení s kamerou přerušeno, nové připojení za %1 s").arg(pause / 1000));
}

void TForm_Main::CameraTimeOut()
{
    WriteLog(QStringLiteral("INFO: VIDEO: Frame Timeout"));
}

void TForm_Main::CameraNoVideo()
{
    // The camera answered, and will answer the same way again.
    m_cameraRecovery->forget();
    StopVideo();
    ShowBackground();
    showStatusLine(TMessages::item(TMessages::EntranceWithoutCamera));
    // The intercom has no camera of its own: show the first auxiliary one.
    for (int n = 1; n <= RelayCount; ++n) {
        if (BtnCam[n - 1]->isEnabled()) {
            BtnCamClick(n);
            return;
        }
    }
}

void TForm_Main::CameraUnauthorized()
{
    // The camera answered, and will answer the same way again.
    m_cameraRecovery->forget();
    StopVideo();
    ShowBackground();
    showStatusLine(TMessages::item(TMessages::CameraUnauthorized));
}

void TForm_Main::CameraInvalidURL()
{
    // The camera answered, and will answer the same way again.
    m_cameraRecovery->forget();
    StopVideo();
    ShowBackground();
    showStatusLine(TMessages::item(TMessages::WrongCameraLink));
}

// ---------------------------------------------------------------- camera buttons

void TForm_Main::BtnCamClick(int n)
{
    if (n < 1 || n > RelayCount)
        return;
    if (!Global::ProgramReady || TCam->isActive())
        return;
    qCDebug(cameraTrace, "camera button %d pressed at %lld", n, cameraTraceTime());
    leaveCameraGrid();
    applyCameraView();
    hideStatusLine();
    TagButton *button = BtnCam[n - 1];
    if (button->Tag != 0) {
        button->Tag = 0;
        SetButtonGlyph(button, cameraGlyph(n, false));
        StopVideo();
        StartVideo(CameraSelector::SelectedDoor);
    } else {
        button->Tag = 1;
        SetButtonGlyph(button, cameraGlyph(n, true));
        StopVideo();
        StartVideo(CameraSelector::auxiliary(n));
        for (int other = 1; other <= RelayCount; ++other) {
            if (other != n && BtnCam[other - 1]->Tag == 1) {
                BtnCam[other - 1]->Tag = 0;
                SetButtonGlyph(BtnCam[other - 1], cameraGlyph(other, false));
            }
        }
    }
    // Clicks in the next two seconds are ignored; the tick only stops it.
    TCam->start();
}

// ---------------------------------------------------------------- door tabs

bool TForm_Main::TabDoorsChange(int newIndex)
{
    const TConfig &c = Global::Config;
    if (Global::CallState == InCall || c.Doors <= 0 || c.FirstRun || doorBeingOpened())
        return false;
    // Out of sight (a ring selects its door before the window comes back)
    // no picture is fetched: the restore shows the door once.
    if (Global::ProgramReady && !m_inTray) {
        LayoutDoorButtons(newIndex);
        leaveCameraGrid();
        StopVideo();
        StartVideo(newIndex);
        // Now that the door's picture has taken over its camera, the
        // grid's other cameras go.
        applyCameraView();
    }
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

// ---------------------------------------------------------------- layout

void TForm_Main::LayoutDoorButtons(int door)
{
    const int scale = Global::widthScale();
    const int wide = scale * 106;
    auto fixWidth = [](QWidget *button, int width) {
        button->setMinimumWidth(width);
        button->setMaximumWidth(width);
    };
    auto fillRow = [this](QWidget *button) {
        button->setMinimumWidth(1);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        bottomRowLayout->setStretchFactor(button, 1);
    };

    // A button the door does not offer is not shown.
    for (TagButton *button : BtnDoor) {
        button->setEnabled(false);
        button->hide();
        bottomRowLayout->setStretchFactor(button, 0);
        fixWidth(button, wide);
    }
    for (TagButton *button : BtnCam) {
        button->setEnabled(false);
        button->hide();
    }

    int offered = 0;
    if (Global::Config.Doors > 0 && validDoor(door)) {
        const TDoor &d = Global::Config.Door[door];
        for (int n = 0; n < RelayCount; ++n) {
            if (d.Rele[n].ReleTone.isEmpty())
                continue;
            ++offered;
            BtnDoor[n]->setEnabled(true);
            BtnDoor[n]->show();
        }
        for (int n = RelayCount - 1; n >= 0; --n) {
            if (d.Rele[n].CameraRele.isEmpty())
                continue;
            BtnCam[n]->setFixedWidth(scale * 56);
            BtnCam[n]->setEnabled(true);
            BtnCam[n]->show();
            if (BtnCam[n]->Tag == 1) {
                BtnCam[n]->Tag = 0;
                SetButtonGlyph(BtnCam[n], cameraGlyph(n + 1, false));
            }
        }
    }

    bottomRowLayout->setStretchFactor(BtnMinimize, 0);
    if (offered == 0) {
        // A disabled door button takes the free space.
        BtnDoor[0]->show();
        fillRow(BtnDoor[0]);
        fixWidth(BtnMinimize, wide);
    } else if (offered == 1) {
        TagButton *filler = BtnDoor[RelayCount - 1];
        for (int n = 0; n < RelayCount - 1; ++n) {
            if (BtnDoor[n]->isEnabled()) {
                filler = BtnDoor[n];
                break;
            }
        }
        fillRow(filler);
        fixWidth(BtnMinimize, wide);
    } else {
        fillRow(BtnMinimize);
    }

    if (isVisible()) {
        QWidget *focus = nullptr;
        for (TagButton *button : BtnDoor) {
            if (button->isEnabled()) {
                focus = button;
                break;
            }
        }
        if (!focus && BtnCall->isEnabled())
            focus = BtnCall;
        if (focus)
            focus->setFocus();
    }

    Panel5->setText(validDoor(door) ? Global::Config.Door[door].DoorName : QString());
    updateCallButton(validDoor(door) ? door : -1);

    for (TagButton *button : BtnDoor)
        button->update();
    for (TagButton *button : BtnCam)
        button->update();
    BtnMinimize->update();
}

bool TForm_Main::hasCameraWorker() const
{
    return MJPEGDecoder && MJPEGDecoder->hasWorker();
}
