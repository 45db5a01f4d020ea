// The four door buttons: a relay's code sent as DTMF in a short call.
#include "mainform.h"

#include "sip/enginecommandqueue.h"
#include "sip/enginecommands.h"
#include "sip/linphonecontrol.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QTimer>

namespace {
// The engine is given a second between the steps of an opening: to take
// the call, and to play the code before the call ends.
constexpr int StepSpacingMs = 1000;
} // namespace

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
        const TRelay &rele = door.Rele[relay];
        if (!rele.CameraRele.isEmpty() && BtnCam[relay]->Tag == 0)
            BtnCamClick(n);
        if (!rele.ReleTone.isEmpty()) {
            SetButtonGlyph(BtnDoor[relay],
                           QStringLiteral("zamek_okr%1").arg(n) + bottomRowSuffix());
            BtnDoor[relay]->repaint();
            TDoorTimers[relay]->start();
            // The code opens the door: the log never shows it.
            WriteLog(QStringLiteral("INFO: Door %1 Open DTMF=\"").arg(n)
                     + EngineCommands::SecretMask + QLatin1Char('"'));

            using Step = EngineCommandQueue::Step;
            const Step code {rele.ReleTone, EngineCommands::SecretMask, StepSpacingMs};
            const Step terminate {QStringLiteral("terminate"), QString(), StepSpacingMs};
            QList<Step> steps;
            switch (Global::CallState) {
            case 1:
                steps = {{QStringLiteral("answer"), QString(), 0}, code, terminate};
                break;
            case 2:
                steps = {{rele.ReleTone, EngineCommands::SecretMask, 0}, terminate};
                break;
            default:
                steps
                    = {{EngineCommands::callCommand(c, door, true), QString(), 0}, code, terminate};
                break;
            }
            if (LinphoneControl && EngineCommands)
                EngineCommands->sendSequence(steps);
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
