// What the simulator is told to simulate: from its INI file, then the
// command line on top.
#pragma once

#include "engineline.h"

#include <QList>
#include <QString>

#include <array>

struct IntercomSettings
{
    QString name;
    QString address; // loopback address of its SIP side and cameras
    QString number; // its SIP user: the number Tivok calls it by
    quint16 cameraPort = 8080;
    int auxiliaryCameras = 0; // /aux1.mjpg ... (at most 4)
    QString cameraUser; // Basic credentials asked for when set
    QString cameraPassword;
    bool cameraAvailable = true; // false: the camera answers 503
    std::array<QString, 4> codes; // relay codes, empty for none
};

struct SimSettings
{
    QList<IntercomSettings> intercoms;
    QString tivok = QStringLiteral("127.0.0.1"); // Tivok's address (peer to peer)
    QString tivokNumber = QStringLiteral("tivok"); // the user part calls go to
    QString registrar; // host[:port]; empty for peer to peer
    QString password; // the intercoms' password at the registrar
    QString enginePath;
    DtmfMode dtmf = DtmfMode::InBand; // how the intercoms send and expect codes
    bool window = true;

    static constexpr int MaxIntercoms = 100;

    // The demo's intercom n (1-based): "Door n" on 127.0.0.(n+1), number
    // 10n, codes 1111 ... 4444; the first has two auxiliary cameras.
    static IntercomSettings defaultIntercom(int n);
    // The address the intercoms call: Tivok's own, or its number at the
    // registrar.
    QString tivokAddress() const;
};

// "inband", "rfc4733" or "info"; false for another word.
bool parseDtmfMode(const QString &text, DtmfMode *mode);

namespace SimSettingsFile {
// Reads the file over the defaults; false with a reason when it cannot.
bool load(const QString &path, SimSettings &settings, QString *error);
} // namespace SimSettingsFile
