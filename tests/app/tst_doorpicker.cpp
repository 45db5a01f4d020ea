// Finding a door among many: the search rules, and the picker on the real
// main window with up to a hundred doors, opened by typing, by its key and
// by its button, choosing a door exactly as a click on its tab does.
#include "app/doorpicker.h"
#include "app/doorsearch.h"
#include "app/mainform.h"
#include "diagnostics/eventlog.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

namespace {

// Timeout in ms for the QTRY waits below, one on a focus change and two on the posted language
// change.
constexpr int Long = 20000; // ms

// Door 87 has a name of its own; the others share their street names, so
// a part of a name finds several doors.
QString doorName(int d)
{
    // Ten street names are used in turn, so among a hundred doors each street names ten of them
    // and "zizk" finds doors 10, 20 … 100.
    static const QStringList streets
        = {QStringLiteral("Hlavní"),   QStringLiteral("Nádražní"), QStringLiteral("Školní"),
           QStringLiteral("Zahradní"), QStringLiteral("Lipová"),   QStringLiteral("Březová"),
           QStringLiteral("Polní"),    QStringLiteral("Husova"),   QStringLiteral("Komenského"),
           QStringLiteral("Žižkova")};
    // Index 86 is door 87, whose name shares no street with the others; the searches for "šafa",
    // "SAFA" and "zad saf" expect it as the only hit.
    if (d == 86)
        return QStringLiteral("Zadní vchod Šafaříkova");
    // The street is picked by d modulo ten and the house number is d + 1: d = 0 gives "Hlavní 1"
    // and d = 29 gives "Žižkova 30", so "hlavni" matches doors 1, 11, 21 … 91.
    return QStringLiteral("%1 %2").arg(streets[d % streets.size()]).arg(d + 1);
}

// The doors of the configuration: each intercom on an address of its own
// on loopback, its camera at a closed port.
void configureDoors(int doors)
{
    // Writes into the global configuration, which the window and DoorSearch::listing read; each
    // caller resets the globals first.
    TConfig &c = Global::Config;
    c.FirstRun = false;
    c.Doors = doors;
    for (int d = 0; d < doors; ++d) {
        // Each door is set back to a default TDoor before its fields are filled, so nothing from
        // an earlier configuration remains.
        c.Door[d] = TDoor {};
        c.Door[d].DoorName = doorName(d);
        c.Door[d].DoorPhoneIP = QStringLiteral("127.0.0.%1").arg(d + 1);
        c.Door[d].DoorPhonePort = 9;
        c.Door[d].DoorPhoneCallNumber = QString::number(1001 + d);
    }
}

// The main window, ready, with its doors' tabs; no engine is started.
struct Window
{
    // Owned here and destroyed in the destructor only after its video is stopped.
    std::unique_ptr<TForm_Main> form;
    // Every event log line since construction or the last clear; the tests clear it just before a
    // choice so that only the choice's lines are compared.
    QStringList log;

    explicit Window(int doors)
    {
        TestSupport::resetGlobals();
        TestSupport::removeFiles();
        form = std::make_unique<TForm_Main>();
        QObject::connect(form->eventLog(), &EventLog::lineLogged, form.get(),
                         [this](const QString &line) { log << line; });
        configureDoors(doors);
        QTabBar *tabs = ui(*form).TabDoors;
        {
            // The tab bar's signals are blocked while its tabs are rebuilt, so removing and adding
            // tabs emits no currentChanged for the form to act on.
            const QSignalBlocker blocker(tabs);
            while (tabs->count() > 0)
                tabs->removeTab(0);
            for (int d = 0; d < doors; ++d)
                tabs->addTab(Global::Config.Door[d].DoorName);
            tabs->setCurrentIndex(0);
        }
        // The order matters: the window is shown and made active before ProgramReady is set, and
        // the door buttons are laid out last.
        Global::FirstShow = false;
        form->resize(658, 676);
        form->show();
        form->activateWindow();
        // Only a warning: the test goes on, and keys sent later go to the form itself while no
        // widget has the focus.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the main window did not become active");
        Global::ProgramReady = true;
        form->LayoutDoorButtons(0);
    }
    // Stops the video before the form goes, then sets ProgramReady and CallState back, so the next
    // Window finds no state of this one in the globals.
    ~Window()
    {
        form->StopVideo();
        form.reset();
        Global::ProgramReady = false;
        Global::CallState = 0;
    }

