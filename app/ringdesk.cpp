/*
 * Connects the main window's ring events to the desktop. Each ring opens a history entry, updates
 * the tray tip and starts a one-shot wait for the camera's first picture. When the wait ends, a
 * notice shows with or without that picture. A picture that arrives during an open ring is stored
 * through RingHistory and then either shown at once or put into the notice already on screen.
 * Connecting, opening the door and ending the call settle or finish the entry and close the
 * notice. Missed rings stay counted in the tray tip until the window is activated while no ring is
 * open.
 */
#include "ringdesk.h"

#include "historywindow.h"
#include "mainform.h"

#include "platform/notifications.h"

#include <QBuffer>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// A notice waits this long for the camera's first picture before it shows
// without one; a picture that comes later still replaces it.
constexpr int PictureWait = 1000;
} // namespace

QString RingDesk::trayTip(const TrayState &state)
{
    // Only the first line is fixed; the registration, the ringing door and the missed count each
    // add a line only when set, so a registration text with nobody ringing and missed = 2 gives
    // three lines.
    QStringList lines {QStringLiteral("Tivok")};
    if (!state.registration.isEmpty())
        lines << state.registration;
    if (!state.ringingDoor.isEmpty())
        lines << tr("Zvoní: %1").arg(state.ringingDoor);
    if (state.missed > 0)
        lines << tr("Zmeškaná zvonění: %1").arg(state.missed);
    return lines.join(QLatin1Char('\n'));
}

