// Renders the settings dialog, filled from a fixture configuration, into a
// PNG file for the documentation:
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=192 settings_screenshot out.png
//
// The screen density decides the picture sizes, as in the program.
#include "settingsfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: settings_screenshot <file.png>");
        return 2;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Global::ScreenScale = int(screen->logicalDotsPerInch()) / 96;
    Global::Config = SettingsFixture::configFrom(QStringLiteral("three-doors.ini"));
    Global::Config.FirstRun = true;
    TForm_Settings form;
    form.setWindowTitle(QStringLiteral("Tivok - První nastavení"));
    form.show();
    QApplication::processEvents();
    // The status line as it looks while the pointer rests on the server edit.
    form.StatusBar->showMessage(form.Edit11->statusTip());
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
    if (!saved)
        qWarning("could not write %s", argv[1]);
    return saved ? 0 : 1;
}
