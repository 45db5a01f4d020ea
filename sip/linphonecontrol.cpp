#include "linphonecontrol.h"

// Placeholder until the engine bridge lands: no engine is started.
TLinphoneControl::TLinphoneControl(QObject *parent)
    : QObject(parent)
{
}

TLinphoneControl::~TLinphoneControl() = default;

void TLinphoneControl::PSendCommandToLinphone(const QString &) {}
