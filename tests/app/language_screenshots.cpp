// Pictures of the main window, the settings dialog and the About window in
// a language, for the documentation (not a test). Runs from the folder that
// holds the program's language files beside it, like tst_languages:
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 HOME=$(mktemp -d)
//   build/tests/app/languages/language_screenshots de docs/screenshots
//
// (the two lines as one command)
//
// writes main_window_de_96dpi.png, settings_de_96dpi.png, about_de_96dpi.png
// and diagnostics_de_96dpi.png ("cs", the design language, works too).
#include "l10n/language.h"
#include "support/appfixture.h"
#include "support/programwindows.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc != 3) {
        qWarning("usage: language_screenshots <code> <folder>");
        return 2;
    }
    const QString code = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    Global::ScreenScale = dpi / 96;
    QDir().mkpath(TestSupport::configFolder());
    TestSupport::writeIni(
        TestSupport::loopbackIni(2)
            .replace("CurrentLanguageISO=cs", "CurrentLanguageISO=" + code.toUtf8())
            .replace("DoorName=Door 1", "DoorName=Front gate")
            .replace("DoorName=Door 2", "DoorName=Garage"));
    TestSupport::Program program;
    program.main->show();
    // The start-up stops here: no engine, the window as it starts.
    program.main->findChild<QTimer *>(QStringLiteral("InitLinphoneTimer"))->stop();
    QTest::qWait(200);
    if (Language::CurrentLanguage() != code) {
        qWarning("no language file for %s", qPrintable(code));
        return 1;
    }
    const QString suffix = QStringLiteral("_%1_%2dpi.png").arg(code).arg(dpi);
    auto shoot = [&](QWidget *window, const QString &name) {
        window->show();
        QTest::qWait(200);
        return window->grab().save(out.filePath(name + suffix));
    };
    bool saved = shoot(program.main.get(), QStringLiteral("main_window"));
    program.main->ShowSettings();
    saved = shoot(program.settings.get(), QStringLiteral("settings")) && saved;
    program.settings->hide();
    saved = shoot(program.about.get(), QStringLiteral("about")) && saved;
    program.about->hide();
    program.main->ShowDiagnostics();
    saved = shoot(program.diagnostics.get(), QStringLiteral("diagnostics")) && saved;
    return saved ? 0 : 1;
}
