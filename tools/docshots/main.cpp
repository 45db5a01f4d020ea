// Pictures of the program's real windows for the user documents, taken at
// build time on Qt's offscreen platform in English:
//
//   tivok_docshots OUTPUT_FOLDER
//
// Each picture is one window with realistic settings, cut to the part a
// document talks about, with numbered callouts on the controls the text
// refers to. The callouts find their controls by object name, so they follow
// the layout when it changes. The program draws at 192 dpi here (its large
// picture set), and the pictures are named "@2x" so that the typesetter
// prints them at their 96 dpi size, sharp.
//
// The program's windows read their settings from the INI file in the
// configuration folder of $HOME: the build runs this with a HOME of its own.
#include "app/mainform.h"
#include "config/configfile.h"
#include "diagnostics/diagnosticsform.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "l10n/language.h"
#include "model/global.h"
#include "platform/folders.h"
#include "settings/settingsform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
}

// The windows as the program entry creates them.
struct Program
{
    std::unique_ptr<TForm_Main> main = std::make_unique<TForm_Main>();
    std::unique_ptr<TForm_Diagnostics> diagnostics = std::make_unique<TForm_Diagnostics>();
    std::unique_ptr<TForm_About> about = std::make_unique<TForm_About>();
    std::unique_ptr<TForm_Settings> settings = std::make_unique<TForm_Settings>();
    std::unique_ptr<TDocumentation> documentation = std::make_unique<TDocumentation>();

    Program()
    {
        main->setWindows({diagnostics.get(), about.get(), settings.get(), documentation.get()});
        main->menuBar()->setObjectName(QStringLiteral("MenuBar"));
    }
    // The main window as it starts, but without its engine and camera: the
    // pictures show the windows, and a build step opens no connection.
    void show()
    {
        main->show();
        stop("InitLinphoneTimer");
        stop("FirstRunTimer");
        settle();
    }
    void stop(const char *timer)
    {
        if (auto *t = main->findChild<QTimer *>(QLatin1String(timer)))
            t->stop();
    }
    ~Program()
    {
        Global::RestartRequested = false;
        documentation.reset();
        settings.reset();
        about.reset();
        diagnostics.reset();
        main.reset();
    }
};

// Settings as a shell's globals start them.
void resetGlobals()
{
    Global::Config = TConfig {};
    Global::CallState = 0;
    Global::FirstRegistration = true;
    Global::ProgramReady = false;
    Global::FirstShow = true;
    Global::UnknownCaller.clear();
    Global::RestartRequested = false;
}

bool writeIni(const QByteArray &text)
{
    QDir().mkpath(Folders::configFolder());
    QFile file(Folders::join(Folders::configFolder(), ConfigFile::FileName));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// One numbered mark on a control. A control that shows text at its left
// (an edit, a combo box) gets the mark inside its right end; a caption-like
// control (a radio button, a label) gets it right after its text.
struct Callout
{
    const char *object;
    int number;
};

class Picture
{
public:
    Picture(QWidget *window, const QString &name)
        : m_window(window)
        , m_name(name)
    {
        m_image = window->grab().toImage();
        m_crop = m_image.rect();
    }

    // Cut to a control (and its surroundings, by margin).
    Picture &cropTo(const char *object, int margin = 4)
    {
        if (QWidget *w = find(object))
            m_crop = rectOf(w).adjusted(-margin, -margin, margin, margin) & m_image.rect();
        return *this;
    }
    // Cut off a control at the bottom (a status line) and what is under it.
    Picture &cropAbove(const char *object)
    {
        if (QWidget *w = find(object))
            m_crop.setBottom(rectOf(w).top() - 1);
        return *this;
    }

    Picture &mark(std::initializer_list<Callout> callouts)
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = 10.5 * Global::ScreenScale;
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(qRound(radius * 1.3));
        painter.setFont(font);
        for (const Callout &c : callouts) {
            QWidget *w = find(c.object);
            if (!w)
                continue;
            const QRect r = anchorOf(w);
            QPointF centre;
            if (qobject_cast<QPushButton *>(w))
                centre = QPointF(r.right(), r.top());
            else if (isCaption(w))
                centre = QPointF(r.right() + radius + 4, r.center().y());
            else
                centre = QPointF(r.right() - radius - 3 * Global::ScreenScale, r.center().y());
            // A mark at the window's edge stays whole.
            centre.setX(qMin(centre.x(), m_image.width() - radius - 1));
            centre.setY(qMax(centre.y(), radius + 1));
            const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
            painter.setPen(QPen(Qt::white, 1.5 * Global::ScreenScale));
            painter.setBrush(QColor(0xc6, 0x28, 0x28));
            painter.drawEllipse(circle);
            painter.setPen(Qt::white);
            painter.drawText(circle, Qt::AlignCenter, QString::number(c.number));
            m_marks = m_marks.united(circle.toAlignedRect().adjusted(-2, -2, 2, 2));
        }
        return *this;
    }

    bool save(const QDir &folder) const
    {
        const QString path = folder.filePath(m_name + QStringLiteral("@2x.png"));
        const QRect crop = m_marks.isNull() ? m_crop : m_crop.united(m_marks) & m_image.rect();
        if (m_image.copy(crop).save(path))
            return true;
        std::fprintf(stderr, "tivok_docshots: cannot write %s\n", qPrintable(path));
        return false;
    }

private:
    QWidget *find(const char *object) const
    {
        auto *w = m_window->findChild<QWidget *>(QLatin1String(object));
        if (!w)
            std::fprintf(stderr, "tivok_docshots: %s has no control %s\n", qPrintable(m_name),
                         object);
        return w;
    }
    // Controls whose text stands at their left with nothing to their right:
    // the mark follows the text.
    static bool isCaption(QWidget *w)
    {
        const auto *label = qobject_cast<QLabel *>(w);
        return qobject_cast<QTabBar *>(w) || qobject_cast<QMenuBar *>(w)
            || (label && label->alignment().testFlag(Qt::AlignLeft))
            || (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w));
    }
    QRect rectOf(QWidget *w) const { return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size()); }
    // Where a control's mark goes: beside what the control shows.
    QRect anchorOf(QWidget *w) const
    {
        QRect r = rectOf(w);
        if (auto *tabs = qobject_cast<QTabBar *>(w); tabs && tabs->count() > 0)
            return QRect(r.topLeft() + tabs->tabRect(tabs->count() - 1).topLeft(),
                         tabs->tabRect(tabs->count() - 1).size())
                .united(QRect(r.topLeft() + tabs->tabRect(0).topLeft(), QSize(1, 1)));
        if (auto *menu = qobject_cast<QMenuBar *>(w); menu && !menu->actions().isEmpty())
            return QRect(r.topLeft() + menu->actionGeometry(menu->actions().constLast()).topLeft(),
                         menu->actionGeometry(menu->actions().constLast()).size());
        if (isCaption(w))
            r.setWidth(qMin(r.width(), w->sizeHint().width()));
        return r;
    }

    QWidget *m_window;
    QString m_name;
    QImage m_image;
    QRect m_crop;
    QRect m_marks;
};

