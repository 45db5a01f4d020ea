#include "mainform.h"

#include "cameraview.h"
#include "config/configfile.h"
#include "config/factorysettings.h"
#include "config/inifile.h"
#include "config/settingsform.h"
#include "diagnostics/diagnosticsform.h"
#include "diagnostics/eventlog.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "l10n/language.h"
#include "l10n/messages.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/systeminfo.h"
#include "platform/usersettings.h"
#include "sip/linphonecontrol.h"
#include "tagbutton.h"
#include "video/mjpegdecoder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<TForm_Main> s_mainForm;

// Secrets never reach the log: a held value shows as this mask.
QString masked(const QString &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("######");
}

} // namespace

TForm_Main *mainForm()
{
    return s_mainForm.data();
}

TForm_Main::TForm_Main(QWidget *parent)
    : QMainWindow(parent)
    , m_log(std::make_unique<EventLog>())
{
    s_mainForm = this;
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
    if (s_mainForm == this)
        s_mainForm = nullptr;
}

void TForm_Main::setWindows(const Windows &windows)
{
    m_windows = windows;
    if (m_windows.diagnostics) {
        connect(m_log.get(), &EventLog::lineLogged, m_windows.diagnostics,
                &TForm_Diagnostics::AddLog);
    }
}

// ---------------------------------------------------------------- the window

void TForm_Main::buildWindow()
{
    const int scale = qMax(1, Global::ScreenScale);

    Soubor1 = menuBar()->addMenu(tr("Soubor"));
    Settings = Soubor1->addAction(tr("Nastavení"), this, &TForm_Main::ShowSettings);
    Soubor1->addSeparator();
    MExit = Soubor1->addAction(tr("Konec"), this, &TForm_Main::CloseApplication);
    Help = menuBar()->addMenu(tr("Nápověda"));
    Manul1 = Help->addAction(tr("Dokumentace"), this, &TForm_Main::Manul1Click);
    Diagnostics = Help->addAction(tr("Diagnostika"), this, &TForm_Main::ShowDiagnostics);
    N1 = Help->addSeparator();
    About = Help->addAction(tr("O programu"), this, &TForm_Main::ShowAbout);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top bar: the door's name, the auxiliary camera buttons on the right.
    Panel3 = new QFrame(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    topBarLayout = new QHBoxLayout(Panel3);
    topBarLayout->setContentsMargins(0, 0, 0, 0);
    topBarLayout->setSpacing(0);
    Panel5 = new QLabel(Panel3);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    QFont nameFont = Panel5->font();
    nameFont.setBold(true);
    Panel5->setFont(nameFont);
    topBarLayout->addWidget(Panel5, 1);
    for (int n = 0; n < RelayCount; ++n) {
        BtnCam[n] = new TagButton(Panel3);
        BtnCam[n]->setObjectName(QStringLiteral("BtnCam%1").arg(n + 1));
        BtnCam[n]->setFixedSize(56 * scale, 38 * scale);
        BtnCam[n]->setFocusPolicy(Qt::NoFocus);
        topBarLayout->addWidget(BtnCam[n]);
        connect(BtnCam[n], &QPushButton::clicked, this, [this, n] { BtnCamClick(n + 1); });
    }
    column->addWidget(Panel3);

    // Middle: the camera picture with the status line laid over it.
    Panel4 = new QFrame(central);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *middle = new QGridLayout(Panel4);
    middle->setContentsMargins(0, 0, 0, 0);
    CameraImage = new CameraView(Panel4);
    CameraImage->setObjectName(QStringLiteral("CameraImage"));
    middle->addWidget(CameraImage, 0, 0);
    ProgressBar1 = new QProgressBar(Panel4);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(400 * scale, 32 * scale);
    middle->addWidget(ProgressBar1, 0, 0, Qt::AlignCenter);
    // The label fills the progress bar, so the text sits on the bar.
    Label1 = new QLabel(tr("Program startuje ..."), ProgressBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    auto *labelLayout = new QHBoxLayout(ProgressBar1);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->addWidget(Label1);
    column->addWidget(Panel4, 1);

    // Bottom row: call, four doors, minimise.
    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    bottomRowLayout = new QHBoxLayout(Panel1);
    bottomRowLayout->setContentsMargins(0, 0, 0, 0);
    bottomRowLayout->setSpacing(0);
    auto bottomButton = [&](const QString &name, int width) {
        auto *button = new TagButton(Panel1);
        button->setObjectName(name);
        button->setFixedHeight(72 * scale);
        button->setMinimumWidth(1);
        button->setMaximumWidth(width * scale);
        button->resize(width * scale, 72 * scale);
        bottomRowLayout->addWidget(button);
        return button;
    };
    BtnCall = bottomButton(QStringLiteral("BtnCall"), 106);
    connect(BtnCall, &QPushButton::clicked, this, &TForm_Main::OpenCall);
    for (int n = 0; n < RelayCount; ++n) {
        BtnDoor[n] = bottomButton(QStringLiteral("BtnDoor%1").arg(n + 1), n == 0 ? 108 : 106);
        connect(BtnDoor[n], &QPushButton::clicked, this, [this, n] { OpenDoor(n + 1); });
    }
    BtnMinimize = bottomButton(QStringLiteral("BtnMinimize"), 106);
    BtnMinimize->setMaximumWidth(QWIDGETSIZE_MAX);
    bottomRowLayout->setStretchFactor(BtnMinimize, 1);
    connect(BtnMinimize, &QPushButton::clicked, this, &TForm_Main::MinimizeTivok);
    column->addWidget(Panel1);

    TabDoors = new QTabBar(central);
    TabDoors->setObjectName(QStringLiteral("TabDoors"));
    TabDoors->setShape(QTabBar::RoundedSouth);
    TabDoors->setExpanding(false);
    TabDoors->setUsesScrollButtons(true);
    connect(TabDoors, &QTabBar::currentChanged, this, &TForm_Main::tabDoorsCurrentChanged);
    column->addWidget(TabDoors);

    setCentralWidget(central);
    setDesignTimeGlyphs();
    resize(658 * scale, 676 * scale);

    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("Tivok"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger)
                    RestoreFromTray();
            });
}

