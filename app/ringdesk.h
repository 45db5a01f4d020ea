// What the desktop shows of the rings beside the main window: a notice
// with the visitor's picture and buttons to answer and open, the ring
// history and its window, and the tray icon's tip and menu. The main
// window reports its events; this class keeps the rest out of it.
#pragma once

#include "ringhistory.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <memory>

class QImage;

class QMenu;
class QSystemTrayIcon;
class QTimer;
class DesktopNotifications;
class HistoryWindow;
class TForm_Main;

class RingDesk : public QObject
{
    Q_OBJECT
public:
    // The tray icon's tip from the program's state.
    struct TrayState
    {
        QString registration; // "registered to ...", or why not
        QString ringingDoor; // empty while nobody rings
        int missed = 0; // rings missed since the window was last shown
    };
    static QString trayTip(const TrayState &state);

    RingDesk(TForm_Main *window, QSystemTrayIcon *tray, const QString &historyFolder);
    ~RingDesk() override;

    RingHistory &history() { return m_history; }
    HistoryWindow *historyWindow() const;
    void showHistory();
    int missedRings() const { return m_tray.missed; }
    // The tray menu's captions for Settings and Exit follow the window's menu.
    void setMenuCaptions(const QString &settings, const QString &exit);

    // The main window's events.
    void ringStarted(int door, const QString &doorName);
    void pictureShown(const QByteArray &jpeg);
    // A decoded picture (an RTSP camera's); made a JPEG only when the ring
    // still waits for its first picture.
    void pictureShown(const QImage &picture);
    void callConnected();
    void doorOpened(int relay);
    void callEnded();
    void registrationChanged(const QString &state);
    void windowSeen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm_Main *m_window;
    QSystemTrayIcon *m_trayIcon;
    RingHistory m_history;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<HistoryWindow> m_historyWindow;
    std::unique_ptr<QMenu> m_trayMenu;
    QTimer *m_pictureWait = nullptr;
    TrayState m_tray;
    int m_notice = 0; // the ring's notice on screen; 0 without one
    int m_door = -1;
    QString m_picture; // the ring's picture file
    QDateTime m_ringTime;

    void showNotice();
    void closeNotice();
    void noticeAction(int handle, const QString &key);
    void updateTray();
    // The first relay of the door with a code: the one the notice opens.
    int firstRelay() const;
};
