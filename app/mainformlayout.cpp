// The main window's parts: menu, top bar with the camera buttons, the
// picture with the status line laid over it, the bottom row of buttons, the
// door tabs and the timers.
#include "mainform.h"

#include "ringdesk.h"

#include "widgets/cameraview.h"
#include "widgets/elidedlabel.h"
#include "widgets/tagbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Opens the door picker; Ctrl+F is "find" in most programs.
QKeySequence findDoorKey()
{
    // Both the shortcut in buildShortcuts and the button's tooltip in retranslate take the key
    // from here, so the two always name the same key.
    return QKeySequence(Qt::CTRL | Qt::Key_F);
}
} // namespace

// Every part must exist before the last steps run, because retranslate and buildShortcuts
// dereference the menu actions, BtnFindDoor and Label1 without checking them.
void TForm_Main::buildWindow()
{
    // Each fixed pixel size below is multiplied by this factor; with a factor of 2, for example,
    // the camera buttons become 112 by 76.
    const int scale = Global::widthScale();

    // The captions come from retranslate(), in the current language.
    Soubor1 = menuBar()->addMenu(QString());
    Settings = Soubor1->addAction(QString(), this, &TForm_Main::ShowSettings);
    // History alone gets its caption and its designer name at once, since retranslate never sets
    // its text and the names table below leaves it out.
    History = Soubor1->addAction(tr("Historie"), this, &TForm_Main::ShowHistory);
    History->setObjectName(QStringLiteral("History"));
    Soubor1->addSeparator();
    MExit = Soubor1->addAction(QString(), this, &TForm_Main::CloseApplication);
    Help = menuBar()->addMenu(QString());
    Manul1 = Help->addAction(QString(), this, &TForm_Main::Manul1Click);
    Diagnostics = Help->addAction(QString(), this, &TForm_Main::ShowDiagnostics);
    // addSeparator returns the separator's own QAction, which is kept so that it can carry a
    // designer name too.
    N1 = Help->addSeparator();
    About = Help->addAction(QString(), this, &TForm_Main::ShowAbout);
    // Every part carries its designer name, by which the tests find it.
    const std::pair<QObject *, const char *> names[]
        = {{Soubor1, "Soubor1"}, {Settings, "Settings"},       {MExit, "MExit"}, {Help, "Help"},
           {Manul1, "Manul1"},   {Diagnostics, "Diagnostics"}, {N1, "N1"},       {About, "About"}};
    // The names are plain ASCII literals, so QLatin1String turns them into QString without any
    // conversion table.
    for (const auto &[part, name] : names)
        part->setObjectName(QLatin1String(name));

    // The column has zero margins and spacing so the bars, the picture and the tabs sit edge to
    // edge.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top bar: the door's name, the auxiliary camera buttons on the right.
    Panel3 = new QFrame(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    topBarLayout = new QHBoxLayout(Panel3);
    topBarLayout->setObjectName(QStringLiteral("topBarLayout"));
    topBarLayout->setContentsMargins(0, 0, 0, 0);
    topBarLayout->setSpacing(0);
    Panel5 = new ElidedLabel(Panel3);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    QFont nameFont = Panel5->font();
    nameFont.setBold(true);
    Panel5->setFont(nameFont);
    // A stretch of 1 gives the name label all the width that the fixed-size camera buttons leave
    // over.
    topBarLayout->addWidget(Panel5, 1);
    for (int n = 0; n < RelayCount; ++n) {
        BtnCam[n] = new TagButton(Panel3);
        BtnCam[n]->setObjectName(QStringLiteral("BtnCam%1").arg(n + 1));
        BtnCam[n]->setFixedSize(56 * scale, 38 * scale);
        // Reached with the Tab key like every other control.
        BtnCam[n]->setFocusPolicy(Qt::TabFocus);
        topBarLayout->addWidget(BtnCam[n]);
        // n is captured by value, so each button calls its own number: BtnCam at index 0 calls
        // BtnCamClick(1), and so on.
        connect(BtnCam[n], &QPushButton::clicked, this, [this, n] { BtnCamClick(n + 1); });
    }
    column->addWidget(Panel3);

    // Middle: the camera picture with the status line laid over it.
    Panel4 = new QFrame(central);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *middle = new QGridLayout(Panel4);
    middle->setContentsMargins(0, 0, 0, 0);
    CameraImage = new CameraView(Panel4);
    CameraImage->setObjectName(QStringLiteral("CameraImage"));
    middle->addWidget(CameraImage, 0, 0);
    ProgressBar1 = new QProgressBar(Panel4);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(400 * scale, 32 * scale);
    // This shares cell (0,0) with CameraImage; as the later sibling it is drawn on top of the
    // picture, centred, at its fixed 400 by 32 times scale.
    middle->addWidget(ProgressBar1, 0, 0, Qt::AlignCenter);
    // The label fills the progress bar, so the text sits on the bar.
    Label1 = new ElidedLabel(ProgressBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // The translucent background lets the bar's fill show through around the text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    auto *labelLayout = new QHBoxLayout(ProgressBar1);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->addWidget(Label1);
    // A stretch of 1 makes the middle take every pixel of height that the top bar, bottom row and
    // tabs do not need.
    column->addWidget(Panel4, 1);

    // Bottom row: call, four doors, minimise.
    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    bottomRowLayout = new QHBoxLayout(Panel1);
    bottomRowLayout->setObjectName(QStringLiteral("bottomRowLayout"));
    bottomRowLayout->setContentsMargins(0, 0, 0, 0);
    bottomRowLayout->setSpacing(0);
    // A minimum width of 1 lets the layout shrink the buttons almost to nothing in a narrow
    // window, while the maximum caps their width; resize only sets the width they start with.
    auto bottomButton = [&](const QString &name, int width) {
        auto *button = new TagButton(Panel1);
        button->setObjectName(name);
        button->setFixedHeight(72 * scale);
        button->setMinimumWidth(1);
        button->setMaximumWidth(width * scale);
        button->resize(width * scale, 72 * scale);
        bottomRowLayout->addWidget(button);
        return button;
    };
    BtnCall = bottomButton(QStringLiteral("BtnCall"), 106);
    connect(BtnCall, &QPushButton::clicked, this, &TForm_Main::OpenCall);
    for (int n = 0; n < RelayCount; ++n) {
        // The first door button is 108 wide, the other doors 106, before scaling.
        BtnDoor[n] = bottomButton(QStringLiteral("BtnDoor%1").arg(n + 1), n == 0 ? 108 : 106);
        connect(BtnDoor[n], &QPushButton::clicked, this, [this, n] { OpenDoor(n + 1); });
    }
    BtnMinimize = bottomButton(QStringLiteral("BtnMinimize"), 106);
    // With its cap lifted and a stretch of 1, the minimise button takes up any extra width, so the
    // row always fills the window while the other buttons stay at most at their set widths.
    BtnMinimize->setMaximumWidth(QWIDGETSIZE_MAX);
    bottomRowLayout->setStretchFactor(BtnMinimize, 1);
    connect(BtnMinimize, &QPushButton::clicked, this, &TForm_Main::MinimizeTivok);
    column->addWidget(Panel1);

    TabDoors = new QTabBar(central);
    TabDoors->setObjectName(QStringLiteral("TabDoors"));
    // With these settings the tabs sit below the row and point down, keep their natural widths
    // instead of filling the bar, and scroll when there are more doors than fit.
    TabDoors->setShape(QTabBar::RoundedSouth);
    TabDoors->setExpanding(false);
    TabDoors->setUsesScrollButtons(true);
    connect(TabDoors, &QTabBar::currentChanged, this, &TForm_Main::tabDoorsCurrentChanged);
    // Beside the tabs, the way to any of many doors.
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    tabRow->addWidget(TabDoors, 1);
    BtnFindDoor = new QToolButton(central);
    BtnFindDoor->setObjectName(QStringLiteral("BtnFindDoor"));
    BtnFindDoor->setFocusPolicy(Qt::TabFocus);
    connect(BtnFindDoor, &QToolButton::clicked, this, [this] { ShowDoorPicker(); });
    // The button is aligned to the bottom so that it lines up with the downward-facing tabs.
    tabRow->addWidget(BtnFindDoor, 0, Qt::AlignBottom);
    column->addLayout(tabRow);

    setCentralWidget(central);
    // The grid must exist before retranslate, which calls retranslateCameraGrid.
    buildCameraGrid();
    setDesignTimeGlyphs();
    retranslate();
    // The starting size is 658 by 676 times scale.
    resize(658 * scale, 676 * scale);

    buildShortcuts();

    // The icon is the window's icon as it stands at this point; the tray icon is created here but
    // not shown.
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("Tivok"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Only a single click restores the window; other activations such as the context
                // menu or a double click are ignored here.
                if (why == QSystemTrayIcon::Trigger)
                    RestoreFromTray();
            });
}

// The keys of the README's keyboard table; they act wherever the focus is
// in the window, as the buttons they stand for would.
void TForm_Main::buildShortcuts()
{
    // slot may be a member function or a lambda; each key gets its own QShortcut parented to the
    // window, and by Qt's default WindowShortcut context it fires wherever the focus is inside
    // this window.
    const auto bind = [this](const QList<QKeySequence> &keys, auto slot) {
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, slot);
        }
    };
    // Both Return and the keypad's Enter start the call.
    bind({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
         &TForm_Main::OpenCall);
    for (int n = 1; n <= RelayCount; ++n)
        bind({QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n))}, [this, n] { OpenDoor(n); });
    // This key is set on the action rather than through a QShortcut, so the menu shows it next to
    // the entry.
    History->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    bind({findDoorKey()}, [this] { ShowDoorPicker(); });
}