QTimer *TForm_Main::oneShotTimer(int interval, void (TForm_Main::*handler)())
{
    auto *timer = new QTimer(this);
    timer->setInterval(interval);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, handler);
    return timer;
}

void TForm_Main::buildTimers()
{
    FirstRunTimer = oneShotTimer(2000, &TForm_Main::FirstRunTimerTimer);
    InitLinphoneTimer = oneShotTimer(2000, &TForm_Main::InitLinphone);
    RegisterLinphoneTimer = oneShotTimer(2000, &TForm_Main::RegisterLinphoneTimerTimer);
    ProgramReadyTimer = oneShotTimer(2000, &TForm_Main::ProgramReadyTimerTimer);
    MinimizeTimer = oneShotTimer(500, &TForm_Main::MinimizeTimerTimer);
    // The camera buttons' lock-out: its tick only stops it.
    TCam = new QTimer(this);
    TCam->setInterval(2000);
    TCam->setSingleShot(true);
    RingTimer = new QTimer(this);
    RingTimer->setInterval(500);
    connect(RingTimer, &QTimer::timeout, this, &TForm_Main::RingTimerTimer);
    for (int n = 0; n < RelayCount; ++n) {
        TDoorTimers[n] = new QTimer(this);
        TDoorTimers[n]->setInterval(4000);
        TDoorTimers[n]->setSingleShot(true);
        connect(TDoorTimers[n], &QTimer::timeout, this, [this, n] { TDoorTimer(n + 1); });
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
    createCameraClient();
}

void TForm_Main::LoadConfig()
{
    Global::ConfigFolder = Folders::configFolder();
    const QString path = Folders::join(Global::ConfigFolder, ConfigFile::FileName);
    const FactorySettings factory
        = FactorySettings::load(Folders::join(Folders::programFolder(), FactorySettings::FileName));
    IniFile ini;
    const bool readable = ini.load(path);
    const bool known = ini.hasSection(QStringLiteral("Application"))
        || ini.hasSection(QStringLiteral("Register"));
    if (QFile::exists(path) && (!readable || !known)) {
        // Keep what the user had: the next save would replace it.
        const QString copy = path + QStringLiteral(".damaged");
        QFile::remove(copy);
        QFile::copy(path, copy);
        WriteLog(QStringLiteral("ERROR: The configuration file %1 could not be read; "
                                "defaults are used and the file is kept as %2")
                     .arg(path, copy));
    }
    Global::Config
        = ConfigFile::read(ini, Global::ScreenScale, factory.SIPserverKey, Global::Config);
}

void TForm_Main::SaveConfig()
{
    const QString path = Folders::join(Global::ConfigFolder, ConfigFile::FileName);
    const WindowGeometry geometry {height(), width(), y(), x()};
    if (!ConfigFile::save(path, Global::Config, geometry))
        WriteLog(QStringLiteral("ERROR when saving this new configuration on the ")
                 + Global::ConfigFolder);
}

void TForm_Main::FillDoorTabs()
{
    const QSignalBlocker blocker(TabDoors);
    while (TabDoors->count() > 0)
        TabDoors->removeTab(0);
    for (int d = 0; d < Global::Config.Doors; ++d)
        TabDoors->addTab(Global::Config.Door[d].DoorName);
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
    Language::SetCurrentLanguage(config.CurrentLanguageISO);
    WriteStartupLog();
    if (Global::ScreenScale != 1)
        setInactiveGlyphs();
    ShowBackground();
    Label1->setText(TMessages::item(TMessages::ProgramStarting));
    ProgressBar1->setValue(ProgressBar1->value() + 30);
    if (config.FirstRun || config.Doors == 0)
        FirstRunTimer->start();
    else
        InitLinphoneTimer->start();
}

void TForm_Main::WriteStartupLog()
{
    const QString rule = QStringLiteral("----------------------------------------");
    WriteLog(rule);
    WriteLog(QStringLiteral("---------- START NEW INSTANCE"));
    WriteLog(QStringLiteral("---------- ") + Global::VersionText);
    WriteLog(rule);

    const QStringList addresses = SystemInfo::ipAddresses();
    for (const QString &address : addresses)
        WriteLog(QStringLiteral("Tivok IP address: ") + address);
    if (addresses.isEmpty())
        WriteLog(QStringLiteral("ERROR: Network not found"));
    else if (addresses.size() >= 2)
        WriteLog(QStringLiteral("WARNING: More Networks found"));

    WriteLog(QStringLiteral("OS Version = ") + SystemInfo::osVersion());
    const SystemInfo::Memory memory = SystemInfo::memory();
    WriteLog(QStringLiteral("TotalPhys = ") + QString::number(memory.totalPhys));
    WriteLog(QStringLiteral("AvailPhys = ") + QString::number(memory.availPhys));
    WriteLog(QStringLiteral("TotalVirtual = ") + QString::number(memory.totalVirtual));
    WriteLog(QStringLiteral("AvailVirtual = ") + QString::number(memory.availVirtual));
    const SystemInfo::Disk disk = SystemInfo::disk();
    WriteLog(QStringLiteral("DiskSize = ") + QString::number(disk.size));
    WriteLog(QStringLiteral("DiskFree = ") + QString::number(disk.free));

    const TConfig &c = Global::Config;
    if (c.FirstRun) {
        WriteLog(QStringLiteral("---------- THE FIRST RUN"));
        return;
    }
    auto ini = [this](const QString &name, const QString &value) {
        WriteLog(QStringLiteral("INI FILE: ") + name + QStringLiteral("= ") + value);
    };
    auto number = [](qint64 value) { return QString::number(value); };
    ini(QStringLiteral("Form_Height"), number(c.Form_Height));
    ini(QStringLiteral("Form_Width"), number(c.Form_Width));
    ini(QStringLiteral("Form_Left"), number(c.Form_Left));
    ini(QStringLiteral("Form_Top"), number(c.Form_Top));
    ini(QStringLiteral("FirstRun"), number(c.FirstRun ? 1 : 0));
    ini(QStringLiteral("CurrentLanguageISO"), c.CurrentLanguageISO);
    ini(QStringLiteral("LocalRing"), c.LocalRing);
    ini(QStringLiteral("SIPserverIP"), c.SIPserverIP);
    ini(QStringLiteral("SIPserverPort"), number(c.SIPserverPort));
    ini(QStringLiteral("SIPregistrarIP"), c.SIPregistrarIP);
    ini(QStringLiteral("SIPregistrarPort"), number(c.SIPregistrarPort));
    ini(QStringLiteral("SIPserverAccount"), c.SIPserverAccount);
    ini(QStringLiteral("SIPserverPassword"), masked(c.SIPserverPassword));
    ini(QStringLiteral("AuthenticationID"), c.SIPauthenticationID);
    ini(QStringLiteral("SIPproxyIP"), c.SIPproxyIP);
    ini(QStringLiteral("SIPproxyPort"), number(c.SIPproxyPort));
    ini(QStringLiteral("OutboundProxyIP"), c.OutboundProxyIP);
    ini(QStringLiteral("NATcase"), number(c.NATcase));
    ini(QStringLiteral("Public_IP"), c.Public_IP);
    ini(QStringLiteral("STUN_IP"), c.STUN_IP);
    ini(QStringLiteral("Doors"), number(c.Doors));
    if (c.Doors < 1 || c.Doors > MaxDoors)
        return;
    for (int d = 1; d <= c.Doors; ++d) {
        const TDoor &door = c.Door[d - 1];
        const QString prefix = QStringLiteral("Door[%1].").arg(d);
        ini(prefix + QStringLiteral("DoorPhoneIP"), door.DoorPhoneIP);
        ini(prefix + QStringLiteral("DoorPhonePort"), number(door.DoorPhonePort));
        ini(prefix + QStringLiteral("DoorPhoneCallNumber"), door.DoorPhoneCallNumber);
        for (int n = 1; n <= RelayCount; ++n) {
            const TRelay &relay = door.Rele[n - 1];
            const QString suffix = QString::number(n);
            // A relay code opens a door: it is a secret like a password.
            ini(prefix + QStringLiteral("ReleTone") + suffix, masked(relay.ReleTone));
            ini(prefix + QStringLiteral("CameraRele") + suffix, relay.CameraRele);
            ini(prefix + QStringLiteral("CameraUser") + suffix, relay.CameraUser);
        }
    }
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
    if (c.ChMinimizeOnStart) {
        showMinimized();
        return;
    }
    setStayOnTop(true);
    const int tab = TabDoors->currentIndex();
    if (c.Doors > 0 && !c.FirstRun)
        StartVideo(tab);
    LayoutDoorButtons(tab);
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
    if (m_windows.diagnostics)
        m_windows.diagnostics->LogFilePath = Global::DataFolder + Global::LogFileName;
    present(m_windows.diagnostics);
}

void TForm_Main::ShowAbout()
{
    setStayOnTop(false);
    present(m_windows.about);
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

bool TForm_Main::FormCloseQuery()
{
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
    if (Global::CallState == 1 || Global::CallState == 2) {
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
    const TConfig &c = Global::Config;
    const int tab = TabDoors->currentIndex();
    if (c.Doors > 0 && !c.FirstRun)
        StartVideo(tab);
    LayoutDoorButtons(tab);
    raise();
    activateWindow();
}

void TForm_Main::bringToFront()
{
    WriteLog(QStringLiteral("INFO: Another start of Tivok brings this window to the front"));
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
