// The main window's side of telephony: the engine's events, registration,
// the incoming call and the call button.
#include "mainform.h"

#include "sip/linphonecontrol.h"

bool TForm_Main::SendEngineCommand(const QString &command)
{
    if (!LinphoneControl)
        return false;
    LinphoneControl->PSendCommandToLinphone(command);
    return true;
}

void TForm_Main::InitLinphone() {}

void TForm_Main::DetachEngine()
{
    if (!LinphoneControl)
        return;
    LinphoneControl->disconnect(this);
    LinphoneControl.reset();
}

void TForm_Main::EngineReady() {}
void TForm_Main::EngineRegistered() {}
void TForm_Main::EngineUnregistered() {}
void TForm_Main::EngineRegisterTimeout() {}
void TForm_Main::EngineRegisterForbidden() {}
void TForm_Main::EnginePortError(const QString &) {}
void TForm_Main::EngineIncomingCall(const TIncommingPhoneNumber &) {}
void TForm_Main::EngineCallConnected() {}
void TForm_Main::EngineCallTerminated() {}
void TForm_Main::EngineCallEnded() {}
void TForm_Main::SelectCallerDoor(const TIncommingPhoneNumber &) {}
void TForm_Main::RegisterLinphoneTimerTimer() {}
void TForm_Main::RingTimerTimer() {}
void TForm_Main::OpenCall() {}
