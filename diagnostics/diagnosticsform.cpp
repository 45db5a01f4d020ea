#include "diagnosticsform.h"

#include "eventlog.h"
#include "mailsender.h"

#include "l10n/messages.h"
#include "model/global.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
int px(int designPixels)
{
    return designPixels * Global::widthScale();
}
} // namespace

TForm_Diagnostics::TForm_Diagnostics(QWidget *parent)
    : QDialog(parent)
    , m_sender(new MailSender(this))
{
    setObjectName(QStringLiteral("Form_Diagnostics"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(px(DesignWidth), px(DesignHeight));

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    window->addWidget(MemoLog, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(px(PanelHeight));
    window->addWidget(Panel1);

    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(px(8), px(6), px(8), px(8));
    panel->setSpacing(px(3));
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    panel->addWidget(Label1);
    MemoHelp = new QPlainTextEdit(Panel1);
    MemoHelp->setObjectName(QStringLiteral("MemoHelp"));
    MemoHelp->setTabChangesFocus(true);
    panel->addWidget(MemoHelp, 1);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    panel->addWidget(Label2);
    EditEmail = new QLineEdit(Panel1);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    panel->addWidget(EditEmail);
    Label1->setBuddy(MemoHelp);
    Label2->setBuddy(EditEmail);

    auto *buttons = new QHBoxLayout;
    ButtonSend = new QPushButton(Panel1);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    Label3 = new QLabel(Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    ButtonClose = new QPushButton(Panel1);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setMinimumWidth(px(90));
    buttons->addWidget(ButtonSend);
    buttons->addWidget(Label3, 1);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);
    panel->addSpacing(px(4));
    panel->addLayout(buttons);

    connect(ButtonSend, &QPushButton::clicked, this, &TForm_Diagnostics::ButtonSendClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TForm_Diagnostics::ButtonCloseClick);
    connect(m_sender, &MailSender::finished, this,
            [this](bool sent, const QString &) { sendFinished(sent); });
    retranslate();
}

// The sender is a child: its destruction ends a send under way.
TForm_Diagnostics::~TForm_Diagnostics() = default;

void TForm_Diagnostics::retranslate()
{
    setWindowTitle(tr("Diagnostika"));
    Label1->setText(tr("Popis problému :"));
    Label2->setText(tr("E-mailová adresa pro odpověď :"));
    ButtonSend->setText(tr("Odeslat diagnostická data na technickou podporu"));
    ButtonClose->setText(tr("Zavřít"));
    Label3->setText(tr("Odesílání…"));
}

void TForm_Diagnostics::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TForm_Diagnostics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The memo's first show scrolls to its cursor, at the end of the last
    // line; the log opens at the lines' starts instead, with their times.
    MemoLog->horizontalScrollBar()->setValue(0);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm_Diagnostics::AddLog(const QString &text)
{
    if (!MemoLog)
        return;
    if (m_lines > MemoCapacity) {
        MemoLog->clear();
        m_lines = 0;
    }
    MemoLog->appendPlainText(EventLog::memoLine(QDateTime::currentDateTime(), text));
    ++m_lines;
}

bool TForm_Diagnostics::isSending() const
{
    return m_sender->isBusy();
}

void TForm_Diagnostics::ButtonSendClick()
{
    // One report at a time: a second press while one is on its way is
    // ignored (the button is disabled too, but a key or a test may still
    // reach here).
    if (m_sender->isBusy())
        return;
    const SupportMail::Message message
        = SupportMail::report(MemoHelp->toPlainText(), EditEmail->text(), LogFilePath);
    if (m_sender->send(m_account, message))
        setBusy(true);
}

void TForm_Diagnostics::sendFinished(bool sent)
{
    setBusy(false);
    if (sent) {
        ShowInfoDialog(TMessages::item(TMessages::Confirmation),
                       TMessages::item(TMessages::DiagnosticsSent), QMessageBox::Information);
        // Only once the user has confirmed the dialog.
        close();
    } else {
        ShowInfoDialog(TMessages::item(TMessages::InternetError),
                       TMessages::item(TMessages::CannotSend), QMessageBox::Critical);
    }
}

void TForm_Diagnostics::setBusy(bool busy)
{
    ButtonSend->setEnabled(!busy);
    Label3->setVisible(busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TForm_Diagnostics::ButtonCloseClick()
{
    close();
}

void TForm_Diagnostics::ShowInfoDialog(const QString &caption, const QString &text,
                                       QMessageBox::Icon kind)
{
    // The window may be destroyed while the dialog waits (the program ends):
    // the guard then knows the dialog went with it.
    QPointer<QMessageBox> box = new QMessageBox(kind, caption, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("InfoDialog"));
    for (QLabel *label : box->findChildren<QLabel *>()) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    box->adjustSize();
    // Centred on this window, or on the screen when it has been closed while
    // the report was on its way.
    QRect area = frameGeometry();
    if (!isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    QRect frame = box->frameGeometry();
    frame.moveCenter(area.center());
    box->move(frame.topLeft());
    box->exec();
    delete box;
}
