// The settings dialog's controls: their captions, hints and arrangement.
#include "settingsform.h"

#include "settingslanguages.h"
#include "settingslocksection.h"

#include "widgets/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The link shown at the end of the footnote below the left column; only the words before it are
// translated.
const QString ExampleLink = QStringLiteral("http://192.168.1.250/video.mjpg");

// The hint of a control: in the status line, and as a tooltip unless the
// control shows none.
void applyHint(QWidget *widget, const QString &hint, bool tooltip)
{
    // The status tip is set on every call; passing false only skips the tooltip and leaves any
    // earlier tooltip in place.
    widget->setStatusTip(hint);
    if (tooltip)
        widget->setToolTip(hint);
}

// Creates an edit owned by its parent widget and names it from a Latin-1 literal; newButton below
// does the same for push buttons.
QLineEdit *newEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *newButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// Registers a closure instead of setting the text now: retranslate runs every stored closure, so
// the label follows each language change. The text pointer is kept, so it must live as long as the
// dialog, as string literals do, and it needs a QT_TR_NOOP mark for the translation tools to find
// it.
void TForm_Settings::caption(QLabel *label, const char *text)
{
    m_texts.push_back([this, label, text] { label->setText(tr(text)); });
}

// Same as the label overload, for check boxes, radio buttons and push buttons.
void TForm_Settings::caption(QAbstractButton *button, const char *text)
{
    m_texts.push_back([this, button, text] { button->setText(tr(text)); });
}

// For group boxes the text goes to the title.
void TForm_Settings::caption(QGroupBox *box, const char *text)
{
    m_texts.push_back([this, box, text] { box->setTitle(tr(text)); });
}

// The hint is translated inside the closure, so the status tip, and the tooltip when asked for,
// are renewed on each language change.
void TForm_Settings::hint(QWidget *widget, const char *text, bool tooltip)
{
    m_texts.push_back([this, widget, text, tooltip] { applyHint(widget, tr(text), tooltip); });
}

// The title is replaced only while it is empty or still equals the translation stored on the last
// run, and m_designTitle then takes the new translation. Example: on the first run the title is
// empty and is set; after a language change it equals the old translation and is replaced; a
// caption set elsewhere differs from both and stays.
void TForm_Settings::retranslate()
{
    // The caption stays what the main window made of it (first run).
    const QString title = tr("Konfigurace programu");
    if (windowTitle().isEmpty() || windowTitle() == m_designTitle)
        setWindowTitle(title);
    m_designTitle = title;
    // The closures run in the order buildControls registered them.
    for (const auto &apply : m_texts)
        apply();
    // Rebuilt on each run so the captions paired with the four port edits are always in the
    // current language.
    m_portCaptions = {{Edit17, tr("SIP Server Port")},
                      {Edit33, tr("Registrační Server Port")},
                      {Edit19, tr("SIP Proxy Server Port")},
                      {Edit15, tr("Video Port komunikátoru")}};
}

