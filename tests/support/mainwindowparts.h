// The main window's parts as the tests see them: found by their designer
// names, the way a user's accessibility tool finds them, so the window
// keeps its widgets and timers to itself.
#pragma once

#include "app/mainform.h"
#include "widgets/cameraview.h"
#include "widgets/tagbutton.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>

#include <array>

// Every part is looked up once, at construction, in declaration order after m_window; any missing
// name ends the test run through qFatal.
class MainWindowParts
{
    // Must stay declared before the part members, because their initialisers call find, which
    // reads it.
    const TForm_Main &m_window;

    template<class T> T *find(const QString &name) const
    {
        // findChild searches the whole object tree below the window by object name and returns the
        // first match of type T.
        T *found = m_window.findChild<T *>(name);
        if (!found)
            qFatal("the main window has no part named %s", qPrintable(name));
        return found;
    }
    // Names count from 1: "BtnDoor%1" gives BtnDoor1 up to BtnDoor<RelayCount>, stored at indices
    // 0 to RelayCount-1.
    template<class T> std::array<T *, RelayCount> findFour(const char *pattern) const
    {
        std::array<T *, RelayCount> found {};
        for (int n = 0; n < RelayCount; ++n)
            found[n] = find<T>(QString::fromLatin1(pattern).arg(n + 1));
        return found;
    }

public:
    // Holds a reference, so the window must outlive this object.
    explicit MainWindowParts(const TForm_Main &window)
        : m_window(window)
    { }

    // The pointers are fixed at construction; a part replaced later in the window is not seen.
    QAction *const MExit = find<QAction>(QStringLiteral("MExit"));
    QTabBar *const TabDoors = find<QTabBar>(QStringLiteral("TabDoors"));
    QFrame *const Panel1 = find<QFrame>(QStringLiteral("Panel1"));
    QLabel *const Panel5 = find<QLabel>(QStringLiteral("Panel5"));
    CameraView *const CameraImage = find<CameraView>(QStringLiteral("CameraImage"));
    QProgressBar *const ProgressBar1 = find<QProgressBar>(QStringLiteral("ProgressBar1"));
    QLabel *const Label1 = find<QLabel>(QStringLiteral("Label1"));
    TagButton *const BtnCall = find<TagButton>(QStringLiteral("BtnCall"));
    TagButton *const BtnMinimize = find<TagButton>(QStringLiteral("BtnMinimize"));
    const std::array<TagButton *, RelayCount> BtnDoor = findFour<TagButton>("BtnDoor%1");
    const std::array<TagButton *, RelayCount> BtnCam = findFour<TagButton>("BtnCam%1");
    QHBoxLayout *const bottomRowLayout = find<QHBoxLayout>(QStringLiteral("bottomRowLayout"));

    QTimer *const FirstRunTimer = find<QTimer>(QStringLiteral("FirstRunTimer"));
    QTimer *const InitLinphoneTimer = find<QTimer>(QStringLiteral("InitLinphoneTimer"));
    QTimer *const RegisterLinphoneTimer = find<QTimer>(QStringLiteral("RegisterLinphoneTimer"));
    QTimer *const ProgramReadyTimer = find<QTimer>(QStringLiteral("ProgramReadyTimer"));
    QTimer *const RingTimer = find<QTimer>(QStringLiteral("RingTimer"));
    QTimer *const MinimizeTimer = find<QTimer>(QStringLiteral("MinimizeTimer"));
    QTimer *const TCam = find<QTimer>(QStringLiteral("TCam"));
    const std::array<QTimer *, RelayCount> TDoorTimers = findFour<QTimer>("TDoor%1");
};

// Each call builds a new object and repeats every lookup.
inline MainWindowParts ui(const TForm_Main &window)
{
    return MainWindowParts(window);
}