void TForm_Main::retranslate()
{
    Soubor1->setTitle(tr("Soubor"));
    Settings->setText(tr("Nastavení"));
    MExit->setText(tr("Konec"));
    Help->setTitle(tr("Nápověda"));
    Manul1->setText(tr("Dokumentace"));
    Diagnostics->setText(tr("Diagnostika"));
    About->setText(tr("O programu"));
    BtnFindDoor->setText(tr("Najít…"));
    BtnFindDoor->setToolTip(
        tr("Najít dveře (%1)").arg(findDoorKey().toString(QKeySequence::NativeText)));
    retranslateCameraGrid();
    // m_ringDesk can still be null at this point; once it exists, it receives the Settings and
    // Exit captions for its own menu.
    if (m_ringDesk)
        m_ringDesk->setMenuCaptions(Settings->text(), MExit->text());
    // Until the program says more, the status line shows the starting text.
    if (!Global::ProgramReady && Label1->text().isEmpty())
        Label1->setText(tr("Program startuje ..."));
}

// The timer is parented to the window, so it is deleted with it; it is configured but not started.
QTimer *TForm_Main::newTimer(const QString &name, int interval, bool singleShot)
{
    auto *timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

// The handler must be a member function taking no arguments; with only a timeout connection, the
// timer fires once each time it is started.
QTimer *TForm_Main::oneShotTimer(const QString &name, int interval, void (TForm_Main::*handler)())
{
    QTimer *timer = newTimer(name, interval, true);
    connect(timer, &QTimer::timeout, this, handler);
    return timer;
}

// Only intervals and connections are set here, and none of the timers is started.
void TForm_Main::buildTimers()
{
    FirstRunTimer
        = oneShotTimer(QStringLiteral("FirstRunTimer"), 2000, &TForm_Main::FirstRunTimerTimer);
    InitLinphoneTimer
        = oneShotTimer(QStringLiteral("InitLinphoneTimer"), 2000, &TForm_Main::InitLinphone);
    RegisterLinphoneTimer = oneShotTimer(QStringLiteral("RegisterLinphoneTimer"), 2000,
                                         &TForm_Main::RegisterLinphoneTimerTimer);
    ProgramReadyTimer = oneShotTimer(QStringLiteral("ProgramReadyTimer"), 2000,
                                     &TForm_Main::ProgramReadyTimerTimer);
    MinimizeTimer
        = oneShotTimer(QStringLiteral("MinimizeTimer"), 500, &TForm_Main::MinimizeTimerTimer);
    // The camera buttons' lock-out: its tick only stops it.
    TCam = newTimer(QStringLiteral("TCam"), 2000, true);
    // The ring flasher is the one timer that runs on.
    RingTimer = newTimer(QStringLiteral("RingTimer"), 500, false);
    connect(RingTimer, &QTimer::timeout, this, &TForm_Main::RingTimerTimer);
    for (int n = 0; n < RelayCount; ++n) {
        // Each door has its own 4-second single-shot timer, so the doors time out independently;
        // TDoor1's tick calls TDoorTimer(1).
        TDoorTimers[n] = newTimer(QStringLiteral("TDoor%1").arg(n + 1), 4000, true);
        connect(TDoorTimers[n], &QTimer::timeout, this, [this, n] { TDoorTimer(n + 1); });
    }
}
