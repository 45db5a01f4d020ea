// The main window: the hub of the program. Its behaviour is spread over
// files named for what they do, all defining members of this one class:
//   mainform.cpp       creation, start-up chain, tray, closing, restart
//   mainformlayout.cpp the window's parts and timers
//   startuplog.cpp     the start-up block of the log
//   artwork.cpp        button pictures, the idle picture, the resize rule
//   callhandling.cpp   the engine's events, registration, calls
//   dooropening.cpp    the four door buttons
//   videodisplay.cpp   camera picture, camera buttons, door tabs, layout
//   doorfinding.cpp    the door picker: any door from the keyboard
#pragma once

#include "model/global.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QFrame;
class QHBoxLayout;
class QPushButton;
class CameraView;
class TagButton;
class EventLog;
class TForm_Diagnostics;
class TForm_About;
class TForm_Settings;
class TDocumentation;
class TLinphoneControl;
class TMJPEGDecoder;
class CameraRecovery;
struct CheckedFrame;
class RingDesk;
class DoorPicker;
class QToolButton;
class CameraFeed;
class CameraFeeds;
struct CameraSource;
class CameraGridView;

class TForm_Main : public QMainWindow
{
    Q_OBJECT
public:
    // The other windows exist before the main window is shown; the program
    // entry creates them right after this one and hands them over.
    struct Windows
    {
        TForm_Diagnostics *diagnostics = nullptr;
        TForm_About *about = nullptr;
        TForm_Settings *settings = nullptr;
        TDocumentation *documentation = nullptr;
    };

    explicit TForm_Main(QWidget *parent = nullptr);
    ~TForm_Main() override;

    void setWindows(const Windows &windows);

    // The one logging operation; safe from any thread, never fails.
    void WriteLog(const QString &text);
    bool AppendLogFile(const QString &text);
    EventLog *eventLog() const { return m_log.get(); }

    void LoadConfig();
    void SaveConfig();

    // --- artwork.cpp
    void ShowBackground();
    // The resize rule: may change the proposed size; false refuses it.
    bool FormCanResize(int &newWidth, int &newHeight);
    // The glyph families of the main window in the size set of ScreenScale.
    static QString bottomRowSuffix();
    static QString cameraSuffix();
    // The grey pictures the buttons carry from creation (the small set).
    void setDesignTimeGlyphs();
    // The grey pictures and widths of the screen's size set.
    void setInactiveGlyphs();
    // The saved size and place, each size change through the resize rule.
    void applyStoredGeometry();
    // The resize rule itself, apart from the window: visible, first run and
    // the screen scale decide; the proposal may be changed.
    static bool resizeRule(bool visible, bool firstRun, int screenScale, int &newWidth,
                           int &newHeight);

    // --- videodisplay.cpp
    // selector: a door index or a CameraSelector code (video/camerasource.h)
    void StartVideo(int selector);
    void StopVideo();
    void LayoutDoorButtons(int door);
    // Returns false when the change is refused (the tab stays where it was).
    bool TabDoorsChange(int newIndex);
    void BtnCamClick(int n); // n = 1..4
    void BtnCam1Click() { BtnCamClick(1); }
    void BtnCam2Click() { BtnCamClick(2); }
    void BtnCam3Click() { BtnCamClick(3); }
    void BtnCam4Click() { BtnCamClick(4); }
    void CameraFrame(const QByteArray &frame, const CheckedFrame &checked);
    void CameraError(const QString &text);
    void CameraTimeOut();
    void CameraNoVideo();
    void CameraUnauthorized();
    void CameraInvalidURL();

    // --- gridview.cpp
    // The user's choice between the single picture and the camera grid.
    void setCameraGridShown(bool shown);
    // The dialog that chooses the grid's size and doors.
    void chooseCameraGrid();
    // A tile's click: that door in the single picture, as its tab does.
    void cameraGridDoorChosen(int door);