// LanguageChange arrives when a translator is installed or removed; the texts are renewed before
// the base class sees the event.
void TForm_Settings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Creates every control, registers its caption and hint closures and arranges the layouts; no text
// is visible until the final retranslate call. Each call appends a further set of closures to
// m_texts.
void TForm_Settings::buildControls()
{
    // One validator owned by the dialog serves all four port edits. The pattern also accepts an
    // empty text, and with the five-character limit it restricts only the form, not the range:
    // "99999" passes.
    auto *digitsOnly
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    // One form row: an edit, its label text and its hint, as untranslated literals. tooltip
    // defaults to true; the authentication ID row passes false, so its hint shows only as a status
    // tip.
    struct Row
    {
        QLineEdit *edit;
        const char *caption;
        const char *hint;
        bool tooltip = true;
    };
    // For each row: sets the hint, creates a label in the group, makes the edit its buddy so the
    // label's mnemonic focuses the edit, registers the caption and appends the pair to the form.
    auto addRows = [this](QFormLayout *form, QWidget *parent, std::initializer_list<Row> rows) {
        for (const Row &row : rows) {
            hint(row.edit, row.hint, row.tooltip);
            auto *label = new QLabel(parent);
            label->setBuddy(row.edit);
            caption(label, row.caption);
            form->addRow(label, row.edit);
        }
    };

    // ------------------------------------------------------------ SIP account
    auto *sipBox = new QGroupBox(this);
    sipBox->setObjectName(QStringLiteral("GroupBox1"));
    caption(sipBox, QT_TR_NOOP(" Připojení na SIP Server "));
    Edit7 = newEdit(sipBox, "Edit7");
    Edit5 = newEdit(sipBox, "Edit5");
    Edit5->setEchoMode(QLineEdit::Password);
    Edit34 = newEdit(sipBox, "Edit34");
    Edit11 = newEdit(sipBox, "Edit11");
    Edit17 = newEdit(sipBox, "Edit17");
    // The default SIP port is set at creation as plain text, not as a translated caption.
    Edit17->setText(QStringLiteral("5060"));
    Edit32 = newEdit(sipBox, "Edit32");
    Edit33 = newEdit(sipBox, "Edit33");
    Edit18 = newEdit(sipBox, "Edit18");
    Edit19 = newEdit(sipBox, "Edit19");
    Edit8 = newEdit(sipBox, "Edit8");
    auto *sipForm = new QFormLayout(sipBox);
    sipForm->setVerticalSpacing(3);
    addRows(sipForm, sipBox,
            {{Edit7, QT_TR_NOOP("Uživatelské jméno:"),
              QT_TR_NOOP("Uživatelský účet přidělený poskytovatelem IP telefonie")},
             {Edit5, QT_TR_NOOP("Uživatelské heslo:"),
              QT_TR_NOOP("Heslo k uživatelskému účtu přidělené poskytovatelem IP telefonie")},
             {Edit34, QT_TR_NOOP("Autentikační ID:"),
              QT_TR_NOOP("Text, kterým se program identifikuje na SIP server."), false},
             {Edit11, QT_TR_NOOP("SIP Server IP Adresa:"),
              QT_TR_NOOP("IP adresa nebo název domény přidělené poskytovatelem IP telefonie pro "
                         "volání (povinná položka)")},
             {Edit17, QT_TR_NOOP("SIP Server Port:"),
              QT_TR_NOOP("Síťový Port SIP Serveru přidělený poskytovatelem IP telefonie. "
                         "(většinou standardně 5060)")},
             {Edit32, QT_TR_NOOP("Registrační Server IP Adresa:"),
              QT_TR_NOOP("IP adresa nebo název domény přidělené poskytovatelem IP telefonie pro "
                         "registraci (pokud používá)")},
             {Edit33, QT_TR_NOOP("Registrační Server Port:"),
              QT_TR_NOOP("Síťový Port přidělený poskytovatelem IP telefonie pro registraci. "
                         "(standardně 5060)")},
             {Edit18, QT_TR_NOOP("SIP Proxy Server IP Adresa:"),
              QT_TR_NOOP("IP adresa Proxy Serveru přidělená poskytovatelem IP telefonie (pokud "
                         "používá)")},
             {Edit19, QT_TR_NOOP("SIP Proxy Server Port:"),
              QT_TR_NOOP("Síťový Port k Proxy Serveru přidělený poskytovatelem IP telefonie "
                         "(pokud používá)")},
             {Edit8, QT_TR_NOOP("Outbound Proxy Server:"),
              QT_TR_NOOP("IP adresa Outbound Proxy Serveru přidělená poskytovatelem IP "
                         "telefonie (pokud používá)")}});
    // The items stand in the order of the DtmfMethod values.
    DtmfMethodBox = new QComboBox(sipBox);
    // Items are added with empty text and filled by a closure that captures the item index, taken
    // as count() before each addItem, so the captions land on items 0, 1 and 2 in array order.
    DtmfMethodBox->setObjectName(QStringLiteral("DtmfMethod"));
    const char *dtmfCaptions[DtmfMethod::Count]
        = {QT_TR_NOOP("Tóny v hovoru"), QT_TR_NOOP("Události RFC 4733"), QT_TR_NOOP("SIP INFO")};
    for (const char *text : dtmfCaptions) {
        const int index = DtmfMethodBox->count();
        DtmfMethodBox->addItem(QString());
        m_texts.push_back([this, index, text] { DtmfMethodBox->setItemText(index, tr(text)); });
    }
    hint(DtmfMethodBox,
         QT_TR_NOOP("Jak program posílá komunikátoru kód pro otevření dveří. Tóny zvládne každý "
                    "komunikátor; novější mohou vyžadovat události RFC 4733 nebo SIP INFO."));
    auto *dtmfLabel = new QLabel(sipBox);
    dtmfLabel->setBuddy(DtmfMethodBox);
    caption(dtmfLabel, QT_TR_NOOP("Odesílání DTMF kódů:"));
    sipForm->addRow(dtmfLabel, DtmfMethodBox);
    // Only the three SIP ports are constrained here; the door's video port Edit15 gets the same
    // validator and limit further down.
    for (QLineEdit *port : {Edit17, Edit33, Edit19}) {
        port->setValidator(digitsOnly);
        port->setMaxLength(5);
    }

    // ------------------------------------------------------------ NAT
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    caption(RadioGroup1, QT_TR_NOOP(" Nastavení NAT a Firewall "));
    // One hint literal serves the group and each of its radio buttons, so all show the same text.
    const char *natHint = QT_TR_NOOP("Volba typu použité počítačové sítě");
    hint(RadioGroup1, natHint);
    // A QButtonGroup is exclusive by default, so one radio is checked at a time; the ids 0 to 2
    // equal the grid rows, so checkedId() gives the chosen mode.
    RadioItems = new QButtonGroup(this);
    const char *radioCaptions[]
        = {QT_TR_NOOP("Místní počítačová síť"), QT_TR_NOOP("Veřejná IP Adresa:"),
           QT_TR_NOOP("IP Adresa STUN Serveru:")};
    auto *natGrid = new QGridLayout(RadioGroup1);
    natGrid->setVerticalSpacing(3);
    // Radio i goes in row i, column 0; rows 1 and 2 later get Edit13 and Edit14 in column 1 beside
    // the public address and STUN choices, while row 0, the local network, has no edit.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(RadioGroup1);
        radio->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        caption(radio, radioCaptions[i]);
        hint(radio, natHint);
        RadioItems->addButton(radio, i);
        natGrid->addWidget(radio, i, 0);
    }
    // The local network is the choice the dialog starts with.
    RadioItems->button(0)->setChecked(true);
    Edit13 = newEdit(RadioGroup1, "Edit13");
    hint(Edit13,
         QT_TR_NOOP("Veřejná statická IP adresa nebo název domény přidělený "
                    "poskytovatelem internetového připojení"));
    Edit14 = newEdit(RadioGroup1, "Edit14");
    hint(Edit14,
         QT_TR_NOOP("Veřejná IP adresa nebo název domény STUN Serveru přidělený "
                    "provozovatelem IP telefonie (pokud používá)"));
    natGrid->addWidget(Edit13, 1, 1);
    natGrid->addWidget(Edit14, 2, 1);
    // Column 1 takes the spare width, so the address edits widen with the group.
    natGrid->setColumnStretch(1, 1);

    // ------------------------------------------------------------ user settings
    auto *userBox = new QGroupBox(this);
    userBox->setObjectName(QStringLiteral("GroupBox3"));
    caption(userBox, QT_TR_NOOP("Uživatelské nastavení "));
    AfterLaunch = new QCheckBox(userBox);
    AfterLaunch->setObjectName(QStringLiteral("AfterLaunch"));
    // Both check boxes start checked.
    AfterLaunch->setChecked(true);
    // The design texts named the operating system the program came from;
    // these name what happens on any desktop.
    caption(AfterLaunch, QT_TR_NOOP("Spustit program automaticky po přihlášení"));
    hint(AfterLaunch, QT_TR_NOOP("Program bude automaticky spouštěn po přihlášení uživatele"));
    MinimizeOnStart = new QCheckBox(userBox);
    MinimizeOnStart->setObjectName(QStringLiteral("MinimizeOnStart"));
    MinimizeOnStart->setChecked(true);
    caption(MinimizeOnStart, QT_TR_NOOP("Minimalizovat program po startu"));
    hint(MinimizeOnStart,
         QT_TR_NOOP("Program bude po jeho spuštění automaticky minimalizován do "
                    "oznamovací oblasti"));
    ComboBox1 = new QComboBox(userBox);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    hint(ComboBox1, QT_TR_NOOP("Volba vyzváněcího tónu"));
    ComboBoxEx1 = new QComboBox(userBox);
    ComboBoxEx1->setObjectName(QStringLiteral("ComboBoxEx1"));
    hint(ComboBoxEx1, QT_TR_NOOP("Přepínání jazykových lokalizací"));
    auto *ringLabel = new QLabel(userBox);
    ringLabel->setBuddy(ComboBox1);
    caption(ringLabel, QT_TR_NOOP("Vyzváněcí tón:"));
    Label30 = new QLabel(userBox);
    Label30->setObjectName(QStringLiteral("Label30"));
    Label30->setBuddy(ComboBoxEx1);
    caption(Label30, QT_TR_NOOP("Výběr jazyka:"));
    // Lets eventFilter see this label's events: a double click calls Label30DblClick and is
    // swallowed there.
    Label30->installEventFilter(this);
    auto *userGrid = new QGridLayout(userBox);
    userGrid->setVerticalSpacing(3);
    // The two check boxes span both columns; the labels and combo boxes share rows 2 and 3.
    userGrid->addWidget(AfterLaunch, 0, 0, 1, 2);
    userGrid->addWidget(MinimizeOnStart, 1, 0, 1, 2);
    userGrid->addWidget(ringLabel, 2, 0);
    userGrid->addWidget(ComboBox1, 2, 1);
    userGrid->addWidget(Label30, 3, 0);
    userGrid->addWidget(ComboBoxEx1, 3, 1);
    userGrid->setColumnStretch(1, 1);

    // The footnote registers its own closure: "#", the translated word and the example link, so
    // only the middle part changes with the language.
    auto *footnote = new QLabel(this);
    footnote->setObjectName(QStringLiteral("Footnote"));
    m_texts.push_back([this, footnote] {
        footnote->setText(QStringLiteral("#  ") + tr("Například:") + QStringLiteral("  ")
                          + ExampleLink);
    });

    // The left column stacks the SIP, NAT and user groups over the footnote; the stretch keeps
    // them at the top when the door column is taller.
    auto *left = new QVBoxLayout;
    left->addWidget(sipBox);
    left->addWidget(RadioGroup1);
    left->addWidget(userBox);
    left->addWidget(footnote);
    left->addStretch(1);

    // ------------------------------------------------------------ doors
    auto *doorBox = new QGroupBox(this);
    doorBox->setObjectName(QStringLiteral("GroupBox2"));
    caption(doorBox, QT_TR_NOOP("  Nastavení vchodových komunikátorů "));
    Edit21 = newEdit(doorBox, "Edit21");
    Edit1 = newEdit(doorBox, "Edit1");
    Edit15 = newEdit(doorBox, "Edit15");
    // The door's video port gets the same digit-only validator and five-character limit as the SIP
    // ports.
    Edit15->setValidator(digitsOnly);
    Edit15->setMaxLength(5);
    VideoLinkEdit = newEdit(doorBox, "VideoLink");
    Edit2 = newEdit(doorBox, "Edit2");
    Edit31 = newEdit(doorBox, "Edit31");
    Edit16 = newEdit(doorBox, "Edit16");
    Edit16->setEchoMode(QLineEdit::Password);
    // Created without a parent because doorBox's layout is doorColumn below, which then holds this
    // form as its first item.
    auto *doorForm = new QFormLayout;
    doorForm->setVerticalSpacing(3);
    addRows(
        doorForm, doorBox,
        {{Edit21, QT_TR_NOOP("Název komunikátoru:"), QT_TR_NOOP("Název vchodového komunikátoru")},
         {Edit1, QT_TR_NOOP("IP Adresa komunikátoru:"),
          QT_TR_NOOP("Síťová IP adresa na které lze najít servisní webové rozhraní "
                     "komunikátoru (povinná položka)")},
         {Edit15, QT_TR_NOOP("Video Port komunikátoru:"),
          QT_TR_NOOP("Síťový Port servisního rozhraní komunikátoru. Defaultně '80'")},
         {VideoLinkEdit, QT_TR_NOOP("Link na video komunikátoru:"),
          QT_TR_NOOP("Vlastní link na kameru komunikátoru, například RTSP "
                     "(rtsp://192.168.1.250:554/stream). Prázdný: MJPEG na IP adrese a video "
                     "portu komunikátoru.")},
         {Edit2, QT_TR_NOOP("Telefonní číslo komunikátoru:"),
          QT_TR_NOOP("Telefonní číslo pod kterým je komunikátor zaregistrovaný na SIP "
                     "serveru. (většinou jeho Uživatelské jméno)")},
         {Edit31, QT_TR_NOOP("Zástupné Příchozí telefonní číslo:"),
          QT_TR_NOOP("Používá se v případě, že příchozí a odchozí telefonní číslo (na "
                     "komunikátor/z komunikátoru) není stejné. (Nepovinná položka)")},
         {Edit16, QT_TR_NOOP("Administrátorské heslo komunikátoru:"),
          QT_TR_NOOP("Heslo k přístupu do servisního webového rozhraní komunikátoru "
                     "(je-li nastaveno)")}});
    auto *doorColumn = new QVBoxLayout(doorBox);
    doorColumn->addLayout(doorForm);
    // One lock section per relay, numbered from 1, each preceded by a sunken horizontal line;
    // LockSections[k] holds section k+1.
    for (int k = 0; k < RelayCount; ++k) {
        LockSections[k] = new SettingsLockSection(k + 1, doorBox);
        auto *line = new QFrame(doorBox);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        doorColumn->addWidget(line);
        doorColumn->addWidget(LockSections[k]);
    }

    // The door tab bar sits below the lock sections with its tabs on the bottom edge; no tabs are
    // added here, and scroll buttons appear when the tabs do not fit.
    TabSet1 = new QTabBar(doorBox);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setExpanding(false);
    TabSet1->setUsesScrollButtons(true);
    TabSet1->setDrawBase(true);
    doorColumn->addWidget(TabSet1);

    // The add and remove buttons sit left-aligned under the tab bar.
    Button4 = newButton(doorBox, "Button4");
    caption(Button4, QT_TR_NOOP("Přidat komunikátor"));
    hint(Button4, QT_TR_NOOP("Přidá nový vchodový komunikátor do seznamu"));
    Button5 = newButton(doorBox, "Button5");
    caption(Button5, QT_TR_NOOP("Odebrat komunikátor"));
    hint(Button5, QT_TR_NOOP("Odebere vchodový komunikátor ze seznamu"));
    auto *doorButtons = new QHBoxLayout;
    doorButtons->addWidget(Button4);
    doorButtons->addWidget(Button5);
    doorButtons->addStretch(1);
    doorColumn->addLayout(doorButtons);
    doorColumn->addStretch(1);

    // ------------------------------------------------------------ bottom row
    Button3 = newButton(this, "Button3");
    caption(Button3, QT_TR_NOOP("Výrobní nastavení"));
    hint(Button3, QT_TR_NOOP("Přednastaví všechny položky do výrobního nastavení."));
    Button6 = newButton(this, "Button6");
    caption(Button6, QT_TR_NOOP("Dokumentace"));
    Button1 = newButton(this, "Button1");
    caption(Button1, QT_TR_NOOP("Uložit a Restartovat"));
    hint(Button1, QT_TR_NOOP("Uloží nové nastavení a restartuje program Tivok."));
    Button2 = newButton(this, "Button2");
    caption(Button2, QT_TR_NOOP("Zpět"));
    hint(Button2, QT_TR_NOOP("Ignoruje provedené změny v nastavení a uzavře okno."));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button3);
    bottom->addWidget(Button6);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    // No size grip, since the outer layout fixes the window's size.
    StatusBar->setSizeGripEnabled(false);

    // The door group takes all extra width; the left column keeps its natural width.
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 0);
    columns->addWidget(doorBox, 1);
    auto *outer = new QVBoxLayout(this);
    // No bottom margin, so the status bar sits on the window's lower edge.
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(columns, 1);
    outer->addLayout(bottom);
    outer->addWidget(StatusBar);
    // A fixed single border: the window takes the size its contents need.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Runs every closure once, so captions, hints, combo items, footnote, title and port captions
    // get their first texts.
    retranslate();
}