    TForm_Main *operator->() const { return form.get(); }
    // Null until the form has made a picker; pickerShown checks for that before isVisible, while
    // list and filter assume a picker exists.
    DoorPicker *picker() const { return form->findChild<DoorPicker *>(); }
    bool pickerShown() const { return picker() && picker()->isVisible(); }
    QTreeWidget *list() const { return picker()->findChild<QTreeWidget *>("DoorList"); }
    QLineEdit *filter() const { return picker()->findChild<QLineEdit *>("DoorFilter"); }
    // The streams started; what a stream reports later comes after the choice.
    QStringList videoLines() const { return log.filter(QStringLiteral("Starting Video stream")); }

    // Types the text as a keyboard does: each key goes to the widget with
    // the focus, or to the window while none has it.
    void type(const QString &text) const
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget();
            // An ASCII letter or digit is sent with its Qt key code, which equals its upper-case
            // character code (Key_A is 'A'); anything else, such as "š" or a space, goes as
            // Key_unknown carrying only its text.
            const bool plain = c.unicode() < 128 && c.isLetterOrNumber();
            QTest::sendKeyEvent(QTest::Click, target ? target : form.get(),
                                plain ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        }
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form.get(), key, modifiers);
    }
    QString cameraOf(int door) const
    {
        return QStringLiteral("http://127.0.0.%1:9/").arg(door + 1);
    }
};

// Turns the zero-based door indices of a result into door numbers, so the data rows read as
// numbers from 1.
QList<int> doorsOf(const QList<DoorListing> &found)
{
    QList<int> doors;
    for (const DoorListing &door : found)
        doors << door.door + 1;
    return doors;
}

// Takes the first argument of each recorded emission; tabBarClicked and currentChanged both carry
// the tab index there.
QList<int> argumentsOf(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(0).toInt();
    return values;
}

// What a choice of a door leaves behind, to compare a click with the
// picker.
struct Outcome
{
    QList<int> clicked; // the tab bar's click reports
    QList<int> changed; // its current tab changes
    // The current tab, the form's selected door, Panel5's text and the stream start lines, all
    // read once the choice is done.
    int tab = -1;
    int selectedDoor = -1;
    QString doorName;
    QStringList video;

    // Defaulted equality compares every field, so a click and the picker must agree on signals,
    // tab, door, caption and streams alike.
    bool operator==(const Outcome &) const = default;
};

// Used by QCOMPARE to print two differing Outcomes; the text is a qstrdup copy, which QTest
// deletes.
char *toString(const Outcome &o)
{
    QStringList clicked, changed;
    for (int i : o.clicked)
        clicked << QString::number(i);
    for (int i : o.changed)
        changed << QString::number(i);
    return qstrdup(qPrintable(QStringLiteral("clicked [%1] changed [%2] tab %3 door %4 \"%5\" %6")
                                  .arg(clicked.join(','), changed.join(','))
                                  .arg(o.tab)
                                  .arg(o.selectedDoor)
                                  .arg(o.doorName, o.video.join(" | "))));
}

// The state the window is put in before the choice, one per row of choiceIsAClickOnTheTab_data.
enum class Before { Idle, InCall, UnknownCaller, DoorOpening };

// A translator that marks every text, to see the captions follow a change
// of language.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // Ignores the context and plural count and wraps any source text in « and », so a marked
        // caption shows that retranslation reached it.
        return QStringLiteral("«") + QString::fromUtf8(source) + QStringLiteral("»");
    }
    // Reports itself as holding translations although no file was loaded into it.
    bool isEmpty() const override { return false; }
};

} // namespace

