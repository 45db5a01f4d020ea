// The main window's side of telephony: the engine's configuration file and
// control, the engine's events, registration, the incoming call and the
// call button.
#include "mainform.h"

#include "ringdesk.h"

#include "l10n/messages.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "sip/callerdoor.h"
#include "sip/enginecommands.h"
#include "sip/linphonecontrol.h"
#include "sip/linphonerc.h"
#include "widgets/cameraview.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>

#include <utility>

namespace {

// A message box that does not hold up the caller: the engine's events keep
// arriving while it is open.
void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &name, const QString &text)
{
    auto *box = new QMessageBox(icon, QStringLiteral("Tivok"), text, QMessageBox::Ok, parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace

// ---------------------------------------------------------------- the engine

bool TForm_Main::SendEngineCommand(const QString &command)
{
    if (!LinphoneControl)
        return false;
    LinphoneControl->PSendCommandToLinphone(command);
    return true;
}

bool TForm_Main::WriteLinphoneConfig()
{
    const TConfig &c = Global::Config;
    const QString path = Folders::join(Global::ConfigFolder, LinphoneRc::FileName);
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(
        c, Global::VersionText, {Folders::programFolder(), Global::ConfigFolder});
    WriteLog(LinphoneRc::modeLogLine(c));
    QString error;
    if (LinphoneRc::update(path, rows, &error))
        return true;
    WriteLog(QStringLiteral("ERROR: The SIP engine configuration could not be written: ") + error);
    return false;
}

void TForm_Main::InitLinphone()
{
    InitLinphoneTimer->stop();
    if (!WriteLinphoneConfig()) {
        // Without its configuration the engine is not started in this run.
        showMessage(this, QMessageBox::Critical, QStringLiteral("LinphoneConfigError"),
                    QStringLiteral("The SIP engine configuration could not be written: ")
                        + Folders::join(Global::ConfigFolder, LinphoneRc::FileName));
        return;
    }
    DetachEngine();

    const TLinphoneControl::Launch launch {
        m_enginePath, Folders::join(Global::ConfigFolder, LinphoneRc::FileName),
        Global::Config.NATcase != 0};
    LinphoneControl = std::make_unique<TLinphoneControl>(
        launch, this, [this](const QString &text) { WriteLog(text); });
    TLinphoneControl *control = LinphoneControl.get();
    connect(control, &TLinphoneControl::OnOpenPortError, this, &TForm_Main::EnginePortError);
    connect(control, &TLinphoneControl::OnInitializationSuccesful, this, &TForm_Main::EngineReady);
    connect(control, &TLinphoneControl::OnIncomingCall, this, &TForm_Main::EngineIncomingCall);
    connect(control, &TLinphoneControl::OnRegisteredEvent, this, &TForm_Main::EngineRegistered);
    connect(control, &TLinphoneControl::OnUnregisteredEvent, this, &TForm_Main::EngineUnregistered);
    connect(control, &TLinphoneControl::OnRegisterTimeoutEvent, this,
            &TForm_Main::EngineRegisterTimeout);
    connect(control, &TLinphoneControl::OnRegisterAuthenticateErrorEvent, this,
            &TForm_Main::EngineRegisterForbidden);
    connect(control, &TLinphoneControl::OnCallTerminated, this, &TForm_Main::EngineCallTerminated);
    connect(control, &TLinphoneControl::OnLinphoneTerminatingEvent, this,
            &TForm_Main::EngineTerminating);
    connect(control, &TLinphoneControl::OnLinphoneCallEndedEvent, this,
            &TForm_Main::EngineCallEnded);
    connect(control, &TLinphoneControl::OnCallConnected, this, &TForm_Main::EngineCallConnected);
    connect(control, &TLinphoneControl::OnEngineLost, this, &TForm_Main::EngineLost);
}

void TForm_Main::DetachEngine()
{
    if (!LinphoneControl)
        return;
    // The control sends the commands still waiting for their turn, then
    // "quit".
    LinphoneControl->disconnect(this);
    LinphoneControl.reset();
}

// ---------------------------------------------------------------- registration

void TForm_Main::EngineReady()
{
    const TConfig &c = Global::Config;
    WriteLog(QStringLiteral("STATUS: SIP initialization successful"));
    ProgressBar1->setValue(qMin(ProgressBar1->maximum(), ProgressBar1->value() + 30));
    if (c.NATcase > 0)
        SendEngineCommand(QStringLiteral("webcam use 1"));
    if (EngineCommands::serverMode(c)) {
        Label1->setText(TMessages::item(TMessages::ConnectingToServer) + QLatin1Char(' ')
                        + c.SIPserverIP + QStringLiteral("..."));
    } else {
        Label1->setText(TMessages::item(TMessages::PeerToPeerMode));
    }
    RegisterLinphoneTimer->start();
}

void TForm_Main::RegisterLinphoneTimerTimer()
{
    RegisterLinphoneTimer->stop();
    const TConfig &c = Global::Config;
    if (!EngineCommands::serverMode(c)) {
        EngineRegistered();
        return;
    }
    if (!LinphoneControl)
        return;
    // The log shows the command without the password, whatever it holds.
    LinphoneControl->sendCommand(EngineCommands::registerCommand(c),
                                 EngineCommands::registerCommandForLog(c));
}

void TForm_Main::EngineRegistered()
{
    Global::ProgramReady = true;
    if (!Global::FirstRegistration)
        return; // the engine's periodic re-registration
    WriteLog(QStringLiteral("STATUS: Tivok registered to: ")
             + EngineCommands::registrar(Global::Config));
    Global::FirstRegistration = false;
    m_ringDesk->registrationChanged(
        EngineCommands::serverMode(Global::Config)
            ? tr("Registrováno na %1").arg(EngineCommands::registrar(Global::Config))
            : tr("Peer-To-Peer režim"));

    const QString bottom = bottomRowSuffix();
    SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_zelena") + bottom);
    SetButtonGlyph(BtnMinimize, QStringLiteral("minimalizovat") + bottom);
    for (int n = 1; n <= RelayCount; ++n) {
        SetButtonGlyph(BtnDoor[n - 1], QStringLiteral("zamek_cerny%1").arg(n) + bottom);
        SetButtonGlyph(BtnCam[n - 1], QStringLiteral("kamera%1").arg(n) + cameraSuffix());
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    Label1->setText(TMessages::item(TMessages::ProgramReady));
    if (!std::exchange(m_engineReplaced, false))
        ProgramReadyTimer->start();
    else
        applyCameraView(); // a grid on screen gets its cameras again
}

// A failed first registration leaves the program not ready with the reason
// on screen; a failed refresh later only goes to the log.
void TForm_Main::registrationFailed(const char *firstLog, int message, const char *laterLog)
{
    if (!Global::FirstRegistration) {
        WriteLog(QString::fromLatin1(laterLog));
        return;
    }
    WriteLog(QString::fromLatin1(firstLog));
    m_ringDesk->registrationChanged(TMessages::item(message));
    ProgressBar1->setValue(0);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setText(TMessages::item(message));
    repaint();
}

void TForm_Main::EngineRegisterTimeout()
{
    registrationFailed("ERROR: Register on SIP server timeout", TMessages::ServerNotFound,
                       "ERROR: Refresh SIP server register timeout");
}

void TForm_Main::EngineRegisterForbidden()
{
    registrationFailed("ERROR: Register on SIP server is not Authenticate",
                       TMessages::RegistrationRefused,
                       "ERROR: Refresh SIP server register is not Authenticate");
}

void TForm_Main::EnginePortError(const QString &text)
{
    showMessage(this, QMessageBox::Warning, QStringLiteral("EnginePortError"), text);
}

void TForm_Main::EngineUnregistered()
{
    WriteLog(QStringLiteral("STATUS: SIP server unregistered"));
    // The control is raising this very event: release it once the event
    // has been handled, then close.
    QTimer::singleShot(0, this, [this] {
        DetachEngine();
        close();
    });
}

// ---------------------------------------------------------------- incoming call

void TForm_Main::EngineIncomingCall(const TIncommingPhoneNumber &caller)
{
    WriteLog(QStringLiteral("INFO: Incomming Phone Number: ") + caller.FullString);
    Global::CallState = Ringing;
    WriteLog(QStringLiteral("STATUS: ringing"));
    cameraGridRing(callerDoor(Global::Config, caller));
    SelectCallerDoor(caller);
    // The grid's cameras go once the ringing door's picture has taken over
    // its own.
    applyCameraView();
    RingTimer->start();
    updateCallButton(selectedDoor());
    const int door = selectedDoor();
    m_ringDesk->ringStarted(door,
                            door >= 0 && door < MaxDoors
                                ? Global::Config.Door[door].DoorName
                                : tr("Neznámé telefonní číslo %1").arg(caller.FullString));
    showInFront();
}

void TForm_Main::doorTabChosen(int index)
{
    if (TabDoors->currentIndex() == index)
        m_noDoorSelected = false;
}

void TForm_Main::doorTabClicked(int index)
{
    // The tab that stayed marked: its change handling has not run.
    if (m_noDoorSelected && index >= 0 && index == TabDoors->currentIndex()
        && TabDoorsChange(index))
        m_noDoorSelected = false;
}

int TForm_Main::selectedDoor() const
{
    return m_noDoorSelected ? -1 : TabDoors->currentIndex();
}

void TForm_Main::SelectCallerDoor(const TIncommingPhoneNumber &caller)
{
    const int match = callerDoor(Global::Config, caller);
    if (match >= 0) {
        Global::UnknownCaller.clear();
    } else {
        WriteLog(QStringLiteral("ERROR: Unknown Incomming Phone Number: ") + caller.FullString);
        Global::UnknownCaller = caller.FullString;
    }

    // The change goes through the tabs' own change handling, which may
    // refuse it. A tab bar always has a current tab, so "no door" is kept
    // beside it until the user chooses a tab.
    connect(TabDoors, &QTabBar::currentChanged, this, &TForm_Main::doorTabChosen,
            Qt::UniqueConnection);
    connect(TabDoors, &QTabBar::tabBarClicked, this, &TForm_Main::doorTabClicked,
            Qt::UniqueConnection);
    if (match >= 0 && match != TabDoors->currentIndex()) {
        TabDoors->setCurrentIndex(match);
        if (TabDoors->currentIndex() == match)
            m_noDoorSelected = false;
    } else if (match >= 0 && !m_noDoorSelected && pictureRunning()) {
        // The door on screen rang: its picture, and the camera the user
        // chose for it, go on undisturbed.
    } else if (TabDoorsChange(match)) {
        m_noDoorSelected = match < 0;
    }
}

void TForm_Main::RingTimerTimer()
{
    const QColor face = QApplication::palette(Panel1).color(QPalette::Window);
    auto paint = [this](const QColor &colour, int border) {
        QPalette palette = Panel1->palette();
        palette.setColor(QPalette::Window, colour);
        Panel1->setPalette(palette);
        bottomRowLayout->setContentsMargins(border, border, border, border);
    };
    if (Global::CallState != Ringing) {
        RingTimer->stop();
        paint(face, 0);
        return;
    }
    if (Panel1->palette().color(QPalette::Window) == QColor(Qt::red))
        paint(face, 0);
    else
        paint(Qt::red, Global::bySizeSet(3, 3, 6));
}

// ---------------------------------------------------------------- call state

void TForm_Main::EngineCallConnected()
{
    WriteLog(QStringLiteral("STATUS: call connected"));
    Global::CallState = InCall;
    m_ringDesk->callConnected();
    updateCallButton(selectedDoor());
    if (!doorBeingOpened()) {
        SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_cervena") + bottomRowSuffix());
        BtnCall->repaint();
    }
}

void TForm_Main::EngineCallTerminated()
{
    WriteLog(QStringLiteral("STATUS: call terminated"));
    Global::CallState = Idle;
    m_ringDesk->callEnded();
    cameraGridCallOver();
    updateCallButton(selectedDoor());
    SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_zelena") + bottomRowSuffix());
    if (Global::Config.NATcase > 0)
        SendEngineCommand(QStringLiteral("pwindow hide"));
    if (Global::Config.ChMinimizeOnStart)
        showMinimized();
}

void TForm_Main::EngineCallEnded()
{
    Global::CallState = Idle;
    m_ringDesk->callEnded();
    cameraGridCallOver();
    updateCallButton(selectedDoor());
    SetButtonGlyph(BtnCall, QStringLiteral("sluchatko_zelena") + bottomRowSuffix());
    WriteLog(QStringLiteral("STATUS: Call closed by Tivok"));
    if (Global::Config.NATcase > 0)
        SendEngineCommand(QStringLiteral("pwindow hide"));
}

// ---------------------------------------------------------------- engine lost

void TForm_Main::EngineLost(const QString &, int restartMs)
{
    // Not ready until the new engine has registered again: the window must
    // not look ready while no call can reach it.
    // Lost after the start-up, the new engine's registration leaves the
    // window as the user has it; lost during it, the start-up's last step
    // (window placement, the door's picture) still comes.
    m_engineReplaced = m_engineReplaced || Global::ProgramReady;
    Global::ProgramReady = false;
    Global::FirstRegistration = true;
    RegisterLinphoneTimer->stop();
    if (Global::CallState != Idle)
        WriteLog(QStringLiteral("STATUS: call ended with the SIP engine"));
    Global::CallState = Idle;
    cameraGridCallOver();
    updateCallButton(selectedDoor());
    setInactiveGlyphs();
    ProgressBar1->setValue(0);
    Label1->setAlignment(Qt::AlignCenter);
    showStatusLine(tr("Chyba SIP modulu, nové spuštění za %1 s").arg(qMax(1, restartMs / 1000)));
}

void TForm_Main::updateCallButton(int door)
{
    BtnCall->setEnabled(!Global::ProgramReady || door >= 0 || Global::CallState != Idle);
}

void TForm_Main::OpenCall()
{
    if (!Global::ProgramReady || doorBeingOpened())
        return;
    const TConfig &c = Global::Config;
    const int door = c.Doors > 0 ? selectedDoor() : -1;
    if (door < 0 && Global::CallState == Idle)
        return;
    Sound::beep();
    switch (Global::CallState) {
    case Ringing:
        SendEngineCommand(QStringLiteral("answer"));
        break;
    case InCall:
        SendEngineCommand(QStringLiteral("terminate"));
        break;
    default:
        if (door < MaxDoors)
            SendEngineCommand(EngineCommands::callCommand(c, c.Door[door]));
        break;
    }
    for (TagButton *button : BtnDoor) {
        if (button->isEnabled()) {
            button->setFocus();
            return;
        }
    }
    BtnMinimize->setFocus();
}
