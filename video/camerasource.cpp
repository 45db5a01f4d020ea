/*
 * Maps a camera selector and the configuration to a CameraSource. Non-negative selectors name a
 * door, SelectedDoor names the current door, selectors just below AuxiliaryBase name relay cameras
 * of that door, and UnknownCaller has a kind of its own. Anything else, or a door that is not
 * configured, yields a default CameraSource. Stream sources carry the link, its password and a log
 * line with the link passed through URLForLog and the password masked.
 */
#include "camerasource.h"

#include "urlsplit.h"

namespace {

CameraSource intercomCamera(const TConfig &config, int door)
{
    if (!isConfiguredDoor(config, door))
        return {};
    const TDoor &d = config.Door[door];
    // Without an intercom IP, no link or credentials are set.
    if (d.DoorPhoneIP.isEmpty()) {
        // The intercom sends its picture over SIP; the engine shows it.
        return {CameraSource::Kind::VideoOverSip,
                {},
                {},
                QStringLiteral("INFO: VIDEO: Remote Camera, video over SIP")};
    }
    const QString link = intercomCameraLink(d);
    return {CameraSource::Kind::Stream, link, d.DoorPhonePassword,
            QStringLiteral("INFO: VIDEO: Starting Video stream: ") + URLForLog(link)
                + QLatin1Char(' ') + maskedSecret(d.DoorPhonePassword)};
}

CameraSource auxiliaryCamera(const TConfig &config, int door, int n)
{
    if (!isConfiguredDoor(config, door))
        return {};
    // n is 1-based; cameraSource passes only 1 to RelayCount.
    const TRelay &relay = config.Door[door].Rele[n - 1];
    // The link may carry a password of its own; the log shows it masked.
    return {
        CameraSource::Kind::Stream, relay.CameraRele, relay.CameraPassword,
        QStringLiteral("INFO: VIDEO: Starting Video stream from the auxiliary camera %1: ").arg(n)
            + URLForLog(relay.CameraRele) + QLatin1Char(' ') + maskedSecret(relay.CameraPassword)};
}

} // namespace

bool isConfiguredDoor(const TConfig &config, int door)
{
    // Both bounds are needed: the configured door count and the array size MaxDoors keep
    // config.Door[door] in range.
    return door >= 0 && door < config.Doors && door < MaxDoors;
}

QString intercomCameraLink(const TDoor &door)
{
    if (const QString own = door.DoorPhoneVideoLink.trimmed(); !own.isEmpty())
        return own;
    return QStringLiteral("http://") + door.DoorPhoneIP + QLatin1Char(':')
        + QString::number(door.DoorPhonePort) + QStringLiteral("/video.mjpg");
}

CameraSource cameraSource(int selector, int selectedDoor, const TConfig &config)
{
    if (selector >= 0)
        return intercomCamera(config, selector);
    if (selector == CameraSelector::SelectedDoor)
        return intercomCamera(config, selectedDoor);
    // A selector one below AuxiliaryBase gives n = 1, the first relay.
    const int n = CameraSelector::AuxiliaryBase - selector;
    if (n >= 1 && n <= RelayCount)
        return auxiliaryCamera(config, selectedDoor, n);
    if (selector == CameraSelector::UnknownCaller)
        return {CameraSource::Kind::UnknownCaller, {}, {}, {}};
    return {};
}
