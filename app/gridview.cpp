// The camera grid in the main window: the View menu, the grid in place of
// the single picture, a tile's click, and the ring that brings the single
// picture back for the call.
#include "mainform.h"

#include "cameragriddialog.h"
#include "cameragridview.h"

#include "config/cameragrid.h"
#include "video/camerafeeds.h"
#include "video/camerasource.h"
#include "widgets/cameraview.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>

namespace {

// The grid's doors as the configuration gives them; without a choice, the
// first doors in their order.
QList<int> chosenDoors(const TConfig &config)
{
    const int size
        = CameraGrid::isGridSize(config.GridSize) ? config.GridSize : CameraGrid::LargeSize;
    QList<int> doors = CameraGrid::tileDoors(config.GridDoors, size, config.Doors);
    if (config.GridDoors.trimmed().isEmpty()) {
        for (int i = 0; i < doors.size() && i < config.Doors; ++i)
            doors[i] = i;
    }
    return doors;
}

} // namespace

void TForm_Main::buildCameraGrid()
{
    m_cameraFeeds = new CameraFeeds(this);
    connect(m_cameraFeeds, &CameraFeeds::log, this, &TForm_Main::WriteLog);
    m_cameraGrid = new CameraGridView(m_cameraFeeds, Panel4);
    m_cameraGrid->setObjectName(QStringLiteral("CameraGrid"));
    m_cameraGrid->hide();
    if (auto *middle = qobject_cast<QGridLayout *>(Panel4->layout()))
        middle->addWidget(m_cameraGrid, 0, 0);
    // The status line stays above the picture, whichever is shown.
    ProgressBar1->raise();
    connect(m_cameraGrid, &CameraGridView::doorChosen, this, &TForm_Main::cameraGridDoorChosen);
    // A click on the selected door's tab changes no tab, yet asks for the
    // door as much as a click on another.
    connect(TabDoors, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == TabDoors->currentIndex() && cameraGridOnScreen())
            cameraGridDoorChosen(index);
    });

    Zobrazeni = new QMenu(this);
    Zobrazeni->setObjectName(QStringLiteral("Zobrazeni"));
    menuBar()->insertMenu(Help->menuAction(), Zobrazeni);
    GridShown = Zobrazeni->addAction(QString());
    GridShown->setObjectName(QStringLiteral("GridShown"));
    GridShown->setCheckable(true);
    GridShown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(GridShown, &QAction::triggered, this, &TForm_Main::setCameraGridShown);
    GridDoors = Zobrazeni->addAction(QString(), this, &TForm_Main::chooseCameraGrid);
    GridDoors->setObjectName(QStringLiteral("GridDoors"));
    retranslateCameraGrid();
}

void TForm_Main::retranslateCameraGrid()
{
    Zobrazeni->setTitle(tr("Zobrazení"));
    GridShown->setText(tr("Mřížka kamer"));
    GridDoors->setText(tr("Kamery mřížky..."));
}

void TForm_Main::loadCameraGrid()
{
    m_cameraGrid->setChoice(Global::Config.GridSize, chosenDoors(Global::Config));
    GridShown->setChecked(Global::Config.GridShown);
    applyCameraView();
}

bool TForm_Main::cameraGridOnScreen() const
{
    return Global::Config.GridShown && !m_gridTakenOver;
}

void TForm_Main::showCameraView()
{
    const bool grid = cameraGridOnScreen();
    CameraImage->setVisible(!grid);
    m_cameraGrid->setVisible(grid);
    // The picture's size is known before a camera is asked for at it.
    Panel4->layout()->activate();
}

void TForm_Main::applyCameraView()
{
    showCameraView();
    // The grid's cameras are connected only while anyone can see them.
    m_cameraGrid->setLive(cameraGridOnScreen() && Global::ProgramReady && !m_inTray);
}

// Between the two views a camera shown in both changes hands on its running
// connection: the one coming subscribes before the one going lets it go.
void TForm_Main::setCameraGridShown(bool shown)
{
    const bool onScreen = cameraGridOnScreen();
    // The user's choice also ends a ring's take-over: the grid may be
    // looked at during a call, the ringing door's tiles marked.
    m_gridTakenOver = false;
    GridShown->setChecked(shown);
    if (Global::Config.GridShown != shown) {
        Global::Config.GridShown = shown;
        SaveConfig();
    }
    if (onScreen == shown)
        return;
    WriteLog(shown ? QStringLiteral("INFO: VIDEO: camera grid shown")
                   : QStringLiteral("INFO: VIDEO: single camera picture shown"));
    if (shown) {
        applyCameraView();
        StopVideo();
        // What the status line said belongs to the single picture.
        hideStatusLine();
        return;
    }
    showCameraView();
    if (Global::ProgramReady && !m_inTray)
        StartVideo(selectedDoor());
    applyCameraView();
}

void TForm_Main::leaveCameraGrid()
{
    if (!cameraGridOnScreen())
        return;
    WriteLog(QStringLiteral("INFO: VIDEO: single camera picture shown"));
    Global::Config.GridShown = false;
    GridShown->setChecked(false);
    showCameraView();
    SaveConfig();
}

void TForm_Main::chooseCameraGrid()
{
    setStayOnTop(false);
    CameraGridDialog dialog(this);
    dialog.setChoice(m_cameraGrid->gridSize(), chosenDoors(Global::Config));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    setStayOnTop(true);
    if (!chosen)
        return;
    Global::Config.GridSize = dialog.gridSize();
    Global::Config.GridDoors = CameraGrid::doorsText(dialog.doors());
    WriteLog(QStringLiteral("INFO: VIDEO: camera grid %1x%1 of the doors %2")
                 .arg(Global::Config.GridSize)
                 .arg(Global::Config.GridDoors));
    m_cameraGrid->setChoice(Global::Config.GridSize, dialog.doors());
    SaveConfig();
    // Whoever chooses the grid's cameras wants to see them.
    setCameraGridShown(true);
}

void TForm_Main::cameraGridDoorChosen(int door)
{
    if (!Global::ProgramReady || !isConfiguredDoor(Global::Config, door))
        return;
    // The single picture of the door, chosen as its tab would be.
    leaveCameraGrid();
    if (TabDoors->currentIndex() != door)
        TabDoors->setCurrentIndex(door);
    // The tab was already the door's, or the change was refused (a call,
    // a door being opened): the single picture shows the selected door.
    if (TabDoors->currentIndex() != door || !pictureRunning())
        StartVideo(selectedDoor());
    applyCameraView();
}

void TForm_Main::cameraGridRing(int door)
{
    m_cameraGrid->setRingingDoor(door);
    if (!cameraGridOnScreen())
        return;
    // The ringing door comes up in the single picture, as without the grid
    // (the grid's cameras go after it has taken over its camera); the grid
    // returns when the call is over.
    m_gridTakenOver = true;
    GridShown->setChecked(false);
    showCameraView();
}

void TForm_Main::cameraGridCallOver()
{
    m_cameraGrid->setRingingDoor(-1);
    if (!m_gridTakenOver)
        return;
    m_gridTakenOver = false;
    if (!cameraGridOnScreen())
        return;
    GridShown->setChecked(true);
    applyCameraView();
    StopVideo();
    hideStatusLine();
}