// Fills the language combo with one item per code in the order of SettingsLanguages::codes(), so
// an item's index equals SettingsLanguages::indexOf for its code, then loads each lock section's
// picture for the screen scale. ComboBoxEx1 and LockSections must already exist, so buildControls
// has to run first.
void TForm_Settings::FormCreate()
{
    const int scale = Global::ScreenScale;
    // The icon size comes from Global::bySizeSet over three sizes; the pictures are named by
    // SettingsLanguages::flagPictureName for the same scale.
    const QSize flag = Global::bySizeSet(QSize(30, 20), QSize(45, 30), QSize(60, 40));
    ComboBoxEx1->setIconSize(flag);
    for (const QString &code : SettingsLanguages::codes()) {
        const QImage picture = Pictures::load(SettingsLanguages::flagPictureName(code, scale));
        QPixmap pixmap(flag);
        // A missing picture leaves a transparent pixmap of the icon size; a loaded one is used at
        // its own size.
        if (picture.isNull())
            pixmap.fill(Qt::transparent); // keeps the captions aligned until a flag exists
        else
            pixmap = QPixmap::fromImage(picture);
        ComboBoxEx1->addItem(QIcon(pixmap), code);
    }
    // Each section chooses its lock picture and fixed size from the same scale.
    for (SettingsLockSection *section : LockSections)
        section->loadPicture(scale);
}
