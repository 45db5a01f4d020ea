#include "mainform.h"

#include "config/configfile.h"
#include "config/configload.h"
#include "config/factorysettings.h"
#include "config/inifile.h"
#include "diagnostics/diagnosticsform.h"
#include "diagnostics/eventlog.h"
#include "doorpicker.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "l10n/language.h"
#include "l10n/messages.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/usersettings.h"
#include "ringdesk.h"
#include "settings/settingsform.h"
#include "sip/linphonecontrol.h"
#include "video/camerafeeds.h"
#include "video/mjpegdecoder.h"
#include "widgets/cameraview.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QThread>
#include <QTimer>

TForm_Main::TForm_Main(QWidget *parent)
    : QMainWindow(parent)
    , m_log(std::make_unique<EventLog>())
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Tivok"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    buildWindow();
    buildTimers();
    FormCreate();
}

TForm_Main::~TForm_Main()
{
    FormDestroy();
}

void TForm_Main::setWindows(const Windows &windows)
{
    m_windows = windows;
    if (m_windows.diagnostics) {
        connect(m_log.get(), &EventLog::lineLogged, m_windows.diagnostics,
                &TForm_Diagnostics::AddLog);
    }
}

// ---------------------------------------------------------------- lifecycle

void TForm_Main::FormCreate()
{
    const int offset = Global::ScreenScale * 25;
    move(offset, offset);
    Folders::engineDataFolder();
    Global::DataFolder = Folders::configFolder() + QLatin1Char('/');
    m_log->setFilePath(Global::DataFolder + Global::LogFileName);
    LoadConfig();
    FillDoorTabs();
    loadCameraGrid();
    createCameraClient();
    m_ringDesk = new RingDesk(this, TrayIcon, Folders::historyFolder());
    m_ringDesk->history().load();
    m_ringDesk->setMenuCaptions(Settings->text(), MExit->text());
}

void TForm_Main::LoadConfig()
{
    Global::ConfigFolder = Folders::configFolder();
    const QString path = Folders::join(Global::ConfigFolder, ConfigFile::FileName);
    const FactorySettings factory
        = FactorySettings::load(Folders::join(Folders::programFolder(), FactorySettings::FileName));
    const ConfigLoad::Result loaded
        = ConfigLoad::load(path, Global::ScreenScale, factory.SIPserverKey, Global::Config);
    for (const QString &line : std::as_const(loaded.log))
        WriteLog(line);
    Global::Config = loaded.config;
}

void TForm_Main::SaveConfig()
{
    const QString path = Folders::join(Global::ConfigFolder, ConfigFile::FileName);
    const WindowGeometry geometry {height(), width(), y(), x()};
    if (!ConfigFile::save(path, Global::Config, geometry))
        WriteLog(QStringLiteral("ERROR when saving this new configuration on the ")
                 + Global::ConfigFolder);
}

namespace {
// The widest caption of a door's tab, in pixels at 96 dpi: a third of the
// window.
constexpr int DoorTabTextWidth = 200;
} // namespace

void TForm_Main::FillDoorTabs()
{
    const QSignalBlocker blocker(TabDoors);
    while (TabDoors->count() > 0)
        TabDoors->removeTab(0);
    // A name longer than a tab may be is elided, and shown whole as the
    // tab's tip: the tabs must not push the window past its designed size.
    const int widest = DoorTabTextWidth * qMax(1, Global::ScreenScale);
    for (int d = 0; d < Global::Config.Doors; ++d) {
        const QString &name = Global::Config.Door[d].DoorName;
        const QString caption = TabDoors->fontMetrics().elidedText(name, Qt::ElideRight, widest);
        TabDoors->addTab(caption);
        if (caption != name)
            TabDoors->setTabToolTip(d, name);
    }
    if (TabDoors->count() > 0)
        TabDoors->setCurrentIndex(0);
    m_currentTab = TabDoors->currentIndex();
}

void TForm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (Global::FirstShow)
        FormShow();
}

