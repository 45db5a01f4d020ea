/*
 * Runs the settings dialog: each show copies Config into the edits, the door tabs and the held
 * passwords, and Button1 copies them back into Config and asks for a restart. Only the shown door
 * lives in the edits; switching, adding or removing a tab first writes that door into m_doors.
 * Passwords never sit in an edit, only in m_held, with the edit showing the mask. m_shownTab names
 * the door the edits belong to, and tab changes made by the dialog itself are done with the tab
 * bar's signals blocked so TabSet1Change does not store a door into the wrong entry.
 */
#include "settingsform.h"

#include "config/factorysettings.h"
#include "settingslanguages.h"
#include "settingslocksection.h"
#include "settingsnumbers.h"
#include "settingsringtones.h"
#include "translationeditor.h"

#include "l10n/language.h"

#include "platform/autostart.h"
#include "platform/folders.h"
#include "platform/sound.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>

using SettingsCredentials::maskFor;

namespace {
// The server address the factory values put in; DefaultPort serves for both the server and the
// proxy port.
const QString DefaultAddress = QStringLiteral("192.168.1.250");
const QString DefaultPort = QStringLiteral("5060");
} // namespace

TForm_Settings::TForm_Settings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    // The edits must exist before they can be registered with their exit handlers below.
    buildControls();

    m_exitHandlers.insert(Edit5, [this] { Edit5Exit(); });
    m_exitHandlers.insert(Edit7, [this] { Edit7Exit(); });
    m_exitHandlers.insert(Edit16, [this] { Edit16Exit(); });
    for (int k = 0; k < RelayCount; ++k) {
        m_exitHandlers.insert(LockSections[k]->PasswordEdit, [this, k] { cameraPasswordExit(k); });
        m_exitHandlers.insert(LockSections[k]->UserEdit, [this, k] { cameraUserExit(k); });
    }
    // Each registered edit is watched by this dialog's eventFilter, which is where its handler
    // gets its chance to run.
    for (QObject *edit : m_exitHandlers.keys())
        edit->installEventFilter(this);

    connect(TabSet1, &QTabBar::currentChanged, this, &TForm_Settings::TabSet1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm_Settings::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_Settings::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_Settings::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm_Settings::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm_Settings::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm_Settings::Button6Click);
    // Only a choice of the user plays the tone, not the list being filled.
    connect(ComboBox1, &QComboBox::activated, this, &TForm_Settings::ComboBox1Change);
    connect(this, &TForm_Settings::translationEditorRequested, this,
            &TForm_Settings::showTranslationEditor);

    // Runs after every connection is made, so anything it changes already reaches the slots.
    FormCreate();
}

TForm_Settings::~TForm_Settings() = default;

void TForm_Settings::LogLine(const QString &text)
{
    emit OnLog(QStringLiteral("SETTINGS_BO: ") + text);
}

// ---------------------------------------------------------------- events

void TForm_Settings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as a restore, or the reshow after a change of window
    // flags, keeps the user's unsaved edits; any other show starts again from Config.
    if (event->spontaneous() || m_reshowing)
        return;
    FormShow();
    centreOnScreen();
}

