// intercom-sim: door intercoms on loopback for trying Tivok without any
// hardware, for the demo and for the end-to-end tests.
//
//   intercom-sim [--config FILE] [--intercoms N] [--tivok ADDRESS]
//                [--registrar HOST[:PORT]] [--no-window] ...
//
// Commands on standard input (one a line): ring N, ring N from ADDRESS,
// hangup N, digits N CODE, camera N on|off, quit. Status lines on standard output:
// "intercom N ready", "call N calling|incoming|connected|ended",
// "digit N D", "relay N.R on|off", "register N ok|failed", "error ...".
#include "console.h"
#include "simsettings.h"
#include "simulation.h"
#include "simwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

bool wantsWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-window") == 0)
            return false;
    }
    return true;
}

// The engine beside Tivok in the build tree, unless told otherwise.
QString defaultEngine()
{
    return QStringLiteral(TIVOK_PROGRAM_DIR "/bin/linphonec");
}

bool readSettings(const QCommandLineParser &parser, SimSettings &settings, QString *error)
{
    if (parser.isSet(QStringLiteral("config"))
        && !SimSettingsFile::load(parser.value(QStringLiteral("config")), settings, error))
        return false;
    if (parser.isSet(QStringLiteral("intercoms"))) {
        bool ok = false;
        const int count = parser.value(QStringLiteral("intercoms")).toInt(&ok);
        if (!ok || count < 1 || count > SimSettings::MaxIntercoms) {
            *error = QStringLiteral("--intercoms must be 1 to %1").arg(SimSettings::MaxIntercoms);
            return false;
        }
        while (settings.intercoms.size() > count)
            settings.intercoms.removeLast();
        while (settings.intercoms.size() < count)
            settings.intercoms.append(SimSettings::defaultIntercom(settings.intercoms.size() + 1));
    }
    if (parser.isSet(QStringLiteral("camera-port"))) {
        const uint port = parser.value(QStringLiteral("camera-port")).toUInt();
        if (port < 1 || port > 65535) {
            *error = QStringLiteral("--camera-port must be 1 to 65535");
            return false;
        }
        for (IntercomSettings &intercom : settings.intercoms)
            intercom.cameraPort = quint16(port);
    }
    const auto take = [&parser](const char *name, QString &target) {
        if (parser.isSet(QLatin1String(name)))
            target = parser.value(QLatin1String(name));
    };
    take("tivok", settings.tivok);
    take("tivok-number", settings.tivokNumber);
    take("registrar", settings.registrar);
    take("password", settings.password);
    take("engine", settings.enginePath);
    if (parser.isSet(QStringLiteral("dtmf"))
        && !parseDtmfMode(parser.value(QStringLiteral("dtmf")), &settings.dtmf)) {
        *error = QStringLiteral("--dtmf must be inband, rfc4733 or info");
        return false;
    }
    settings.window = !parser.isSet(QStringLiteral("no-window"));
    if (!QFileInfo(settings.enginePath).isExecutable()) {
        *error = QStringLiteral("no engine at ") + settings.enginePath
            + QStringLiteral(" (build the linphonec target, or give --engine)");
        return false;
    }
    return true;
}

// Tivok, when it starts, ends every process running its own engine file,
// taking them for engines an earlier run left behind. The intercoms run a
// copy of the engine, so that Tivok started after them leaves them alone.
bool copyEngine(const QTemporaryDir &folder, SimSettings &settings, QString *error)
{
    const QString copy = folder.filePath(QStringLiteral("linphonec"));
    if (!folder.isValid() || !QFile::copy(settings.enginePath, copy)) {
        *error = QStringLiteral("cannot copy the engine to ") + folder.path();
        return false;
    }
    settings.enginePath = copy;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a window no display is needed: the cameras paint offscreen.
    const bool window = wantsWindow(argc, argv);
    if (!window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> app;
    if (window)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("intercom-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated door intercoms on loopback addresses 127.0.0.2, 127.0.0.3, ..."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("config"), QStringLiteral("Settings file (INI)."), QStringLiteral("file")},
        {QStringLiteral("intercoms"), QStringLiteral("Number of intercoms (default 3)."),
         QStringLiteral("n")},
        {QStringLiteral("tivok"), QStringLiteral("Tivok's address (default 127.0.0.1)."),
         QStringLiteral("address")},
        {QStringLiteral("tivok-number"), QStringLiteral("User part of Tivok's address."),
         QStringLiteral("user")},
        {QStringLiteral("registrar"),
         QStringLiteral("SIP registrar: the intercoms register and call through it."),
         QStringLiteral("host[:port]")},
        {QStringLiteral("password"), QStringLiteral("The intercoms' password at the registrar."),
         QStringLiteral("password")},
        {QStringLiteral("camera-port"), QStringLiteral("Port of every camera (default 8080)."),
         QStringLiteral("port")},
        {QStringLiteral("engine"), QStringLiteral("The SIP engine (bin/linphonec)."),
         QStringLiteral("path")},
        {QStringLiteral("dtmf"),
         QStringLiteral("How codes travel: inband (as Tivok sends them), rfc4733 or info."),
         QStringLiteral("mode")},
        {QStringLiteral("no-window"), QStringLiteral("No window: commands on standard input.")},
    });
    parser.process(*app);

    SimSettings settings;
    settings.enginePath = defaultEngine();
    for (int n = 1; n <= 3; ++n)
        settings.intercoms.append(SimSettings::defaultIntercom(n));
    QString error;
    if (!readSettings(parser, settings, &error)) {
        Console::print(QStringLiteral("error ") + error);
        return 2;
    }

    const QTemporaryDir engineFolder;
    if (!copyEngine(engineFolder, settings, &error)) {
        Console::print(QStringLiteral("error ") + error);
        return 1;
    }

    Simulation simulation(settings);
    Console console(&simulation, !window);
    QObject::connect(&simulation, &Simulation::quitRequested, app.get(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!simulation.start(&error)) {
        Console::print(QStringLiteral("error ") + error);
        return 1;
    }
    std::unique_ptr<SimWindow> simWindow;
    if (window) {
        simWindow = std::make_unique<SimWindow>(&simulation);
        simWindow->show();
    }
    return app->exec();
}
