/*
 * Shows ring notices through the freedesktop notification service over D-Bus, and reports button
 * clicks and closings back by the program's own handles. show() returns a handle at once. The
 * Notify reply later fills the two maps between handles and service ids, and the service's signals
 * are translated back through them. A close asked for while a reply is pending waits for that
 * reply.
 */
#include "notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A ring's notice stays until the program closes it.
constexpr int NeverExpires = 0;

// The freedesktop notification service on the session bus. The calls are
// asynchronous: a service that hangs never holds up the window. The
// service's own ids arrive later than the program needs a handle, so the
// program hands out handles of its own and maps them when the replies come.
class FreedesktopNotifications final : public DesktopNotifications
{
    Q_OBJECT
public:
    FreedesktopNotifications()
        : m_bus(QDBusConnection::sessionBus())
    {
        if (!m_bus.isConnected())
            return;
        // Subscribes to the service's signals by service, path and interface. The signals carry
        // the service's ids, which the slots map back to handles.
        m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
        const QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                                QStringLiteral("GetCapabilities"));
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    const QDBusPendingReply<QStringList> reply = *call;
                    if (reply.isError()) {
                        reportMissing(reply.error().message());
                        return;
                    }
                    // Whether the service draws buttons. Until this reply arrives,
                    // m_capabilitiesKnown stays false and show() offers the buttons anyway.
                    m_actions = reply.value().contains(QStringLiteral("actions"));
                    m_capabilitiesKnown = true;
                    emit message(QStringLiteral("INFO: Desktop notifications: ")
                                 + reply.value().join(QLatin1Char(' ')));
                });
    }

    int show(const Notice &notice, int handle) override
    {
        if (!m_bus.isConnected()) {
            reportMissing(QStringLiteral("no session bus"));
            return 0;
        }
        // Handle 0 asks for a new notice. For a handle already mapped, its service id goes out as
        // the replaces id, so the service updates that notice instead of adding another; an
        // unmapped handle sends 0.
        if (handle == 0)
            handle = ++m_lastHandle;
        QStringList actions;
        // Until the service has told what it can, the buttons are offered:
        // a service without them shows the text alone.
        if (m_actions || !m_capabilitiesKnown) {
            // Actions go as a flat list of key and caption pairs: a pair ("open", "Open") adds the
            // two strings in that order.
            for (const auto &[key, caption] : notice.actions)
                actions << key << caption;
        }
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
        hints.insert(QStringLiteral("category"), QStringLiteral("call.incoming"));
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.tivok.Tivok"));
        if (!notice.imagePath.isEmpty()) {
            hints.insert(QStringLiteral("image-path"),
                         QUrl::fromLocalFile(notice.imagePath).toString());
        }
        QDBusMessage call
            = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        // Notify's arguments in the specification's order: application name, replaces id, icon,
        // summary, body, actions, hints, timeout.
        call << QStringLiteral("Tivok") << uint(m_ids.value(handle)) << QStringLiteral("tivok")
             << notice.summary << notice.body << actions << hints << NeverExpires;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, handle](QDBusPendingCallWatcher *reply) { notified(handle, reply); });
        m_pending.insert(handle);
        return handle;
    }

    void close(int handle) override
    {
        // The service id is not known yet; notified() closes the notice once it arrives.
        if (m_pending.contains(handle)) {
            m_closeWhenShown.insert(handle);
            return;
        }
        // take() removes the handle's entry. A handle already closed or never shown gives id 0,
        // and nothing is sent.
        const uint id = m_ids.take(handle);
        if (id == 0)
            return;
        m_handles.remove(id);
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        // No reply is awaited. A NotificationClosed signal for this id then finds no handle left
        // and is ignored.
        m_bus.asyncCall(call);
    }

private:
    // Logged once while the service stays away; the next ring tries again,
    // so a service started later is used.
    void reportMissing(const QString &why)
    {
        if (m_missing)
            return;
        m_missing = true;
        emit message(QStringLiteral("INFO: No desktop notifications: ") + why);
    }

    void notified(int handle, QDBusPendingCallWatcher *call)
    {
        call->deleteLater();
        // On error the pending close request is dropped too: there is no notice to close.
        m_pending.remove(handle);
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            reportMissing(reply.error().message());
            m_closeWhenShown.remove(handle);
            return;
        }
        m_missing = false;
        m_ids.insert(handle, reply.value());
        m_handles.insert(reply.value(), handle);
        if (m_closeWhenShown.remove(handle))
            close(handle);
    }

private slots:
    void onActionInvoked(uint id, const QString &key)
    {
        // Ids of notices from other programs, or of ones already closed, map to 0 and are ignored.
        if (const int handle = m_handles.value(id))
            emit actionInvoked(handle, key);
    }

    void onClosed(uint id, uint /*reason*/)
    {
        // Forgets both directions of the mapping before telling the program, so a later close() on
        // this handle sends nothing.
        const int handle = m_handles.take(id);
        if (handle == 0)
            return;
        m_ids.remove(handle);
        emit closed(handle);
    }

private:
    QDBusConnection m_bus;
    QHash<int, uint> m_ids; // the program's handle: the service's id
    QHash<uint, int> m_handles;
    QSet<int> m_pending; // asked for, no reply yet
    QSet<int> m_closeWhenShown;
    // Handles count up from 1, so 0 can mean "none" in show() and in the map lookups.
    int m_lastHandle = 0;
    bool m_actions = false;
    bool m_capabilitiesKnown = false;
    bool m_missing = false;
};

} // namespace

std::unique_ptr<DesktopNotifications> DesktopNotifications::create()
{
    return std::make_unique<FreedesktopNotifications>();
}

#include "notifications.moc"
