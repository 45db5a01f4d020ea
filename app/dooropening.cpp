// The four door buttons: a relay's code sent as DTMF in a short call.
#include "mainform.h"

#include <QTimer>

void TForm_Main::OpenDoor(int) {}

void TForm_Main::TDoorTimer(int n)
{
    TDoorTimers[n - 1]->stop();
}

bool TForm_Main::doorBeingOpened() const
{
    for (const QTimer *timer : TDoorTimers) {
        if (timer->isActive())
            return true;
    }
    return false;
}
