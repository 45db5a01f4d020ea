// Leaving an edit of the settings dialog: the handlers that take a typed
// password or forget one, and completing an edit that still has the focus
// when the shown door changes.
#include "settingsform.h"

#include "settingslocksection.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabBar>

bool TForm_Settings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_completing) {
        // Leaving an edit for another control of the dialog; the dialog
        // itself losing the focus to another window is not leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (const auto handler = m_exitHandlers.value(watched))
                handler();
        }
    } else if (watched == Label30 && event->type() == QEvent::MouseButtonDblClick) {
        Label30DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Settings::completeFocusedEdit()
{
    QWidget *focused = focusWidget();
    const auto handler = m_exitHandlers.value(focused);
    if (!handler)
        return;
    handler();
    // The edit is done with; it must not complete again later, when it
    // already shows another door.
    QScopedValueRollback<bool> guard(m_completing, true);
    TabSet1->setFocus(Qt::OtherFocusReason);
}

void TForm_Settings::Edit5Exit()
{
    const auto outcome = SettingsCredentials::sipPasswordLeft(Edit5->text(), m_held.HesloSIP);
    m_held.HesloSIP = outcome.held;
    Edit5->setText(outcome.shown);
}

void TForm_Settings::Edit7Exit()
{
    Edit5->clear();
    m_held.HesloSIP.clear();
}

void TForm_Settings::Edit16Exit()
{
    const auto outcome = SettingsCredentials::doorPasswordLeft(Edit16->text(), m_held.HesloVidea);
    m_held.HesloVidea = outcome.held;
    Edit16->setText(outcome.shown);
}

void TForm_Settings::cameraPasswordExit(int section)
{
    if (section < 0 || section >= RelayCount)
        return;
    const SettingsLockSection *lock = LockSections[section];
    QString &held = m_held.HesloKamera[section];
    const auto outcome = SettingsCredentials::cameraPasswordLeft(lock->PasswordEdit->text(),
                                                                 lock->UserEdit->text(), held);
    held = outcome.held;
    lock->PasswordEdit->setText(outcome.shown);
}

void TForm_Settings::cameraUserExit(int section)
{
    if (section < 0 || section >= RelayCount)
        return;
    LockSections[section]->PasswordEdit->clear();
    m_held.HesloKamera[section].clear();
}
