/*
 * Builds the demo defaults for each intercom, composes the SIP address the intercoms call, and
 * reads the INI file over those defaults. Loading reads the Simulator group first, checks the DTMF
 * word and the intercom count, then rebuilds the intercom list from one group per intercom. Each
 * of those starts from defaultIntercom(n), so any key left out keeps its demo value.
 */
#include "simsettings.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

IntercomSettings SimSettings::defaultIntercom(int n)
{
    IntercomSettings intercom;
    intercom.name = QStringLiteral("Door %1").arg(n);
    // 127.0.0.1 is Tivok's; the intercoms follow it, 127.0.1.x after .255.
    intercom.address = QStringLiteral("127.0.%1.%2").arg((n + 1) / 256).arg((n + 1) % 256);
    // For example, n = 1 gives "101".
    intercom.number = QString::number(100 + n);
    for (int relay = 0; relay < int(intercom.codes.size()); ++relay)
        intercom.codes[relay] = QString(4, QChar(u'1' + relay));
    intercom.auxiliaryCameras = n == 1 ? 2 : 0;
    return intercom;
}

QString SimSettings::tivokAddress() const
{
    return QStringLiteral("sip:") + tivokNumber + QLatin1Char('@')
        + (registrar.isEmpty() ? tivok : registrar);
}

bool parseDtmfMode(const QString &text, DtmfMode *mode)
{
    static const std::pair<const char *, DtmfMode> modes[] = {
        {"inband", DtmfMode::InBand}, {"rfc4733", DtmfMode::Rfc4733}, {"info", DtmfMode::SipInfo}};
    for (const auto &[word, value] : modes) {
        // The match ignores case, so "RFC4733" is accepted; on no match *mode is left as it was.
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            *mode = value;
            return true;
        }
    }
    return false;
}

namespace SimSettingsFile {

bool load(const QString &path, SimSettings &settings, QString *error)
{
    if (!QFileInfo(path).isReadable()) {
        *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot parse ") + path;
        return false;
    }
    file.beginGroup(QStringLiteral("Simulator"));
    // Three intercoms when the key is absent; a value that is not a number reads as 0 and fails
    // the range check below.
    const int count = file.value(QStringLiteral("Intercoms"), 3).toInt();
    settings.tivok = file.value(QStringLiteral("Tivok"), settings.tivok).toString();
    settings.tivokNumber
        = file.value(QStringLiteral("TivokNumber"), settings.tivokNumber).toString();
    settings.registrar = file.value(QStringLiteral("Registrar"), settings.registrar).toString();
    settings.password = file.value(QStringLiteral("Password"), settings.password).toString();
    const QString dtmf = file.value(QStringLiteral("Dtmf"), QStringLiteral("inband")).toString();
    file.endGroup();
    if (!parseDtmfMode(dtmf, &settings.dtmf)) {
        *error = QStringLiteral("Dtmf must be inband, rfc4733 or info");
        return false;
    }
    if (count < 1 || count > SimSettings::MaxIntercoms) {
        *error = QStringLiteral("Intercoms must be 1 to %1").arg(SimSettings::MaxIntercoms);
        return false;
    }

    // Cleared first, so loading replaces any intercoms already in settings instead of adding to
    // them.
    settings.intercoms.clear();
    for (int n = 1; n <= count; ++n) {
        IntercomSettings intercom = SimSettings::defaultIntercom(n);
        file.beginGroup(QStringLiteral("Intercom %1").arg(n));
        intercom.name = file.value(QStringLiteral("Name"), intercom.name).toString();
        intercom.address = file.value(QStringLiteral("Address"), intercom.address).toString();
        intercom.number = file.value(QStringLiteral("Number"), intercom.number).toString();
        intercom.cameraPort
            = quint16(file.value(QStringLiteral("CameraPort"), intercom.cameraPort).toUInt());
        // For example, AuxCameras=7 gives 4 and -1 gives 0.
        intercom.auxiliaryCameras = qBound(
            0, file.value(QStringLiteral("AuxCameras"), intercom.auxiliaryCameras).toInt(), 4);
        // These keys have no default: a missing key leaves them empty, so the camera asks for no
        // credentials.
        intercom.cameraUser = file.value(QStringLiteral("CameraUser")).toString();
        intercom.cameraPassword = file.value(QStringLiteral("CameraPassword")).toString();
        intercom.cameraAvailable = file.value(QStringLiteral("CameraAvailable"), true).toBool();
        for (int relay = 0; relay < int(intercom.codes.size()); ++relay) {
            const QString key = QStringLiteral("Code%1").arg(relay + 1);
            intercom.codes[relay] = file.value(key, intercom.codes[relay]).toString();
        }
        file.endGroup();
        settings.intercoms.append(intercom);
    }
    return true;
}

} // namespace SimSettingsFile
