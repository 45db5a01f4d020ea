// The shared unit of the program: the configuration record, the shell's
// globals and a few small text helpers that every subsystem uses.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

inline constexpr int MaxDoors = 100;
// Every intercom has up to four relays (door locks), and each relay has an
// auxiliary camera slot beside it.
inline constexpr int RelayCount = 4;

// One relay of an intercom with the auxiliary camera that belongs to it.
// Stored in the INI file as ReleTone<n>, CameraRele<n>, CameraUser<n> and
// CameraKey<n> (n = 1..4).
struct TRelay
{
    QString ReleTone; // DTMF code that switches the relay (opens the door)
    QString CameraRele; // link to the auxiliary camera's MJPEG video
    QString CameraUser; // user name of that camera
    QString CameraPassword; // key form of the camera's user and password

    bool operator==(const TRelay &) const = default;
};

struct TDoor
{
    QString DoorName;
    QString DoorPhoneIP;
    quint16 DoorPhonePort = 0;
    QString DoorPhonePassword; // key form, ready-made HTTP Basic credentials
    QString DoorPhoneCallNumber;
    QString DoorPhoneIncommingCallNumber;
    // The intercom camera's own link (an RTSP one, say); empty for the
    // usual http://DoorPhoneIP:DoorPhonePort/video.mjpg.
    QString DoorPhoneVideoLink;
    std::array<TRelay, RelayCount> Rele {};

    bool operator==(const TDoor &) const = default;
};

// How the engine sends a door code in a call. Tones in the audio work with
// every intercom; newer ones may want the digits as RTP events (RFC 4733)
// or SIP INFO requests, which a microphone at the door cannot fake.
namespace DtmfMethod {
inline constexpr qint32 Tones = 0;
inline constexpr qint32 Rfc4733 = 1;
inline constexpr qint32 SipInfo = 2;
inline constexpr qint32 Count = 3;
} // namespace DtmfMethod

struct TConfig
{
    QString SIPserverIP;
    qint32 SIPserverPort = 0;
    QString SIPserverAccount;
    QString SIPserverPassword;
    QString SIPauthenticationID;
    QString SIPregistrarIP;
    qint32 SIPregistrarPort = 0;
    QString SIPproxyIP;
    qint32 SIPproxyPort = 0;
    QString OutboundProxyIP;
    qint32 Doors = 0;
    std::array<TDoor, MaxDoors> Door {};
    qint32 NATcase = 0; // 0 local network, 1 public address, 2 STUN
    QString Public_IP;
    QString STUN_IP;
    qint32 Form_Height = 0;
    qint32 Form_Width = 0;
    qint32 Form_Left = 0;
    qint32 Form_Top = 0;
    bool FirstRun = true;
    bool ChMinimizeOnStart = true;
    QString CurrentLanguageISO;
    QString LocalRing;
    qint32 DtmfMethod = 0; // how door codes are sent, a DtmfMethod value
    // The camera grid: shown instead of the single picture, its tiles a
    // side (2 or 3) and its doors, as config/cameragrid.h reads and writes them.
    bool GridShown = false;
    qint32 GridSize = 3;
    QString GridDoors;

    bool operator==(const TConfig &) const = default;
};

// The caller of an incoming call as the engine printed it.
struct TIncommingPhoneNumber
{
    QString FullString; // the whole caller text
    QString PhoneNumber; // the user part of the caller's address
    QString IPAddress; // the host part of the caller's address
};

// The state of the one call the program handles at a time. The values are
// those Global::CallState has always held.
enum CallState { Idle = 0, Ringing = 1, InCall = 2 };

// The shell's globals. They are written on the user-interface thread only;
// the engine thread reads a few configuration fields.
namespace Global {

inline const QString LogFileName = QStringLiteral("Tivok.log");
inline const QString VersionText = QStringLiteral("Tivok 1.3.6");

inline TConfig Config;
inline int CallState = Idle; // a ::CallState
inline bool FirstRegistration = true;
inline int ScreenScale = 1;
inline bool ProgramReady = false;
inline bool FirstShow = true;
inline QString UnknownCaller;
inline bool RestartRequested = false;
inline QString DataFolder; // with a trailing separator
inline QString ConfigFolder; // without one

// Code that sets a width multiplies by the screen's scale; below 96 dpi the
// scale is 0, and a widget zero pixels wide would be gone, so it counts as 1.
inline int widthScale()
{
    return ScreenScale > 1 ? ScreenScale : 1;
}

// The three sizes every picture of the program comes in. Below 96 dpi the
// layout keeps its design sizes (see widthScale), and so do the pictures.
enum class SizeSet { Small, Medium, Large };

// Small at 96 dpi and below, large at 192 dpi, medium at any other scale.
inline SizeSet sizeSetFor(int screenScale)
{
    if (screenScale <= 1)
        return SizeSet::Small;
    return screenScale == 2 ? SizeSet::Large : SizeSet::Medium;
}

// One of three values by the size set of this screen (or of the scale given).
template<typename T>
T bySizeSet(const T &small, const T &medium, const T &large, int screenScale = ScreenScale)
{
    switch (sizeSetFor(screenScale)) {
    case SizeSet::Small:
        return small;
    case SizeSet::Large:
        return large;
    case SizeSet::Medium:
        break;
    }
    return medium;
}

// The window may only grow past this width; see the main window's resize rule.
inline int wideWindowThreshold()
{
    return ScreenScale * 658;
}

} // namespace Global

// What the log, the settings dialog and the engine's traffic show in place
// of a secret that is held; an empty secret stays empty.
inline const QString SecretMask = QStringLiteral("######");
inline QString maskedSecret(const QString &secret)
{
    return secret.isEmpty() ? QString() : SecretMask;
}

// User name and password as one Base64 text of "user:password" (one byte a
// character, "?" for what does not fit a byte); empty when either part is.
QString EncodeCredentials(const QString &user, const QString &password);

struct TCredentials
{
    QString User;
    QString Password;
};
// The reverse of EncodeCredentials. A key that is not valid Base64 gives two
// empty texts: a damaged INI file must never stop the start-up.
TCredentials DecodeCredentials(const QString &key);

// The text before / after the first occurrence of what; the whole text when
// it does not occur. Case-sensitive, nothing trimmed.
QString TextBefore(const QString &text, const QString &what);
QString TextAfter(const QString &text, const QString &what);