bool TForm_Settings::event(QEvent *event)
{
    // The status line shows the hint of the control under the mouse.
    if (event->type() == QEvent::StatusTip) {
        StatusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TForm_Settings::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// Stops at the first bad edit and returns false without looking at the rest: with Edit17 bad,
// Edit33 is not checked.
bool TForm_Settings::checkPorts(const QList<QLineEdit *> &edits)
{
    for (QLineEdit *edit : edits) {
        if (SettingsNumbers::parsePort(edit->text()))
            continue;
        const QString text
            = tr("Pole „%1“ musí obsahovat celé číslo od %2 do %3.")
                  .arg(m_portCaptions.value(edit), QString::number(SettingsNumbers::LowestPort),
                       QString::number(SettingsNumbers::HighestPort));
        auto *box
            = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("BadNumber"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QDialog::finished, edit, [edit] {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        });
        // The warning is opened window-modally and deletes itself on closing; the focus then goes
        // back to the bad edit with its text selected.
        box->open();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- showing

void TForm_Settings::FormShow()
{
    // m_completing stays set for the whole reload and is put back on every return path.
    QScopedValueRollback<bool> guard(m_completing, true);
    const TConfig &c = Global::Config;

    m_doors.loadFrom(c);
    {
        // Without the blocker each removal would run TabSet1Change, which could store the edits of
        // the old door into the freshly loaded copy.
        const QSignalBlocker blocker(TabSet1);
        while (TabSet1->count() > 0)
            TabSet1->removeTab(0);
    }
    // -1 means no door is in the edits, so nothing is stored until showDoor sets it.
    m_shownTab = -1;

    for (const auto &[field, edit] : recordBindings())
        edit->setText(ConfigFields::text(*field, c));
    m_held.HesloSIP = c.SIPserverPassword;
    // The password itself stays in m_held; the edit only gets the mask, or nothing.
    Edit5->setText(maskFor(m_held.HesloSIP));
    MinimizeOnStart->setChecked(c.ChMinimizeOnStart);
    // A mode the program does not know shows as the local network.
    QAbstractButton *mode = RadioItems->button(c.NATcase);
    (mode ? mode : RadioItems->button(0))->setChecked(true);
    // So does a DTMF method it does not know: it sends tones.
    DtmfMethodBox->setCurrentIndex(
        c.DtmfMethod >= 0 && c.DtmfMethod < DtmfMethod::Count ? c.DtmfMethod : DtmfMethod::Tones);

    ComboBoxEx1->setCurrentIndex(SettingsLanguages::indexOf(c.CurrentLanguageISO));

    // Tabs are added without signals, so the first door is put into the edits here, explicitly.
    if (m_doors.count() > 0) {
        const QSignalBlocker blocker(TabSet1);
        for (int d = 0; d < m_doors.count(); ++d)
            TabSet1->addTab(m_doors.Tabs[d].DoorName);
        TabSet1->setCurrentIndex(0);
        showDoor(0);
    }

    // A first run shows autostart as chosen even when no entry exists yet.
    AfterLaunch->setChecked(c.FirstRun || AutoStartExists());

    // With no doors the door edits are emptied and disabled and no door password is held.
    if (m_doors.count() == 0) {
        clearDoorFields();
        setDoorFieldsEnabled(false);
        m_held.forgetDoor();
    } else {
        setDoorFieldsEnabled(true);
    }

    (c.FirstRun ? Button1 : Button2)->setFocus(Qt::OtherFocusReason);
    // Filling the list does not play a tone, since only activated is connected.
    fillRingTones();
    StatusBar->clearMessage();
}

void TForm_Settings::fillRingTones()
{
    const QStringList entries = SettingsRingTones::entries(Folders::programFolder());
    ComboBox1->clear();
    ComboBox1->addItems(entries);
    const qsizetype selected = entries.indexOf(Global::Config.LocalRing);
    // A ring tone not in the list selects the last entry: with 3 entries, index 2. An empty list
    // gives -1, no selection.
    ComboBox1->setCurrentIndex(selected >= 0 ? int(selected) : int(entries.size()) - 1);
}

QList<QLineEdit *> TForm_Settings::doorEdits() const
{
    // The door's own edits and each section's four edits, the ones cleared or disabled together.
    QList<QLineEdit *> edits {Edit21, Edit1, Edit15, Edit2, Edit31, Edit16, VideoLinkEdit};
    for (const SettingsLockSection *section : LockSections)
        edits << section->DtmfEdit << section->LinkEdit << section->UserEdit
              << section->PasswordEdit;
    return edits;
}

void TForm_Settings::setDoorFieldsEnabled(bool enabled)
{
    // As in FormShow, m_completing is set while the edits are enabled or disabled and restored
    // afterwards.
    QScopedValueRollback<bool> guard(m_completing, true);
    for (QLineEdit *edit : doorEdits())
        edit->setEnabled(enabled);
}

void TForm_Settings::clearDoorFields()
{
    for (QLineEdit *edit : doorEdits())
        edit->clear();
}

void TForm_Settings::showDoor(int index)
{
    // The index is taken even when no door has it, for example -1 from an emptied tab bar; the
    // edits are then left as they are.
    m_shownTab = index;
    if (index < 0 || index >= m_doors.count())
        return;
    const TDoor &door = m_doors.Tabs[index];
    for (const auto &[field, edit] : doorBindings())
        edit->setText(ConfigFields::text(*field, door));
    // The door's web and camera passwords go to m_held; their edits only get the mask.
    m_held.loadDoor(door);
    Edit16->setText(maskFor(m_held.HesloVidea));
    for (int k = 0; k < RelayCount; ++k) {
        for (const auto &[field, edit] : relayBindings(k))
            edit->setText(door.Rele[k].*field->field);
        LockSections[k]->PasswordEdit->setText(maskFor(m_held.HesloKamera[k]));
    }
}

QList<TForm_Settings::RecordBinding> TForm_Settings::recordBindings() const
{
    using ConfigFields::recordField;
    // The SIP password is not among them: it is held in m_held, not bound to an edit.
    return {
        {recordField(u"SIPserverAccount"), Edit7},  {recordField(u"SIPserverIP"), Edit11},
        {recordField(u"SIPserverPort"), Edit17},    {recordField(u"SIPregistrarIP"), Edit32},
        {recordField(u"SIPregistrarPort"), Edit33}, {recordField(u"SIPauthenticationID"), Edit34},
        {recordField(u"SIPproxyIP"), Edit18},       {recordField(u"SIPproxyPort"), Edit19},
        {recordField(u"OutboundProxyIP"), Edit8},   {recordField(u"Public_IP"), Edit13},
        {recordField(u"STUN_IP"), Edit14}};
}

QList<TForm_Settings::DoorBinding> TForm_Settings::doorBindings() const
{
    using ConfigFields::doorField;
    return {{doorField(u"DoorName"), Edit21},
            {doorField(u"DoorPhoneIP"), Edit1},
            {doorField(u"DoorPhonePort"), Edit15},
            {doorField(u"DoorPhoneVideoLink"), VideoLinkEdit},
            {doorField(u"DoorPhoneCallNumber"), Edit2},
            {doorField(u"DoorPhoneIncommingCallNumber"), Edit31}};
}

QList<TForm_Settings::RelayBinding> TForm_Settings::relayBindings(int relay) const
{
    const SettingsLockSection *section = LockSections[relay];
    QList<RelayBinding> bindings;
    // Fields are matched by their prefix; any prefix not named here gets no edit and is left out
    // of the list.
    for (const ConfigFields::RelayField &field : ConfigFields::relayFields()) {
        const QString key = QLatin1String(field.prefix);
        QLineEdit *edit = key == QLatin1String("ReleTone") ? section->DtmfEdit
            : key == QLatin1String("CameraRele")           ? section->LinkEdit
            : key == QLatin1String("CameraUser")           ? section->UserEdit
                                                           : nullptr; // the password: held
        if (edit)
            bindings.append({&field, edit});
    }
    return bindings;
}

void TForm_Settings::StoreShownDoor()
{
    const int t = m_shownTab;
    if (t < 0)
        return;
    // m_shownTab is only ever set from tab indexes, so this case is logged and nothing is stored.
    if (t + 1 > MaxDoors) {
        LogLine(QStringLiteral("ERROR Tabs: (TabSet1.TabIndex+1) > DoorsMax"));
        return;
    }
    TDoor &door = m_doors.Tabs[t];
    for (const auto &[field, edit] : doorBindings()) {
        // The callers check the port first; a bad one never reaches this point.
        if (ConfigFields::isNumber(*field))
            ConfigFields::setNumber(*field, door,
                                    SettingsNumbers::parsePort(edit->text()).value_or(0));
        else
            ConfigFields::setText(*field, door, edit->text());
    }
    if (t < TabSet1->count())
        TabSet1->setTabText(t, door.DoorName.isEmpty() ? QString::number(t + 1) : door.DoorName);
    // The held passwords go into the door before the relay edits, which write other fields of the
    // same relays.
    m_held.storeDoor(door);
    for (int k = 0; k < RelayCount; ++k) {
        for (const auto &[field, edit] : relayBindings(k))
            door.Rele[k].*field->field = edit->text();
    }
}

void TForm_Settings::presetShownDoor(int number)
{
    QScopedValueRollback<bool> guard(m_completing, true);
    // Clearing first empties the relay edits too, which the preset below does not set.
    clearDoorFields();
    const TDoor preset = SettingsDoorTabs::presetDoor(number);
    for (const auto &[field, edit] : doorBindings())
        edit->setText(ConfigFields::text(*field, preset));
    // The password edits were emptied with the rest, matching the nothing now held.
    m_held.forgetDoor();
}

// ---------------------------------------------------------------- doors

void TForm_Settings::TabSet1Change(int index)
{
    // A change to the door already shown, as when a check below puts the selection back, does
    // nothing.
    if (index == m_shownTab)
        return;
    if (m_shownTab >= 0 && m_shownTab < m_doors.count()) {
        // A pending password or user edit is taken first, so it applies to the door it was typed
        // for, not to the new one.
        completeFocusedEdit();
        if (!checkPorts({Edit15})) {
            // The switch does not happen: the shown door stays selected.
            const QSignalBlocker blocker(TabSet1);
            TabSet1->setCurrentIndex(m_shownTab);
            return;
        }
        // Only after the port has passed is the shown door written into the working copy.
        StoreShownDoor();
    }
    showDoor(index);
}

void TForm_Settings::Button4Click()
{
    // With MaxDoors doors nothing happens, not even completing the focused edit.
    if (m_doors.isFull())
        return;
    completeFocusedEdit();
    if (m_doors.count() > 0) {
        if (!checkPorts({Edit15}))
            return;
        StoreShownDoor();
    } else {
        // The first door's edits were disabled while there was none.
        setDoorFieldsEnabled(true);
    }
    const int index = m_doors.append();
    // With 2 doors the new index is 2 and the door and its tab are named "3".
    m_doors.Tabs[index] = SettingsDoorTabs::presetDoor(index + 1);
    {
        const QSignalBlocker blocker(TabSet1);
        TabSet1->addTab(QString::number(index + 1));
        TabSet1->setCurrentIndex(index);
    }
    m_shownTab = index;
    // The edits get the preset and m_shownTab now points at the new door, so the next store writes
    // there.
    presetShownDoor(index + 1);
    Edit21->setFocus(Qt::OtherFocusReason);
}

void TForm_Settings::Button5Click()
{
    const int count = m_doors.count();
    if (count == 0)
        return;
    // The last door is removed, not the shown one. The edits are moved to the first door before,
    // so they never hold a door that is gone.
    if (count >= 2) {
        if (m_shownTab != 0) {
            // This switch runs TabSet1Change, which stores the shown door; if its port is bad the
            // selection stays and m_shownTab does not become 0.
            TabSet1->setCurrentIndex(0);
            if (m_shownTab != 0)
                return; // the shown door holds a bad number; nothing is removed
        }
        const QSignalBlocker blocker(TabSet1);
        TabSet1->removeTab(count - 1);
        m_doors.removeLast();
        return;
    }
    // Removing the only door leaves the dialog as FormShow leaves it with none: fields empty and
    // disabled, no passwords held.
    QScopedValueRollback<bool> guard(m_completing, true);
    {
        const QSignalBlocker blocker(TabSet1);
        TabSet1->removeTab(0);
    }
    m_doors.clear();
    m_shownTab = -1;
    clearDoorFields();
    setDoorFieldsEnabled(false);
    m_held.forgetDoor();
}

// ---------------------------------------------------------------- buttons

void TForm_Settings::Button3Click()
{
    QScopedValueRollback<bool> guard(m_completing, true);
    // Factory account and password come from the file in the program folder; everything here
    // changes only the dialog, not Config, until Button1.
    const FactorySettings factory
        = FactorySettings::load(Folders::join(Folders::programFolder(), FactorySettings::FileName));
    Edit11->setText(DefaultAddress);
    Edit17->setText(DefaultPort);
    Edit7->setText(factory.SIPaccount);
    m_held.HesloSIP = factory.SIPpassword;
    Edit5->setText(maskFor(m_held.HesloSIP));
    for (QLineEdit *edit : {Edit18, Edit8, Edit13, Edit14, Edit34})
        edit->clear();
    Edit19->setText(DefaultPort);
    RadioItems->button(0)->setChecked(true);
    DtmfMethodBox->setCurrentIndex(DtmfMethod::Tones);

    {
        const QSignalBlocker blocker(TabSet1);
        while (TabSet1->count() > 0)
            TabSet1->removeTab(0);
        TabSet1->addTab(QStringLiteral("1"));
        TabSet1->setCurrentIndex(0);
    }
    // After clear, append returns 0, so the single door is entry 0 with the preset named "1".
    m_doors.clear();
    m_doors.append();
    m_doors.Tabs[0] = SettingsDoorTabs::presetDoor(1);
    m_shownTab = 0;
    presetShownDoor(1);
    setDoorFieldsEnabled(true);

    AfterLaunch->setChecked(true);
    MinimizeOnStart->setChecked(true);
    ComboBoxEx1->setCurrentIndex(0);
    // Selecting a ring tone here plays nothing, since only activated plays one.
    ComboBox1->setCurrentIndex(0);
}

void TForm_Settings::Button1Click()
{
    // The focused edit is completed before the checks, so its text is already in m_held.
    completeFocusedEdit();
    // Every number is checked before anything is stored: a bad one leaves
    // the configuration as it was.
    QList<QLineEdit *> numbers {Edit17, Edit33, Edit19};
    // The door port is only checked while a door is in the edits.
    if (m_doors.count() > 0)
        numbers << Edit15;
    if (!checkPorts(numbers))
        return;

    TConfig &c = Global::Config;
    // Config is written only after every port has passed, so a bad port leaves Config as it was.
    c.Doors = m_doors.count();
    c.CurrentLanguageISO = ComboBoxEx1->currentText();
    if (AfterLaunch->isChecked() != AutoStartExists())
        SetAutoStart(AfterLaunch->isChecked());
    // Puts the edits of the shown door into m_doors before m_doors is copied into Config below.
    StoreShownDoor();
    c.FirstRun = false;
    for (const auto &[field, edit] : recordBindings()) {
        if (ConfigFields::isNumber(*field))
            ConfigFields::setNumber(*field, c, *SettingsNumbers::parsePort(edit->text()));
        else
            ConfigFields::setText(*field, c, edit->text());
    }
    c.SIPserverPassword = m_held.HesloSIP;
    // With no NAT button checked, checkedId is -1, which is stored as mode 0.
    c.NATcase = qMax(0, RadioItems->checkedId());
    c.DtmfMethod = DtmfMethodBox->currentIndex();
    c.LocalRing = ComboBox1->currentText();
    c.ChMinimizeOnStart = MinimizeOnStart->isChecked();
    // With no door only the count 0 reaches Config; its door entries stay as they were.
    if (m_doors.count() >= 1 && m_doors.count() <= MaxDoors)
        m_doors.storeInto(c);
    else
        m_doors.clear();
    LogLine(QStringLiteral("Settings changed"));
    // The dialog closes before the restart is asked for.
    accept();
    emit OnRestart();
}

void TForm_Settings::Button2Click()
{
    // Closing writes nothing; the unsaved edits are dropped by the next non-spontaneous show,
    // which reloads from Config.
    close();
}

void TForm_Settings::Button6Click()
{
    // The documentation window is one of the program's top-level windows,
    // created at start-up like this one.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The window is found by its class name; when there is none the button does nothing.
        if (window->inherits("TDocumentation")) {
            window->show();
            window->raise();
            window->activateWindow();
            return;
        }
    }
}

void TForm_Settings::ComboBox1Change(int index)
{
    const QString file
        = SettingsRingTones::fileOf(Folders::programFolder(), ComboBox1->itemText(index));
    // A list entry with no file behind it plays nothing.
    if (!file.isEmpty())
        Sound::playFile(file);
}

void TForm_Settings::Label30DblClick()
{
    // The signal is connected in the constructor to showTranslationEditor, so a double click
    // reaches it.
    emit translationEditorRequested();
}

void TForm_Settings::showTranslationEditor()
{
    // A dialog that stays on top would cover the editor; it stops doing so
    // until the program starts again. Changing the flag hides the window:
    // it comes back as it was, the user's edits in it untouched.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (wasVisible) {
            // Set while show() runs, so showEvent does not reload from Config and keeps the edits.
            QScopedValueRollback<bool> reshowing(m_reshowing, true);
            show();
        }
    }
    if (!m_translationEditor) {
        // Made once, as a child of the dialog; later requests show the same editor, and its log
        // lines go out through this dialog's LogLine.
        m_translationEditor = new TForm_Translation(Language::engine(), this);
        connect(m_translationEditor, &TForm_Translation::OnLog, this, &TForm_Settings::LogLine);
    }
    m_translationEditor->show();
    m_translationEditor->raise();
    m_translationEditor->activateWindow();
}

// ---------------------------------------------------------------- autostart

bool TForm_Settings::AutoStartExists() const
{
    return AutoStart::exists();
}

void TForm_Settings::SetAutoStart(bool on)
{
    // Without the autostart folder nothing is written or removed, only logged.
    if (!AutoStart::openFolder()) {
        LogLine(QStringLiteral("ERROR Unable to create key! Exiting."));
        return;
    }
    // Always the program's own name in its folder, whatever the running
    // file is called.
    const QString path = Folders::join(Folders::programFolder(), QStringLiteral("tivok"));
    if (on) {
        if (AutoStart::write(path))
            LogLine(QStringLiteral("Write Key: ") + path);
        else
            LogLine(QStringLiteral("ERROR Could not write the autostart entry ")
                    + AutoStart::entryPath());
    } else if (!AutoStart::remove()) {
        LogLine(QStringLiteral("ERROR Could not delete Windows Registry Key: Tivok"));
    }
}