// Lets Before be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Before)

class TestDoorPicker : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void searchAmongAHundred_data();
    void searchAmongAHundred();
    void choiceIsAClickOnTheTab_data();
    void choiceIsAClickOnTheTab();
    void typingOpensThePicker_data();
    void typingOpensThePicker();
    void keysAndMouseInTheList();
    void keyAndButtonOpenIt();
    void aRingClosesIt();
    void captionsFollowTheLanguage();
};

void TestDoorPicker::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("doors");
    // An empty text lists every door, in number order.
    QTest::newRow("nothing lists all") << QString() << QList<int> {1, 2, 3, 4, 5};
    QTest::newRow("a word of names") << "vchod" << QList<int> {1, 2, 4};
    // "chod" begins the word "Chodská" of door 5, so door 5 ranks first; doors 1, 2 and 4, with
    // "chod" inside "vchod", follow.
    QTest::newRow("a word's start before its inside") << "chod" << QList<int> {5, 1, 2, 4};
    QTest::newRow("a part of a word") << "dvor" << QList<int> {4};
    QTest::newRow("without diacritics") << "reznicka" << QList<int> {2};
    QTest::newRow("capitals and diacritics") << "ŘEZNICKÁ" << QList<int> {2};
    // The typed accent is dropped as well, so "brána" matches door 5's stored "Brana".
    QTest::newRow("diacritics typed, none stored") << "brána" << QList<int> {5};
    // Outer and repeated spaces are ignored and every word must match; only door 1 has both
    // "vchod" and "hlavní".
    QTest::newRow("several words, any order") << "  VCHOD   hlavni " << QList<int> {1};
    // Door 2's number "2" and door 5's call number "2" rank first; the other doors follow only
    // because every address 127.0.0.x contains a 2.
    QTest::newRow("number and phone number first") << "2" << QList<int> {2, 5, 1, 3, 4};
    QTest::newRow("phone number") << "103" << QList<int> {3};
    QTest::newRow("address") << "127.0.0.4" << QList<int> {4};
    QTest::newRow("address part") << "0.0.3" << QList<int> {3};
    QTest::newRow("nothing matches") << "xyz" << QList<int> {};
}

void TestDoorPicker::search()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, doors);
    // The fifth door is called on "2", the number of the second.
    const DoorSearch search({{0, "1", "Hlavní vchod", "101", "127.0.0.1"},
                             {1, "2", "Zadní vchod Řeznická", "102", "127.0.0.2"},
                             {2, "3", "Garáže", "103", "127.0.0.3"},
                             {3, "4", "Vchod do dvora", "104", "127.0.0.4"},
                             {4, "5", "Nábřeží Chodská Brana", "2", "127.0.0.5"}});
    QCOMPARE(doorsOf(search.find(typed)), doors);
}

void TestDoorPicker::searchAmongAHundred_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("found");
    QTest::newRow("its number") << "87" << 87 << 1;
    // and the phone numbers 1001 to 1009
    QTest::newRow("the last") << "100" << 100 << 10;
    QTest::newRow("its phone number") << "1087" << 87 << 1;
    QTest::newRow("part of its name") << "šafa" << 87 << 1;
    QTest::newRow("plain letters") << "SAFA" << 87 << 1;
    QTest::newRow("two words") << "zad saf" << 87 << 1;
    // Doors 10, 20 … 100 are on Žižkova: ten hits, door 10 first.
    QTest::newRow("a street") << "zizk" << 10 << 10;
}