    // --- callhandling.cpp
    bool SendEngineCommand(const QString &command);
    void InitLinphone();
    void DetachEngine();
    void EngineReady();
    void EngineRegistered();
    void EngineUnregistered();
    void EngineRegisterTimeout();
    void EngineRegisterForbidden();
    void EnginePortError(const QString &text);
    void EngineIncomingCall(const TIncommingPhoneNumber &caller);
    void EngineCallConnected();
    void EngineCallTerminated();
    void EngineCallEnded();
    void EngineLost(const QString &reason, int restartMs);
    void EngineTerminating() { }
    void SelectCallerDoor(const TIncommingPhoneNumber &caller);
    void RegisterLinphoneTimerTimer();
    void RingTimerTimer();
    void OpenCall();
    // Brings the engine's linphonerc in line with Config; false when the
    // file could not be written.
    bool WriteLinphoneConfig();
    // The engine executable; empty (the default) is bin/linphonec beside
    // the program. Takes effect at the next InitLinphone.
    void setEnginePath(const QString &path) { m_enginePath = path; }
    // The door of the selected tab, or -1 while no door is selected (an
    // incoming call that matched no door).
    int selectedDoor() const;
    // The user's choice of a tab ends the "no door" state.
    void doorTabChosen(int index);
    void doorTabClicked(int index);

    // --- doorfinding.cpp
    // The list of all doors over the window, its filter holding what was
    // typed; the door chosen there is selected as a click on its tab is.
    void ShowDoorPicker(const QString &typed = QString());
    // Selects the door's tab the way a click on it does.
    void clickDoorTab(int index);

    // --- dooropening.cpp
    void OpenDoor(int n); // n = 1..4
    void OpenDoor1() { OpenDoor(1); }
    void OpenDoor2() { OpenDoor(2); }
    void OpenDoor3() { OpenDoor(3); }
    void OpenDoor4() { OpenDoor(4); }
    void TDoorTimer(int n);
    bool doorBeingOpened() const;

    // --- mainform.cpp
    void FormShow();
    void FirstRunTimerTimer();
    void ProgramReadyTimerTimer();
    void MinimizeTimerTimer();
    void MinimizeTivok();
    void MinimizeToTray();
    void RestoreFromTray();
    void RestartProgram();
    void ShowSettings();
    void ShowDiagnostics();
    void ShowAbout();
    void ShowHistory();
    // The notices, the ring history and the tray's tip and menu.
    RingDesk *ringDesk() const { return m_ringDesk; }
    void Manul1Click();
    void CloseApplication();
    // A second start of the program asks this one to come forward.
    void bringToFront();
    // The session ends or the program was asked to end (SIGTERM, SIGINT):
    // the normal closing (unregister, settings saved, engine ended) without
    // the close question.
    void closeWithoutQuestion();
    // Out of the tray or the task bar and in front, showing the selected
    // door (or the unknown caller); a ring does this.
    void showInFront();
    // Stay-on-top is dropped while another window of the program is used.
    void setStayOnTop(bool onTop);
    bool inTray() const { return m_inTray; }

    // For the tests and the program's other parts: what the window holds,
    // without reaching into it. The widgets themselves are found by their
    // designer names (objectName), as a user's tool would find them.
    bool hasEngine() const { return bool(LinphoneControl); }
    bool hasCameraWorker() const;

    Windows windows() const { return m_windows; }

signals:
    // The window has been closed for good; the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Typing on the window while no field takes it opens the door picker.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The window's parts, by their designer names.
    QMenu *Soubor1 = nullptr;
    QMenu *Help = nullptr;
    QAction *MExit = nullptr;
    QAction *Settings = nullptr;
    QAction *Manul1 = nullptr;
    QAction *Diagnostics = nullptr;
    QAction *N1 = nullptr;
    QAction *About = nullptr;
    QAction *History = nullptr;
    QTabBar *TabDoors = nullptr;
    QToolButton *BtnFindDoor = nullptr; // beside the tabs: the door picker
    DoorPicker *m_doorPicker = nullptr; // made at its first use
    QFrame *Panel1 = nullptr; // the bottom row of buttons
    QFrame *Panel3 = nullptr; // the top bar: door name and camera buttons
    QFrame *Panel4 = nullptr; // the middle: the picture and the status line
    QLabel *Panel5 = nullptr; // the door's name
    CameraView *CameraImage = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr;
    TagButton *BtnCall = nullptr;
    TagButton *BtnMinimize = nullptr;
    std::array<TagButton *, RelayCount> BtnDoor {}; // BtnDoor1..BtnDoor4
    std::array<TagButton *, RelayCount> BtnCam {}; // BtnCam1..BtnCam4
    QHBoxLayout *bottomRowLayout = nullptr;
    QHBoxLayout *topBarLayout = nullptr;