void TForm_Main::FormShow()
{
    if (!Global::FirstShow)
        return;
    Global::FirstShow = false;
    TConfig &config = Global::Config;
    if (config.FirstRun) {
        const QString installer = UserSettings::ReadInstallerLanguage();
        if (!installer.isEmpty())
            config.CurrentLanguageISO = installer;
    }
    // The start-up log block comes first; what the language engine has to
    // say (which language speaks, or why the chosen one cannot) follows it.
    const QStringList languageLog = Language::SetCurrentLanguage(config.CurrentLanguageISO).log;
    WriteStartupLog();
    for (const QString &line : languageLog)
        WriteLog(line);
    if (Global::widthScale() != 1)
        setInactiveGlyphs();
    ShowBackground();
    Label1->setText(TMessages::item(TMessages::ProgramStarting));
    ProgressBar1->setValue(ProgressBar1->value() + 30);
    if (config.FirstRun || config.Doors == 0)
        FirstRunTimer->start();
    else
        InitLinphoneTimer->start();
}

void TForm_Main::FirstRunTimerTimer()
{
    FirstRunTimer->stop();
    const QString firstSetup = TMessages::item(TMessages::FirstSetup);
    Label1->setText(firstSetup);
    if (m_windows.settings)
        m_windows.settings->setWindowTitle(QStringLiteral("Tivok - ") + firstSetup);
    ShowSettings();
}

void TForm_Main::ProgramReadyTimerTimer()
{
    ProgramReadyTimer->stop();
    const TConfig &c = Global::Config;
    applyStoredGeometry();
    // A call that rang during the start-up keeps the window on screen.
    if (c.ChMinimizeOnStart && Global::CallState == Idle) {
        showMinimized();
        return;
    }
    setStayOnTop(true);
    showSelectedDoor();
}

void TForm_Main::showSelectedDoor()
{
    if (cameraGridOnScreen()) {
        // What the status line said belongs to the single picture.
        hideStatusLine();
        LayoutDoorButtons(selectedDoor());
        applyCameraView();
        return;
    }
    // A ring during the start-up has shown its door already: a picture that
    // runs stays, as it does when the door on screen rings.
    if (pictureRunning())
        return;
    const TConfig &c = Global::Config;
    // A caller that matched no door stays on screen until a tab is chosen.
    const int door = selectedDoor();
    if (c.Doors > 0 && !c.FirstRun)
        StartVideo(door);
    LayoutDoorButtons(door);
}

// ---------------------------------------------------------------- windows

void TForm_Main::setStayOnTop(bool onTop)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window; show it again as it was.
    if (wasVisible)
        show();
}