void TestDoorPicker::searchAmongAHundred()
{
    QFETCH(QString, typed);
    QFETCH(int, first);
    QFETCH(int, found);
    TestSupport::resetGlobals();
    // MaxDoors doors in the configuration give one listing row each; the row checked for index 86
    // shows the fields: index, number, name, call number, address.
    configureDoors(MaxDoors);
    const QList<DoorListing> doors = DoorSearch::listing(Global::Config);
    QCOMPARE(doors.size(), MaxDoors);
    QCOMPARE(doors[86], (DoorListing {86, "87", "Zadní vchod Šafaříkova", "1087", "127.0.0.87"}));
    const QList<DoorListing> hits = DoorSearch(doors).find(typed);
    QCOMPARE(hits.size(), found);
    QCOMPARE(hits.first().door + 1, first);
}

void TestDoorPicker::choiceIsAClickOnTheTab_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<int>("door");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("cameraSwitches");
    QTest::newRow("another door") << Before::Idle << 3 << 3 << true;
    QTest::newRow("the selected door") << Before::Idle << 0 << 0 << false;
    QTest::newRow("in a call: refused") << Before::InCall << 2 << 0 << false;
    QTest::newRow("a door being opened: refused") << Before::DoorOpening << 2 << 0 << false;
    // The unknown caller's ring left the first tab marked with no door
    // shown; choosing that door shows it.
    QTest::newRow("after an unknown caller") << Before::UnknownCaller << 0 << 0 << true;
    QTest::newRow("after an unknown caller, another") << Before::UnknownCaller << 1 << 1 << true;
}

void TestDoorPicker::choiceIsAClickOnTheTab()
{
    QFETCH(Before, before);
    QFETCH(int, door);
    QFETCH(int, tab);
    QFETCH(bool, cameraSwitches);

    // Each call builds a fresh four-door window, so the click and the picker start from the same
    // state and neither run affects the other.
    const auto choose = [&](bool viaPicker) {
        Window w(4);
        switch (before) {
        case Before::Idle:
            break;
        case Before::InCall:
            Global::CallState = InCall;
            break;
        case Before::DoorOpening:
            // The second door's timer is started and left running through the choice, which the
            // row expects to be refused.
            ui(*w.form).TDoorTimers[1]->start();
            break;
        case Before::UnknownCaller:
            w->SelectCallerDoor({QStringLiteral("999@127.0.0.99"), QStringLiteral("999"),
                                 QStringLiteral("127.0.0.99")});
            Global::CallState = Idle;
            break;
        }
        // Lines from the setup are dropped, so the stream lines compared are the choice's own.
        w.log.clear();
        QTabBar *tabs = ui(*w.form).TabDoors;
        QSignalSpy clicked(tabs, &QTabBar::tabBarClicked);
        QSignalSpy changed(tabs, &QTabBar::currentChanged);
        if (viaPicker) {
            w->ShowDoorPicker();
            w.type(QString::number(door + 1));
            w.key(Qt::Key_Return);
            if (w.pickerShown())
                qWarning("the picker stayed open");
        } else {
            // A click in the middle of the tab, which reports tabBarClicked even where the form
            // then refuses the change.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(door).center());
        }
        // Stops the timer started for the DoorOpening row, in both runs alike, before the window
        // is destroyed.
        ui(*w.form).TDoorTimers[1]->stop();
        return Outcome {argumentsOf(clicked), argumentsOf(changed),       tabs->currentIndex(),
                        w->selectedDoor(),    ui(*w.form).Panel5->text(), w.videoLines()};
    };
    const Outcome click = choose(false);
    const Outcome picked = choose(true);
    // The picker must leave exactly what a click leaves, the tabBarClicked report included.
    QCOMPARE(picked, click);
    // The click is reported even when refused; a refusal shows as the tab staying at 0.
    QCOMPARE(click.clicked, QList<int> {door});
    QCOMPARE(click.tab, tab);
    QCOMPARE(click.selectedDoor, tab);
    const QString camera
        = QStringLiteral("Starting Video stream: http://127.0.0.%1:9/").arg(door + 1);
    // For the refused rows and for the door already selected, no stream to the chosen door's
    // camera starts.
    QCOMPARE(!click.video.filter(camera).isEmpty(), cameraSwitches);
    if (cameraSwitches)
        QCOMPARE(click.doorName, doorName(door));
}

