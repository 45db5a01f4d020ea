// The message lexicon: the texts that code puts on screen, asked for by
// index each time they are shown, so they always appear in the current
// language (the language engine translates them through QCoreApplication).
#pragma once

#include <QString>

namespace TMessages {

enum Item {
    UnknownPhoneNumber = 0,
    QuitQuestion = 1,
    Confirmation = 2,
    DiagnosticsSent = 3,
    InternetError = 4,
    CannotSend = 5,
    ProgramStarting = 6,
    ConnectingToServer = 7,
    ServerNotFound = 8,
    RegistrationRefused = 9,
    FirstSetup = 10,
    Yes = 11,
    No = 12,
    EntranceWithoutCamera = 13,
    CameraUnauthorized = 14,
    WrongCameraLink = 15,
    ProgramReady = 16,
    PeerToPeerMode = 17,
};

inline constexpr int Count = 18;

// The design text (Czech) of an item, untranslated.
const char *designText(int index);
// The item in the current language; empty for an index out of range.
QString item(int index);

// The translation context of the lexicon's texts in the language files.
inline constexpr char Context[] = "TMessages";

} // namespace TMessages
