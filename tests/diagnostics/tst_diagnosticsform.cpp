// The diagnostics window: its fixed layout, and the report sent from it to a
// real mail server on loopback without stopping the user-interface thread:
// a busy window that refuses a second send, the outcome dialogs with their
// texts, the window closed only after the confirmation, and a send that
// works after a failed one.
#include "diagnostics/diagnosticsform.h"
#include "l10n/messages.h"
#include "mailserver.h"
#include "model/global.h"
#include "support/ports.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using TestMail::MailServer;

namespace {

// Answers the next outcome dialog with OK, noting what it said and whether
// the diagnostics window was still open when it came.
struct DialogAnswerer
{
    QWidget *window = nullptr;
    bool asked = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool windowOpenMeanwhile = false;
    bool textBold = false;

    void answerNext()
    {
        asked = false;
        QTimer::singleShot(0, [this] { poll(); });
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, [this] { poll(); });
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        windowOpenMeanwhile = window->isVisible();
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == text)
                textBold = label->font().bold();
        }
        asked = true;
        box->button(QMessageBox::Ok)->click();
    }
};

} // namespace

class TestDiagnosticsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void layout();
    void sendDeliversAndClosesAfterConfirmation();
    void failureKeepsWindowAndTimersRun_data();
    void failureKeepsWindowAndTimersRun();
    void programEndStopsASendUnderWay();

private:
    void type(const QString &description, const QString &address);

    QTemporaryDir m_dir;
    QString m_logPath;
    std::unique_ptr<TForm_Diagnostics> m_window;
    DialogAnswerer m_answer;
};

void TestDiagnosticsForm::initTestCase()
{
    Global::ScreenScale = int(QGuiApplication::primaryScreen()->logicalDotsPerInch()) / 96;
    m_logPath = m_dir.filePath(QStringLiteral("Tivok.log"));
    QFile file(m_logPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("13.12.2026 10:00:01\t\"---------- START NEW INSTANCE\"\n");
}

void TestDiagnosticsForm::init()
{
    m_window = std::make_unique<TForm_Diagnostics>();
    m_window->LogFilePath = m_logPath;
    m_answer = DialogAnswerer {};
    m_answer.window = m_window.get();
}

void TestDiagnosticsForm::type(const QString &description, const QString &address)
{
    m_window->MemoHelp->setPlainText(description);
    m_window->EditEmail->setText(address);
}

void TestDiagnosticsForm::layout()
{
    TForm_Diagnostics &w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int scale = Global::widthScale();
    QCOMPARE(w.size(), QSize(562 * scale, 552 * scale));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.windowTitle(), QStringLiteral("Diagnostika"));
    // The panel along the bottom, the log above it over the whole width.
    QCOMPARE(w.Panel1->geometry(), QRect(0, w.height() - 190 * scale, w.width(), 190 * scale));
    QCOMPARE(w.MemoLog->geometry(), QRect(0, 0, w.width(), w.height() - 190 * scale));
    QVERIFY(w.MemoLog->isReadOnly());
    QCOMPARE(w.MemoLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (QWidget *part :
         {static_cast<QWidget *>(w.MemoHelp), static_cast<QWidget *>(w.EditEmail),
          static_cast<QWidget *>(w.ButtonSend), static_cast<QWidget *>(w.ButtonClose)})
        QCOMPARE(part->parentWidget(), w.Panel1);
    QCOMPARE(w.Label1->text(), QStringLiteral("Popis problému :"));
    QCOMPARE(w.Label2->text(), QStringLiteral("E-mailová adresa pro odpověď :"));
    QCOMPARE(w.ButtonSend->text(),
             QStringLiteral("Odeslat diagnostická data na technickou podporu"));
    QCOMPARE(w.ButtonClose->text(), QStringLiteral("Zavřít"));
    // Labels above their controls, the buttons below them all.
    QVERIFY(w.Label1->geometry().bottom() < w.MemoHelp->geometry().top());
    QVERIFY(w.MemoHelp->geometry().bottom() < w.Label2->geometry().top());
    QVERIFY(w.Label2->geometry().bottom() < w.EditEmail->geometry().top());
    QVERIFY(w.EditEmail->geometry().bottom() < w.ButtonSend->geometry().top());
    QVERIFY(w.ButtonSend->geometry().right() < w.ButtonClose->geometry().left());

    // Closing only hides the window; what was typed stays.
    type(QStringLiteral("popis"), QStringLiteral("a@b.cz"));
    w.ButtonClose->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.MemoHelp->toPlainText(), QStringLiteral("popis"));
    QCOMPARE(w.EditEmail->text(), QStringLiteral("a@b.cz"));
}