void TestDoorPicker::typingOpensThePicker_data()
{
    QTest::addColumn<QString>("focus"); // the window's widget with the focus
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no focus, a number") << ""
                                        << "87" << true;
    QTest::newRow("no focus, part of a name") << ""
                                              << "šafa" << true;
    QTest::newRow("a button focused") << "BtnCall"
                                      << "Šafaříkova" << true;
    QTest::newRow("the tabs focused") << "TabDoors"
                                      << "87" << true;
    QTest::newRow("a field focused") << "field"
                                     << "87" << false;
    QTest::newRow("a space") << ""
                             << " " << false;
}

void TestDoorPicker::typingOpensThePicker()
{
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    Window w(MaxDoors);
    // A field of the main window, as another part of it may have one.
    auto *field = new QLineEdit(ui(*w.form).Panel1);
    // A field that is a child of Panel1, so it belongs to the main window; typing into it must not
    // open the picker.
    field->show();
    if (focus == QLatin1String("field"))
        field->setFocus();
    else if (!focus.isEmpty())
        w->findChild<QWidget *>(focus)->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    // When a focus is named, waits until that widget really has it; with none named the condition
    // holds at once.
    QTRY_VERIFY_WITH_TIMEOUT(focus.isEmpty()
                                 || QApplication::focusWidget()
                                     == (focus == "field" ? field : w->findChild<QWidget *>(focus)),
                             Long);

    w.type(typed);
    QCOMPARE(w.pickerShown(), opens);
    if (!opens) {
        // With the field focused the text went into it; otherwise nothing reached the field, as
        // with a lone space typed while nothing has the focus.
        QCOMPARE(field->text(), focus == "field" ? typed : QString());
        return;
    }
    // What was typed is all in the filter, the first key included, and the
    // door the search puts first is chosen with Enter.
    QCOMPARE(w.filter()->text(), typed);
    // Column 1 holds the door's name; each typed text of the opening rows finds door 87 first.
    QCOMPARE(w.list()->currentItem()->text(1), doorName(86));
    w.log.clear();
    w.key(Qt::Key_Enter);
    QVERIFY(!w.pickerShown());
    QCOMPARE(ui(*w.form).TabDoors->currentIndex(), 86);
    QCOMPARE(ui(*w.form).Panel5->text(), doorName(86));
    QVERIFY(!w.videoLines().filter(w.cameraOf(86)).isEmpty());
}

void TestDoorPicker::keysAndMouseInTheList()
{
    Window w(MaxDoors);
    // Tab 9 is door 10; the unfiltered list is expected to start there.
    ui(*w.form).TabDoors->setCurrentIndex(9);
    w->ShowDoorPicker();
    QVERIFY(w.pickerShown());
    QCOMPARE(w.list()->topLevelItemCount(), MaxDoors);
    // Column 0 holds the door number as text.
    const auto currentDoor = [&] { return w.list()->currentItem()->text(0).toInt(); };
    // Without a filter the list starts at the selected door.
    QCOMPARE(currentDoor(), 10);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Up);
    // Down twice and Up once from door 10 end on door 11.
    QCOMPARE(currentDoor(), 11);
    w.key(Qt::Key_PageDown);
    const int pageLower = currentDoor();
    // PageDown must move more than one row past door 11, and PageUp back above where it landed;
    // the page size depends on the list's height.
    QVERIFY2(pageLower > 12, qPrintable(QString::number(pageLower)));
    w.key(Qt::Key_PageUp);
    QVERIFY(currentDoor() < pageLower);
    // The filter still has the keys for the text.
    QVERIFY(w.filter()->hasFocus());
    w.type("vchod");
    // Among a hundred doors only door 87's name contains "vchod".
    QCOMPARE(w.list()->topLevelItemCount(), 1);
    w.key(Qt::Key_Backspace);
    // Backspace only edits the filter; Escape closes without a choice, so tab 9 stays current.
    w.key(Qt::Key_Escape);
    QVERIFY(!w.pickerShown());
    QCOMPARE(ui(*w.form).TabDoors->currentIndex(), 9);

    // A click on a door chooses it.
    w->ShowDoorPicker(QStringLiteral("hlavni"));
    // Opening with a text fills the filter: "hlavni" matches doors 1, 11 … 91, so row 3 is door
    // 31, tab index 30.
    QCOMPARE(w.list()->topLevelItemCount(), 10);
    QTreeWidgetItem *row = w.list()->topLevelItem(3);
    QCOMPARE(row->text(0), QStringLiteral("31"));
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {},
                      w.list()->visualItemRect(row).center());
    QVERIFY(!w.pickerShown());
    QCOMPARE(ui(*w.form).TabDoors->currentIndex(), 30);
    QVERIFY(!w.videoLines().filter(w.cameraOf(30)).isEmpty());
}

