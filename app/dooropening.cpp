// The four door buttons: a relay's code sent as DTMF in a short call.
#include "mainform.h"

#include "ringdesk.h"

#include "sip/dooropening.h"
#include "sip/linphonecontrol.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QTimer>

void TForm_Main::OpenDoor(int n)
{
    const int relay = n - 1;
    if (relay < 0 || relay >= RelayCount)
        return;
    if (!Global::ProgramReady || TDoorTimers[relay]->isActive())
        return;
    const TConfig &c = Global::Config;
    const int d = selectedDoor();
    if (c.Doors > 0 && d >= 0 && d < MaxDoors) {
        const TDoor &door = c.Door[d];
        if (!door.Rele[relay].CameraRele.isEmpty() && BtnCam[relay]->Tag == 0)
            BtnCamClick(n);
        const EngineCommands::Sequence steps = doorOpeningSteps(c, door, relay, Global::CallState);
        if (!steps.isEmpty()) {
            SetButtonGlyph(BtnDoor[relay],
                           QStringLiteral("zamek_okr%1").arg(n) + bottomRowSuffix());
            BtnDoor[relay]->repaint();
            TDoorTimers[relay]->start();
            m_ringDesk->doorOpened(n);
            // The code opens the door: the log never shows it.
            WriteLog(QStringLiteral("INFO: Door %1 Open DTMF=\"").arg(n)
                     + EngineCommands::SecretMask + QLatin1Char('"'));
            // The control spaces the steps; the window goes on meanwhile.
            if (LinphoneControl)
                LinphoneControl->sendSequence(steps);
        }
    }
    // The next door to the right, else the minimise button, which takes the
    // focus whether or not it is enabled.
    for (int next = relay + 1; next < RelayCount; ++next) {
        if (BtnDoor[next]->isEnabled()) {
            BtnDoor[next]->setFocus();
            return;
        }
    }
    BtnMinimize->setFocus();
}

void TForm_Main::TDoorTimer(int n)
{
    TDoorTimers[n - 1]->stop();
    SetButtonGlyph(BtnDoor[n - 1], QStringLiteral("zamek_cerny%1").arg(n) + bottomRowSuffix());
}

bool TForm_Main::doorBeingOpened() const
{
    for (const QTimer *timer : TDoorTimers) {
        if (timer->isActive())
            return true;
    }
    return false;
}
