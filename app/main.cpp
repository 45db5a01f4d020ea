// Program entry: one instance per user session, then the windows in their
// order of creation.
#include "mainform.h"
#include "model/global.h"

#include "diagnostics/diagnosticsform.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "platform/singleinstance.h"
#include "platform/terminationsignals.h"
#include "settings/settingsform.h"

#include <QApplication>
#include <QScreen>
#include <QSessionManager>

#include <memory>

int main(int argc, char *argv[])
{
    // The program scales its pictures itself, by the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivok"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tivok"));
    QApplication::setQuitOnLastWindowClosed(false);
    // A signal that comes before the window exists waits in its pipe until
    // the event loop runs, and then closes the window as any other.
    TerminationSignals endSignals;

    if (SingleInstance::activateRunningInstance())
        return 0;
    SingleInstance instance;
    if (!instance.listen() && SingleInstance::activateRunningInstance())
        return 0;

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Global::ScreenScale = int(screen->logicalDotsPerInch()) / 96;

    auto mainWindow = std::make_unique<TForm_Main>();
    auto diagnostics = std::make_unique<TForm_Diagnostics>();
    auto about = std::make_unique<TForm_About>();
    auto settings = std::make_unique<TForm_Settings>();
    auto documentation = std::make_unique<TDocumentation>();
    mainWindow->setWindows({diagnostics.get(), about.get(), settings.get(), documentation.get()});
    QObject::connect(&instance, &SingleInstance::activationRequested, mainWindow.get(),
                     &TForm_Main::bringToFront);
    QObject::connect(mainWindow.get(), &TForm_Main::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A logout, SIGTERM or Ctrl+C: the normal closing, without its question.
    QObject::connect(&endSignals, &TerminationSignals::received, mainWindow.get(),
                     &TForm_Main::closeWithoutQuestion);
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, mainWindow.get(),
        [window = mainWindow.get()](QSessionManager &) { window->closeWithoutQuestion(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, mainWindow.get(),
                     &TForm_Main::closeWithoutQuestion);
    mainWindow->show();

    const int result = app.exec();
    // A restart starts the new instance while this one tears down: it must
    // not find this one still answering.
    instance.close();
    documentation.reset();
    settings.reset();
    about.reset();
    diagnostics.reset();
    mainWindow.reset();
    return result;
}