// ---------------------------------------------------------------- settings

// One intercom called peer-to-peer: the first start of the quick start.
const QByteArray PeerToPeer = R"([Application]
FirstRun=1
CurrentLanguageISO=en
[Register]
SIPserverIP=
SIPserverPort=5060
Doors=1
[Door 1]
DoorName=Front door
DoorPhoneIP=192.168.1.250
DoorPhonePort=80
DoorPhoneCallNumber=250
ReleTone1=1234
)";

// Three entrances on an IP PBX, one with an auxiliary camera.
const QByteArray ThroughPbx = R"([Application]
FirstRun=0
CurrentLanguageISO=en
[Register]
SIPserverIP=192.168.1.10
SIPserverPort=5060
SIPserverKey=MjAwOmRvb3JzMjAw
NATcase=0
Doors=3
[Door 1]
DoorName=Front door
DoorPhoneIP=192.168.1.250
DoorPhonePort=80
DoorPhoneCallNumber=250
ReleTone1=1234
ReleTone2=5678
CameraRele1=http://192.168.1.60/video.mjpg
CameraUser1=viewer
[Door 2]
DoorName=Garage
DoorPhoneIP=192.168.1.251
DoorPhonePort=80
DoorPhoneCallNumber=251
ReleTone1=4321
[Door 3]
DoorName=Back gate
DoorPhoneIP=192.168.1.252
DoorPhonePort=80
DoorPhoneCallNumber=252
ReleTone1=1111
)";

// Over the internet through a SIP provider, the router forwarding ports.
const QByteArray OverInternet = R"([Application]
FirstRun=0
CurrentLanguageISO=en
[Register]
SIPserverIP=sip.example.net
SIPserverPort=5060
SIPserverKey=MjAwOmRvb3JzMjAw
NATcase=1
Public_IP=203.0.113.10
STUN_IP=stun.example.net
Doors=1
[Door 1]
DoorName=Front door
DoorPhoneIP=
DoorPhonePort=80
DoorPhoneCallNumber=250
ReleTone1=1234
)";

bool shootFirstSetup(const QDir &out)
{
    Program program;
    program.show();
    // As the first start's timer does it: the settings titled "First-time setup".
    program.main->FirstRunTimerTimer();
    settle();
    bool ok = Picture(program.settings.get(), QStringLiteral("first_setup"))
                  .cropAbove("StatusBar1")
                  .mark({{"Edit11", 1},
                         {"RadioItem0", 2},
                         {"Edit21", 3},
                         {"Edit1", 4},
                         {"Edit15", 5},
                         {"Edit3", 6},
                         {"Button1", 7}})
                  .save(out);
    return ok;
}