RingDesk::RingDesk(TForm_Main *window, QSystemTrayIcon *tray, const QString &historyFolder)
    : QObject(window)
    , m_window(window)
    , m_trayIcon(tray)
    , m_history(historyFolder)
    , m_notifications(DesktopNotifications::create())
    , m_trayMenu(std::make_unique<QMenu>())
    , m_pictureWait(new QTimer(this))
{
    connect(&m_history, &RingHistory::message, window, &TForm_Main::WriteLog);
    connect(m_notifications.get(), &DesktopNotifications::message, window, &TForm_Main::WriteLog);
    connect(m_notifications.get(), &DesktopNotifications::actionInvoked, this,
            &RingDesk::noticeAction);
    // Only the current notice clears m_notice, so the next showNotice and closeNotice do not use a
    // handle that is already closed.
    connect(m_notifications.get(), &DesktopNotifications::closed, this, [this](int handle) {
        if (handle == m_notice)
            m_notice = 0;
    });
    // Single shot: when it fires, showNotice shows the notice without a picture.
    m_pictureWait->setSingleShot(true);
    m_pictureWait->setInterval(PictureWait);
    connect(m_pictureWait, &QTimer::timeout, this, &RingDesk::showNotice);

    m_trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    // Each action gets an object name so that setMenuCaptions can find it later; Settings and Exit
    // start with empty captions until setMenuCaptions sets them.
    const auto add = [this](const char *name, const QString &caption, auto slot) {
        QAction *action = m_trayMenu->addAction(caption, this, slot);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    add("TrayShow", tr("Zobrazit"), [this] { m_window->showInFront(); });
    add("TrayHistory", tr("Historie"), [this] { showHistory(); });
    add("TraySettings", QString(), [this] { m_window->ShowSettings(); });
    m_trayMenu->addSeparator();
    add("TrayExit", QString(), [this] { m_window->CloseApplication(); });
    m_trayIcon->setContextMenu(m_trayMenu.get());
    // Lets eventFilter see the main window's activation, which clears the missed count.
    window->installEventFilter(this);
    updateTray();
}

RingDesk::~RingDesk()
{
    if (m_notice)
        m_notifications->close(m_notice);
}

void RingDesk::setMenuCaptions(const QString &settings, const QString &exit)
{
    // Requires the actions named in the constructor; findChild looks them up by those names.
    m_trayMenu->findChild<QAction *>(QStringLiteral("TraySettings"))->setText(settings);
    m_trayMenu->findChild<QAction *>(QStringLiteral("TrayExit"))->setText(exit);
}

HistoryWindow *RingDesk::historyWindow() const
{
    return m_historyWindow.get();
}

void RingDesk::showHistory()
{
    // Created on first use and kept; the connection below refreshes it only while it is visible.
    if (!m_historyWindow) {
        m_historyWindow = std::make_unique<HistoryWindow>(m_history);
        // A hidden window is filled when it is shown again.
        connect(&m_history, &RingHistory::changed, m_historyWindow.get(), [this] {
            if (m_historyWindow->isVisible())
                m_historyWindow->refresh();
        });
    }
    // The main window stops staying on top so that the history window can come in front of it.
    m_window->setStayOnTop(false);
    m_historyWindow->refresh();
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

// ---------------------------------------------------------------- a ring

void RingDesk::ringStarted(int door, const QString &doorName)
{
    // A new ring drops the previous notice and any pending wait; clearing m_picture lets
    // pictureShown accept this ring's first picture.
    closeNotice();
    m_door = door;
    m_picture.clear();
    m_ringTime = QDateTime::currentDateTime();
    m_history.begin(door, doorName, m_ringTime);
    m_tray.ringingDoor = doorName;
    updateTray();
    m_pictureWait->start();
}

void RingDesk::pictureShown(const QByteArray &jpeg)
{
    // Once the ring has its picture, later frames return here.
    if (!m_history.ringOpen() || !m_picture.isEmpty())
        return;
    // Empty when saving failed; m_picture then stays empty, so a later frame tries again.
    m_picture = m_history.keepPicture(jpeg);
    if (m_picture.isEmpty())
        return;
    // Shown at once, or the notice without a picture gets it now.
    if (m_pictureWait->isActive() || m_notice) {
        m_pictureWait->stop();
        showNotice();
    }
}

void RingDesk::pictureShown(const QImage &picture)
{
    // The same checks run before the JPEG encoding, so decoded frames cost no encoding once the
    // picture is kept.
    if (!m_history.ringOpen() || !m_picture.isEmpty() || picture.isNull())
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (picture.save(&buffer, "JPEG", 85))
        pictureShown(jpeg);
}

void RingDesk::showNotice()
{
    // A timeout that comes after the ring has finished shows nothing.
    if (!m_history.ringOpen())
        return;
    DesktopNotifications::Notice notice;
    notice.summary = m_tray.ringingDoor;
    notice.body = tr("Zvoní v %1").arg(QLocale().toString(m_ringTime.time(), QLocale::ShortFormat));
    notice.imagePath = m_picture;
    notice.actions << qMakePair(QStringLiteral("default"), tr("Zobrazit"))
                   << qMakePair(QStringLiteral("answer"), tr("Přijmout"));
    // The key carries the relay number, so relay 2 gives "door2", which noticeAction reads back.
    if (const int relay = firstRelay(); relay > 0)
        notice.actions << qMakePair(QStringLiteral("door%1").arg(relay),
                                    tr("Otevřít dveře %1").arg(relay));
    notice.actions << qMakePair(QStringLiteral("show"), tr("Zobrazit"));
    // The current handle goes with the notice, 0 when none is on screen; the returned handle
    // becomes the one that noticeAction and closeNotice check.
    m_notice = m_notifications->show(notice, m_notice);
}

void RingDesk::closeNotice()
{
    m_pictureWait->stop();
    if (m_notice)
        m_notifications->close(m_notice);
    m_notice = 0;
}

void RingDesk::noticeAction(int handle, const QString &key)
{
    // Actions from an earlier notice are ignored.
    if (handle != m_notice)
        return;
    m_window->WriteLog(QStringLiteral("INFO: Notification action: ") + key);
    if (key == QLatin1String("answer")) {
        if (Global::CallState == Ringing)
            m_window->OpenCall();
        m_window->showInFront();
    } else if (key.startsWith(QLatin1String("door"))) {
        // The door buttons act on the door on screen: only while it is still
        // the ringing one does the notice's button open that door.
        const int relay = key.mid(4).toInt();
        if (relay == firstRelay() && m_window->selectedDoor() == m_door)
            m_window->OpenDoor(relay);
    } else {
        m_window->showInFront();
    }
}

int RingDesk::firstRelay() const
{
    // An index out of range, including -1 before any ring, gives 0, meaning no door button.
    if (m_door < 0 || m_door >= qMin(Global::Config.Doors, MaxDoors))
        return 0;
    const TDoor &door = Global::Config.Door[m_door];
    for (int n = 0; n < RelayCount; ++n) {
        // Relays count from 1, so a code on index 0 returns 1.
        if (!door.Rele[n].ReleTone.isEmpty())
            return n + 1;
    }
    return 0;
}

void RingDesk::callConnected()
{
    // settle only raises the outcome, so an earlier DoorOpened is kept.
    m_history.settle(RingHistory::Outcome::Answered);
    closeNotice();
}

void RingDesk::doorOpened(int)
{
    m_history.settle(RingHistory::Outcome::DoorOpened);
    closeNotice();
}

void RingDesk::callEnded()
{
    closeNotice();
    m_tray.ringingDoor.clear();
    // The ringOpen check matters because finish reports Missed even when no ring is open, which
    // would otherwise count a call end with no ring.
    if (m_history.ringOpen() && m_history.finish() == RingHistory::Outcome::Missed) {
        ++m_tray.missed;
        m_window->WriteLog(QStringLiteral("INFO: Missed rings: %1").arg(m_tray.missed));
    }
    updateTray();
}

// ---------------------------------------------------------------- the tray

void RingDesk::registrationChanged(const QString &state)
{
    m_tray.registration = state;
    updateTray();
}

void RingDesk::windowSeen()
{
    if (m_tray.missed == 0)
        return;
    m_tray.missed = 0;
    updateTray();
}

bool RingDesk::eventFilter(QObject *watched, QEvent *event)
{
    // The user has the window before him: what he missed is seen now.
    if (watched == m_window && event->type() == QEvent::WindowActivate && !m_history.ringOpen())
        windowSeen();
    // The event is not consumed, so the window still receives its activation.
    return QObject::eventFilter(watched, event);
}

void RingDesk::updateTray()
{
    m_trayIcon->setToolTip(trayTip(m_tray));
}