namespace {
// Shows one of the program's other windows in front; they are created at
// start and only hidden between uses.
void present(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void TForm_Main::ShowSettings()
{
    setStayOnTop(false);
    if (m_windows.settings) {
        connect(m_windows.settings, &TForm_Settings::OnLog, this, &TForm_Main::WriteLog,
                Qt::UniqueConnection);
        connect(m_windows.settings, &TForm_Settings::OnRestart, this, &TForm_Main::RestartProgram,
                Qt::UniqueConnection);
    }
    present(m_windows.settings);
}

void TForm_Main::ShowDiagnostics()
{
    setStayOnTop(false);
    if (m_windows.diagnostics) {
        m_windows.diagnostics->LogFilePath = Global::DataFolder + Global::LogFileName;
        // The support account is the installation's: read as it is now.
        const FactorySettings factory = FactorySettings::load(
            Folders::join(Folders::programFolder(), FactorySettings::FileName));
        m_windows.diagnostics->setMailAccount({.server = factory.SMTPserver,
                                               .port = factory.SMTPport,
                                               .user = factory.SMTPuser,
                                               .password = factory.SMTPpassword,
                                               .sender = factory.Sender,
                                               .recipient = factory.Recipient,
                                               .caFile = factory.SMTPcafile});
    }
    present(m_windows.diagnostics);
}

void TForm_Main::ShowAbout()
{
    setStayOnTop(false);
    present(m_windows.about);
}

void TForm_Main::ShowHistory()
{
    m_ringDesk->showHistory();
}

void TForm_Main::Manul1Click()
{
    // The documentation opens beside the main window, which stays on top.
    present(m_windows.documentation);
}

void TForm_Main::CloseApplication()
{
    close();
}

// ---------------------------------------------------------------- closing

void TForm_Main::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
    // Closing the main window ends the program, whatever other window of
    // it is still open.
    emit closed();
}

void TForm_Main::closeWithoutQuestion()
{
    if (m_closing)
        return;
    WriteLog(QStringLiteral("INFO: Tivok is asked to end: closing"));
    m_closeWithoutQuestion = true;
    close();
}

bool TForm_Main::FormCloseQuery()
{
    if (m_closeWithoutQuestion)
        return true;
    // Hidden in the tray (or minimised where there is no tray), or hidden
    // for a restart: no question.
    if (!isVisible() || isMinimized())
        return true;
    QMessageBox box(QMessageBox::Question, TMessages::item(TMessages::Confirmation),
                    TMessages::item(TMessages::QuitQuestion), QMessageBox::NoButton, this);
    QPushButton *yes
        = box.addButton(QLatin1Char('&') + TMessages::item(TMessages::Yes), QMessageBox::YesRole);
    box.addButton(QLatin1Char('&') + TMessages::item(TMessages::No), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setObjectName(QStringLiteral("QuitQuestion"));
    box.exec();
    return box.clickedButton() == yes;
}

void TForm_Main::FormClose()
{
    SendEngineCommand(QStringLiteral("unregister"));
    StopVideo();
    SaveConfig();
}

void TForm_Main::FormDestroy()
{
    releaseCameraClient();
    DetachEngine();
    if (Global::RestartRequested)
        Desktop::startProgramAgain();
}

void TForm_Main::RestartProgram()
{
    Global::RestartRequested = true;
    UserSettings::WriteRestartFlag(true);
    hide();
    close();
}

// ---------------------------------------------------------------- tray

bool TForm_Main::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TForm_Main::MinimizeTivok()
{
    if (!Global::ProgramReady)
        return;
    if (Global::CallState == Ringing || Global::CallState == InCall) {
        SendEngineCommand(QStringLiteral("terminate"));
        MinimizeTimer->start();
        return;
    }
    showMinimized();
}

void TForm_Main::MinimizeTimerTimer()
{
    MinimizeTimer->stop();
    if (Global::Config.NATcase > 0) {
        SendEngineCommand(QStringLiteral("pwindow hide"));
        // Give the engine's video window a moment to go before the main one.
        QThread::msleep(100);
    }
    showMinimized();
}

void TForm_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimizedNow = windowState().testFlag(Qt::WindowMinimized);
    if (minimizedNow && !m_inTray)
        QTimer::singleShot(0, this, &TForm_Main::MinimizeToTray);
    else if (!minimizedNow && m_inTray && isVisible())
        QTimer::singleShot(0, this, &TForm_Main::RestoreFromTray);
}

void TForm_Main::MinimizeToTray()
{
    if (m_inTray)
        return;
    m_inTray = true;
    WriteLog(QStringLiteral("INFO: Minimize Application"));
    StopVideo();
    applyCameraView();
    // Without a notification area the window stays minimised in the task
    // bar, so the user can always get back to it.
    if (trayAvailable()) {
        hide();
        TrayIcon->show();
    }
}

void TForm_Main::RestoreFromTray()
{
    if (!m_inTray)
        return;
    m_inTray = false;
    WriteLog(QStringLiteral("INFO: Restore Application"));
    TrayIcon->hide();
    showNormal();
    setStayOnTop(true);
    showSelectedDoor();
    raise();
    activateWindow();
}

void TForm_Main::bringToFront()
{
    WriteLog(QStringLiteral("INFO: Another start of Tivok brings this window to the front"));
    showInFront();
}

void TForm_Main::showInFront()
{
    // The picker holds the keyboard; a ring wants the window's keys
    // (Ctrl+Enter answers) and its door on screen.
    if (m_doorPicker)
        m_doorPicker->close();
    if (m_inTray)
        RestoreFromTray();
    else if (!isVisible() || isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- log

void TForm_Main::WriteLog(const QString &text)
{
    m_log->write(text);
}

bool TForm_Main::AppendLogFile(const QString &text)
{
    return m_log->appendLogFile(text);
}