    QTimer *FirstRunTimer = nullptr;
    QTimer *InitLinphoneTimer = nullptr;
    QTimer *RegisterLinphoneTimer = nullptr;
    QTimer *ProgramReadyTimer = nullptr;
    QTimer *RingTimer = nullptr;
    QTimer *MinimizeTimer = nullptr;
    QTimer *TCam = nullptr;
    std::array<QTimer *, RelayCount> TDoorTimers {}; // TDoor1..TDoor4
    QSystemTrayIcon *TrayIcon = nullptr;

    std::unique_ptr<TLinphoneControl> LinphoneControl;
    std::unique_ptr<TMJPEGDecoder> MJPEGDecoder;
    // Starts a broken stream again after a growing pause; the window's child.
    CameraRecovery *m_cameraRecovery = nullptr;

    // The size the resize rule last stood by; a refused change returns here.
    QSize m_acceptedSize;
    QString m_enginePath;
    bool m_noDoorSelected = false;

    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FillDoorTabs();
    void buildWindow();
    // Every caption of the window in the current language.
    void retranslate();
    void buildTimers();
    void WriteStartupLog();
    void createCameraClient(); // videodisplay.cpp
    void releaseCameraClient(); // videodisplay.cpp
    void tabDoorsCurrentChanged(int index); // videodisplay.cpp
    // videodisplay.cpp: the status line (Label1 over ProgressBar1) and the
    // picture's decoder.
    void showStatusLine(const QString &text);
    void hideStatusLine();
    // The picture and the buttons of the selected door, or of "no door"
    // when the last caller matched none; the end of the start-up and the
    // restore show the window this way.
    void showSelectedDoor();
    // The call button looks usable only while it acts: a door is shown or
    // a call is under way (before the program is ready its grey picture
    // says enough).
    void updateCallButton(int door);
    void registrationFailed(const char *firstLog, int message, const char *laterLog);
    // A stream of the door's own or auxiliary camera is running.
    bool pictureRunning() const;
    // The picture of a camera the grid shows, on the grid's connection.
    std::unique_ptr<CameraFeed> m_sharedCamera;
    bool m_sharedCameraBroken = false;
    void showSharedCamera(const CameraSource &source);
    QTimer *newTimer(const QString &name, int interval, bool singleShot);
    QTimer *oneShotTimer(const QString &name, int interval, void (TForm_Main::*handler)());
    bool trayAvailable() const;

    std::unique_ptr<EventLog> m_log;
    RingDesk *m_ringDesk = nullptr;
    void buildShortcuts(); // mainformlayout.cpp
    Windows m_windows;
    int m_currentTab = -1; // the tab before a change, to refuse it
    bool m_closing = false;
    bool m_closeWithoutQuestion = false;
    // A new engine replaces a lost one: its registration restores the ready
    // state but leaves the window where the user has it.
    bool m_engineReplaced = false;
    bool m_inTray = false; // minimised: in the tray, or in the task bar
    bool m_resizing = false; // the resize rule is changing the size

    // gridview.cpp: the camera grid in place of the single picture.
    QMenu *Zobrazeni = nullptr;
    QAction *GridShown = nullptr;
    QAction *GridDoors = nullptr;
    CameraFeeds *m_cameraFeeds = nullptr; // the shared camera connections
    CameraGridView *m_cameraGrid = nullptr;
    // A ring put the single picture in the grid's place until the call ends.
    bool m_gridTakenOver = false;
    void buildCameraGrid();
    void retranslateCameraGrid();
    void loadCameraGrid();
    bool cameraGridOnScreen() const;
    // Shows the grid or the single picture; the grid's cameras run while it
    // can be seen.
    void applyCameraView();
    // A door chosen by its tab, a tile or a camera button is shown in the
    // single picture; the grid's cameras stay until applyCameraView(), so
    // that the single picture can take over the connection of its camera.
    void leaveCameraGrid();
    // Only which of the two is shown, the grid's cameras left as they are.
    void showCameraView();
    void cameraGridRing(int door);
    void cameraGridCallOver();
};