void TestDiagnosticsForm::sendDeliversAndClosesAfterConfirmation()
{
    MailServer server(QStringLiteral("plain"));
    QVERIFY(server.isRunning());
    TForm_Diagnostics &w = *m_window;
    w.setMailAccount(server.account());
    w.show();
    type(QStringLiteral("Nejde otevřít dveře 2."), QStringLiteral("jan@example.cz"));
    m_answer.answerNext();
    w.ButtonSend->click();
    // Busy until the outcome: the button is off, the status says so, and
    // another send is refused.
    QVERIFY(w.isSending());
    QVERIFY(!w.ButtonSend->isEnabled());
    QVERIFY(w.Label3->isVisible());
    QCOMPARE(w.Label3->text(), QStringLiteral("Odesílání…"));
    w.ButtonSendClick();

    QVERIFY(TestMail::waitFor([&] { return m_answer.asked; }));
    QCOMPARE(m_answer.title, TMessages::item(TMessages::Confirmation));
    QCOMPARE(m_answer.text, TMessages::item(TMessages::DiagnosticsSent));
    QCOMPARE(m_answer.icon, QMessageBox::Information);
    QVERIFY(m_answer.textBold);
    QVERIFY2(m_answer.windowOpenMeanwhile, "the window closed before the confirmation");
    QVERIFY(TestMail::waitFor([&] { return !w.isVisible(); }));
    QVERIFY(w.ButtonSend->isEnabled());
    QVERIFY(!w.Label3->isVisible());

    const QList<TestMail::Mail> mails = server.mails();
    QCOMPARE(mails.size(), 1);
    QVERIFY(mails.first().bodyLines().contains(QStringLiteral("Nejde otevřít dveře 2.")));
    QVERIFY(mails.first().bodyLines().contains(QStringLiteral("jan@example.cz")));
    QCOMPARE(mails.first().attachment(QStringLiteral("Tivok.log")), TestMail::readAll(m_logPath));
}

void TestDiagnosticsForm::failureKeepsWindowAndTimersRun_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closedPort");
    QTest::newRow("login refused") << "plain"
                                   << "wrong" << false;
    QTest::newRow("closed port") << "plain" << MailServer::Password << true;
    // Holds the session until the test ends the server.
    QTest::newRow("server never answers") << "silent" << MailServer::Password << false;
}

void TestDiagnosticsForm::failureKeepsWindowAndTimersRun()
{
    QFETCH(QString, mode);
    QFETCH(QString, password);
    QFETCH(bool, closedPort);

    MailServer server(mode);
    QVERIFY(server.isRunning());
    TForm_Diagnostics &w = *m_window;
    SupportMail::Account account = server.account(password);
    if (closedPort)
        account.port = TestSupport::freeTcpPort();
    w.setMailAccount(account);
    w.show();
    type(QStringLiteral("Popis\nna dva řádky"), QStringLiteral("jan@example.cz"));

    // A timer of the user-interface thread, as the main window's are.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    m_answer.answerNext();
    w.ButtonSend->click();
    if (mode == QLatin1String("silent")) {
        // The send is held by the server: the timer goes on meanwhile.
        QVERIFY(TestMail::waitFor([&] { return ticks >= 20; }));
        QVERIFY(w.isSending());
        QVERIFY(!m_answer.asked);
        server.stop();
    }
    QVERIFY(TestMail::waitFor([&] { return m_answer.asked; }));
    QCOMPARE(m_answer.title, TMessages::item(TMessages::InternetError));
    QCOMPARE(m_answer.text, TMessages::item(TMessages::CannotSend));
    QCOMPARE(m_answer.icon, QMessageBox::Critical);
    // The window stays open with what was typed, ready for another try.
    QTest::qWait(50);
    QVERIFY(w.isVisible());
    QVERIFY(!w.isSending());
    QVERIFY(w.ButtonSend->isEnabled());
    QCOMPARE(w.MemoHelp->toPlainText(), QStringLiteral("Popis\nna dva řádky"));
    QCOMPARE(w.EditEmail->text(), QStringLiteral("jan@example.cz"));

    // The next try, to a server that takes it, goes out.
    MailServer good(QStringLiteral("plain"));
    QVERIFY(good.isRunning());
    w.setMailAccount(good.account());
    m_answer.answerNext();
    w.ButtonSend->click();
    QVERIFY(TestMail::waitFor([&] { return m_answer.asked; }));
    QCOMPARE(m_answer.text, TMessages::item(TMessages::DiagnosticsSent));
    QCOMPARE(good.mails().size(), 1);
    QVERIFY(good.mails().first().bodyLines().contains(QStringLiteral("na dva řádky")));
}

void TestDiagnosticsForm::programEndStopsASendUnderWay()
{
    MailServer server(QStringLiteral("silent"));
    QVERIFY(server.isRunning());
    SupportMail::Account account = server.account();
    account.timeoutSeconds = 3600;
    m_window->setMailAccount(account);
    m_window->show();
    m_window->ButtonSend->click();
    QVERIFY(m_window->isSending());
    // The program ends while the server holds the session: the window goes
    // at once, taking its worker with it, and no dialog comes.
    m_window.reset();
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestDiagnosticsForm)
#include "tst_diagnosticsform.moc"
