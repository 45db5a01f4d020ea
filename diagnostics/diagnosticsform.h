// The diagnostics window: the running event log above, and below it the
// problem report to technical support (a description, a reply address and
// the log file, sent by e-mail). Created once; closing only hides it.
#pragma once

#include "supportmail.h"

#include <QDialog>
#include <QMessageBox>

class MailSender;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm_Diagnostics : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Diagnostics(QWidget *parent = nullptr);
    ~TForm_Diagnostics() override;

    // The client area at 96 dpi; it grows with the screen's scale.
    static constexpr int DesignWidth = 562;
    static constexpr int DesignHeight = 552;
    static constexpr int PanelHeight = 190;

    // Adds one memo line; the memo is emptied before a line when it already
    // holds more than MemoCapacity lines. User-interface thread only.
    void AddLog(const QString &text);

    // Sends the report on a worker thread; the window shows that it is busy
    // and refuses another send until the outcome dialog has been shown.
    void ButtonSendClick();
    // Hides the window; the description and the address stay.
    void ButtonCloseClick();
    // A message box of the kind given with one OK button, its texts in bold,
    // centred on this window; modal, freed when it closes.
    void ShowInfoDialog(const QString &caption, const QString &text, QMessageBox::Icon kind);

    // The mail account of the reports (the main window sets it from the
    // factory values).
    void setMailAccount(const SupportMail::Account &account) { m_account = account; }
    bool isSending() const;

    QString LogFilePath;
    QWidget *Panel1 = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    QPlainTextEdit *MemoHelp = nullptr;
    QLineEdit *EditEmail = nullptr;
    QPushButton *ButtonSend = nullptr;
    QPushButton *ButtonClose = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr; // what the window is doing while it sends

    static constexpr int MemoCapacity = 4000;
    int memoLineCount() const { return m_lines; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void setBusy(bool busy);
    void sendFinished(bool sent);

    MailSender *m_sender = nullptr;
    SupportMail::Account m_account;
    int m_lines = 0;
};