bool shootPbx(const QDir &out)
{
    Program program;
    program.show();
    // Registered: the buttons of a ready program.
    program.main->EngineRegistered();
    program.stop("ProgramReadyTimer");
    program.main->LayoutDoorButtons(0);
    settle();
    bool ok = Picture(program.main.get(), QStringLiteral("main_window"))
                  .mark({{"Label1", 1},
                         {"BtnCam1", 2},
                         {"BtnCall", 3},
                         {"BtnDoor1", 4},
                         {"BtnMinimize", 5},
                         {"TabDoors", 6},
                         {"MenuBar", 7}})
                  .save(out);

    program.main->ShowSettings();
    settle();
    QWidget *settings = program.settings.get();
    ok = Picture(settings, QStringLiteral("settings_sip"))
             .cropTo("GroupBox1")
             .mark({{"Edit7", 1},
                    {"Edit5", 2},
                    {"Edit34", 3},
                    {"Edit11", 4},
                    {"Edit17", 5},
                    {"Edit32", 6},
                    {"Edit18", 7},
                    {"Edit8", 8},
                    {"DtmfMethod", 9}})
             .save(out)
        && ok;
    ok = Picture(settings, QStringLiteral("settings_doors"))
             .cropTo("GroupBox2")
             .mark({{"Edit21", 1},
                    {"Edit1", 2},
                    {"Edit15", 3},
                    {"VideoLink", 4},
                    {"Edit2", 5},
                    {"Edit31", 6},
                    {"Edit16", 7},
                    {"Edit3", 8},
                    {"Edit4", 9},
                    {"Edit28", 10},
                    {"Edit25", 11},
                    {"TabSet1", 12},
                    {"Button4", 13},
                    {"Button5", 14}})
             .save(out)
        && ok;
    ok = Picture(settings, QStringLiteral("settings_preferences"))
             .cropTo("GroupBox3")
             .mark(
                 {{"AfterLaunch", 1}, {"MinimizeOnStart", 2}, {"ComboBox1", 3}, {"ComboBoxEx1", 4}})
             .save(out)
        && ok;

    emit program.settings->translationEditorRequested();
    settle();
    if (auto *editor = settings->findChild<QWidget *>(QStringLiteral("Form_Translation"))) {
        if (auto *box = editor->findChild<QComboBox *>(QStringLiteral("LanguageBox"))) {
            const int german = box->findData(QStringLiteral("de"));
            if (german >= 0)
                box->setCurrentIndex(german);
        }
        settle();
        ok = Picture(editor, QStringLiteral("translation_editor"))
                 .mark({{"LanguageBox", 1},
                        {"NewButton", 2},
                        {"SearchEdit", 3},
                        {"SaveButton", 4},
                        {"CloseButton", 5}})
                 .save(out)
            && ok;
        editor->hide();
    } else {
        std::fputs("tivok_docshots: no translation editor\n", stderr);
        ok = false;
    }
    program.settings->hide();

    program.main->ShowDiagnostics();
    settle();
    ok = Picture(program.diagnostics.get(), QStringLiteral("diagnostics"))
             .mark({{"MemoLog", 1}, {"MemoHelp", 2}, {"EditEmail", 3}, {"ButtonSend", 4}})
             .save(out)
        && ok;
    return ok;
}

bool shootInternet(const QDir &out)
{
    Program program;
    program.show();
    program.main->ShowSettings();
    settle();
    return Picture(program.settings.get(), QStringLiteral("settings_nat"))
        .cropTo("RadioGroup1")
        .mark({{"RadioItem0", 1}, {"Edit13", 2}, {"Edit14", 3}})
        .save(out);
}

// The offscreen platform says for every window that it cannot raise it; a
// build log has no use for that.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // The program's own 192 dpi layout, not Qt's scaling of a 96 dpi one.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "192");
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivok"));
    if (argc != 2) {
        std::fputs("usage: tivok_docshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    Global::ScreenScale = qMax(1, int(QGuiApplication::primaryScreen()->logicalDotsPerInch()) / 96);

    struct Scene
    {
        const QByteArray *ini;
        bool (*shoot)(const QDir &);
    };
    const Scene scenes[]
        = {{&PeerToPeer, shootFirstSetup}, {&ThroughPbx, shootPbx}, {&OverInternet, shootInternet}};
    bool ok = true;
    for (const Scene &scene : scenes) {
        resetGlobals();
        if (!writeIni(*scene.ini)) {
            std::fputs("tivok_docshots: cannot write the settings\n", stderr);
            return 1;
        }
        ok = scene.shoot(out) && ok;
        if (Language::CurrentLanguage() != QLatin1String("en")) {
            std::fputs("tivok_docshots: the English language file was not found\n", stderr);
            return 1;
        }
    }
    return ok ? 0 : 1;
}