void TestDoorPicker::keyAndButtonOpenIt()
{
    Window w(MaxDoors);
    auto *button = w->findChild<QToolButton *>(QStringLiteral("BtnFindDoor"));
    QVERIFY(button);
    // The tooltip must name the Ctrl+F shortcut in the platform's own spelling.
    QVERIFY(button->toolTip().contains(
        QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText)));
    // Beside the tabs.
    QCOMPARE(button->geometry().center().y() > ui(*w.form).Panel1->geometry().bottom(), true);
    button->click();
    QVERIFY(w.pickerShown());
    w.key(Qt::Key_Escape);
    QVERIFY(!w.pickerShown());
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.pickerShown());
    QVERIFY(w.filter()->text().isEmpty());
    // "100" ranks door 100 first, ahead of the call numbers 1001 to 1009, so Return selects tab
    // index 99.
    w.type("100");
    w.key(Qt::Key_Return);
    QCOMPARE(ui(*w.form).TabDoors->currentIndex(), 99);
}

void TestDoorPicker::aRingClosesIt()
{
    Window w(4);
    w->ShowDoorPicker(QStringLiteral("hlav"));
    QVERIFY(w.pickerShown());
    // The window's keys (Ctrl+Enter answers) work only without the picker
    // holding the keyboard.
    w->EngineIncomingCall(
        {QStringLiteral("1003@127.0.0.3"), QStringLiteral("1003"), QStringLiteral("127.0.0.3")});
    QVERIFY(!w.pickerShown());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(ui(*w.form).TabDoors->currentIndex(), 2);
}

void TestDoorPicker::captionsFollowTheLanguage()
{
    Window w(2);
    w->ShowDoorPicker();
    auto *button = w->findChild<QToolButton *>(QStringLiteral("BtnFindDoor"));
    // The header caption before any translator is installed; the marked caption is built from it.
    const QString design = w.list()->headerItem()->text(1);
    MarkingTranslator marking;
    // Installed for the whole application, so every translated text comes back marked until it is
    // removed.
    QCoreApplication::installTranslator(&marking);
    // The change of language reaches the windows as a posted event.
    QTRY_COMPARE_WITH_TIMEOUT(w.list()->headerItem()->text(1),
                              QStringLiteral("«") + design + QStringLiteral("»"), Long);
    QVERIFY(w.filter()->placeholderText().startsWith(QStringLiteral("«")));
    QVERIFY(button->text().startsWith(QStringLiteral("«")));
    QVERIFY(button->toolTip().startsWith(QStringLiteral("«")));
    // Removed while marking is still alive; the captions then return to the design text, which the
    // last check waits for.
    QCoreApplication::removeTranslator(&marking);
    QTRY_COMPARE_WITH_TIMEOUT(w.list()->headerItem()->text(1), design, Long);
}

// Creates the application and runs each private slot, with each data row run as its own case.
QTEST_MAIN(TestDoorPicker)
#include "tst_doorpicker.moc"
