// The settings dialog: edits a working copy of the configuration and, on
// saving, writes it into Config and asks for a restart. It is created once
// and shown non-modally; every show starts again from Config.
#pragma once

#include "config/configfields.h"
#include "settingscredentials.h"
#include "settingsdoortabs.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class SettingsLockSection;
class TForm_Translation;

class TForm_Settings : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Settings(QWidget *parent = nullptr);
    ~TForm_Settings() override;

    // The working copy and the held credentials, as they stand.
    const TTabs &Tabs() const { return m_doors.Tabs; }
    int workingDoorCount() const { return m_doors.count(); }
    const HeldCredentials &held() const { return m_held; }

    // The autostart entry (reported through LogLine).
    bool AutoStartExists() const;
    void SetAutoStart(bool on);

    // SIP account, NAT and user settings.
    QLineEdit *Edit7 = nullptr; // user name
    QLineEdit *Edit5 = nullptr; // password
    QLineEdit *Edit34 = nullptr; // authentication ID
    QLineEdit *Edit11 = nullptr; // server address
    QLineEdit *Edit17 = nullptr; // server port
    QLineEdit *Edit32 = nullptr; // registrar address
    QLineEdit *Edit33 = nullptr; // registrar port
    QLineEdit *Edit18 = nullptr; // proxy address
    QLineEdit *Edit19 = nullptr; // proxy port
    QLineEdit *Edit8 = nullptr; // outbound proxy
    QComboBox *DtmfMethodBox = nullptr; // how door codes are sent, by DtmfMethod value
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioItems = nullptr; // the three NAT modes, ids 0..2
    QLineEdit *Edit13 = nullptr; // public address
    QLineEdit *Edit14 = nullptr; // STUN server
    QCheckBox *AfterLaunch = nullptr;
    QCheckBox *MinimizeOnStart = nullptr;
    QComboBox *ComboBox1 = nullptr; // ring tone
    QComboBox *ComboBoxEx1 = nullptr; // language, with flags
    QLabel *Label30 = nullptr; // "Výběr jazyka:"

    // The shown door.
    QLineEdit *Edit21 = nullptr; // name
    QLineEdit *Edit1 = nullptr; // address
    QLineEdit *Edit15 = nullptr; // video port
    QLineEdit *VideoLinkEdit = nullptr; // the intercom camera's own link
    QLineEdit *Edit2 = nullptr; // call number
    QLineEdit *Edit31 = nullptr; // substitute incoming number
    QLineEdit *Edit16 = nullptr; // web password
    std::array<SettingsLockSection *, RelayCount> LockSections {};
    QTabBar *TabSet1 = nullptr;

    QPushButton *Button1 = nullptr; // save and restart
    QPushButton *Button2 = nullptr; // back
    QPushButton *Button3 = nullptr; // factory values
    QPushButton *Button4 = nullptr; // add a door
    QPushButton *Button5 = nullptr; // remove the last door
    QPushButton *Button6 = nullptr; // documentation
    QStatusBar *StatusBar = nullptr;

public slots:
    void FormShow();
    void TabSet1Change(int index);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void ComboBox1Change(int index);
    void Label30DblClick();
    // Opens the translation editor (one per dialog) in front.
    void showTranslationEditor();

    void Edit5Exit();
    void Edit7Exit();
    void Edit16Exit();
    // Camera password and user edits of sections 1 to 4.
    void Edit25Exit() { cameraPasswordExit(0); }
    void Edit24Exit() { cameraPasswordExit(1); }
    void Edit26Exit() { cameraPasswordExit(2); }
    void Edit27Exit() { cameraPasswordExit(3); }
    void Edit28Exit() { cameraUserExit(0); }
    void Edit29Exit() { cameraUserExit(1); }
    void Edit30Exit() { cameraUserExit(2); }
    void Edit6Exit() { cameraUserExit(3); }
    void cameraPasswordExit(int section);
    void cameraUserExit(int section);

signals:
    void OnLog(const QString &text);
    void OnRestart();
    // The language's translation editor is asked for (double click on the
    // language caption); the dialog itself answers with showTranslationEditor().
    void translationEditorRequested();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildControls();
    // Every text of the window, set again when the language changes.
    void retranslate();
    void caption(QLabel *label, const char *text);
    void caption(QAbstractButton *button, const char *text);
    void caption(QGroupBox *box, const char *text);
    void hint(QWidget *widget, const char *text, bool tooltip = true);
    void LogLine(const QString &text);

    // The plain edits of the server, of a door and of a door's relays, each
    // bound to its field of the configuration.
    struct RecordBinding
    {
        const ConfigFields::RecordField *field;
        QLineEdit *edit;
    };
    struct DoorBinding
    {
        const ConfigFields::DoorField *field;
        QLineEdit *edit;
    };
    struct RelayBinding
    {
        const ConfigFields::RelayField *field;
        QLineEdit *edit;
    };
    QList<RecordBinding> recordBindings() const;
    QList<DoorBinding> doorBindings() const;
    QList<RelayBinding> relayBindings(int relay) const;

    void StoreShownDoor();
    void showDoor(int index);
    void presetShownDoor(int number);
    void setDoorFieldsEnabled(bool enabled);
    void clearDoorFields();
    QList<QLineEdit *> doorEdits() const;

    // Runs the exit handling of the edit that holds the focus now, on the
    // door it shows, and moves the focus away so it does not run again.
    void completeFocusedEdit();
    // Checks the number fields; on a bad one tells the user and returns false.
    bool checkPorts(const QList<QLineEdit *> &edits);
    void fillRingTones();
    void centreOnScreen();

    SettingsDoorTabs m_doors;
    HeldCredentials m_held;
    int m_shownTab = -1;
    bool m_completing = false;
    // The edits whose leaving runs a handler, with that handler.
    QHash<QObject *, std::function<void()>> m_exitHandlers;
    // The number edits with the caption that names them in messages.
    QHash<QLineEdit *, QString> m_portCaptions;
    std::vector<std::function<void()>> m_texts;
    QString m_designTitle;
    QPointer<TForm_Translation> m_translationEditor;
    // Set while the dialog shows itself again after a change of its window
    // flags: that show must not start again from Config.
    bool m_reshowing = false;
};
