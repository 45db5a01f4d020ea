#include "dooropening.h"

namespace {
// The engine is given a second between the steps of an opening: to take
// the call, and to play the code before the call ends.
constexpr int StepSpacingMs = 1000;
} // namespace

EngineCommands::Sequence doorOpeningSteps(const TConfig &config, const TDoor &door, int relay,
                                          int callState)
{
    if (relay < 0 || relay >= RelayCount || door.Rele[relay].ReleTone.isEmpty())
        return {};
    const QString &code = door.Rele[relay].ReleTone;
    const EngineCommands::Step terminate {QStringLiteral("terminate"), QString(), StepSpacingMs};
    switch (callState) {
    case Ringing:
        return {{QStringLiteral("answer"), QString(), 0},
                {code, EngineCommands::SecretMask, StepSpacingMs},
                terminate};
    case InCall:
        return {{code, EngineCommands::SecretMask, 0}, terminate};
    default:
        return {{EngineCommands::callCommand(config, door, true), QString(), 0},
                {code, EngineCommands::SecretMask, StepSpacingMs},
                terminate};
    }
}
