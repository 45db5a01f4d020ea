// The settings dialog's controls: their captions, hints and arrangement.
#include "settingsform.h"

#include "settingslanguages.h"
#include "settingslocksection.h"

#include "app/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

// Shown after the translated word in the footnote under the left column.
const QString ExampleLink = QStringLiteral("http://192.168.1.250/video.mjpg");

// The hint of a control: in the status line, and as a tooltip unless the
// control shows none.
void setHint(QWidget *widget, const QString &hint, bool tooltip = true)
{
    // The status tip is always set; only the tooltip can be left off.
    widget->setStatusTip(hint);
    if (tooltip)
        widget->setToolTip(hint);
}

QLineEdit *newEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    // The object name lets code and style sheets find the widget by findChild or a selector.
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *newButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

void TForm_Settings::buildControls()
{
    // One validator serves every port edit; it accepts only digits, empty text included, and the
    // dialog owns it, so it outlives each edit it serves.
    auto *digitsOnly
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    // ------------------------------------------------------------ SIP account
    auto *sipBox = new QGroupBox(tr(" Připojení na SIP Server "), this);
    sipBox->setObjectName(QStringLiteral("GroupBox1"));
    Edit7 = newEdit(sipBox, "Edit7");
    Edit5 = newEdit(sipBox, "Edit5");
    Edit5->setEchoMode(QLineEdit::Password);
    Edit34 = newEdit(sipBox, "Edit34");
    Edit11 = newEdit(sipBox, "Edit11");
    Edit17 = newEdit(sipBox, "Edit17");
    // 5060 is the preset text until other text is set.
    Edit17->setText(QStringLiteral("5060"));
    Edit32 = newEdit(sipBox, "Edit32");
    Edit33 = newEdit(sipBox, "Edit33");
    Edit18 = newEdit(sipBox, "Edit18");
    Edit19 = newEdit(sipBox, "Edit19");
    Edit8 = newEdit(sipBox, "Edit8");

    // Pairs an edit with its caption and hint so both forms come from the same loop; tooltip false
    // gives a hint in the status line only, as for Edit34.
    struct Row
    {
        QLineEdit *edit;
        QString caption;
        QString hint;
        bool tooltip = true;
    };
    const Row sipRows[] = {
        {Edit7, tr("Uživatelské jméno:"),
         tr("Uživatelský účet přidělený poskytovatelem IP telefonie")},
        {Edit5, tr("Uživatelské heslo:"),
         tr("Heslo k uživatelskému účtu přidělené poskytovatelem IP telefonie")},
        {Edit34, tr("Autentikační ID:"), tr("Text, kterým se program identifikuje na SIP server."),
         false},
        {Edit11, tr("SIP Server IP Adresa:"),
         tr("IP adresa nebo název domény přidělené poskytovatelem IP telefonie pro volání "
            "(povinná položka)")},
        {Edit17, tr("SIP Server Port:"),
         tr("Síťový Port SIP Serveru přidělený poskytovatelem IP telefonie. (většinou "
            "standardně 5060)")},
        {Edit32, tr("Registrační Server IP Adresa:"),
         tr("IP adresa nebo název domény přidělené poskytovatelem IP telefonie pro registraci "
            "(pokud používá)")},
        {Edit33, tr("Registrační Server Port:"),
         tr("Síťový Port přidělený poskytovatelem IP telefonie pro registraci. (standardně "
            "5060)")},
        {Edit18, tr("SIP Proxy Server IP Adresa:"),
         tr("IP adresa Proxy Serveru přidělená poskytovatelem IP telefonie (pokud používá)")},
        {Edit19, tr("SIP Proxy Server Port:"),
         tr("Síťový Port k Proxy Serveru přidělený poskytovatelem IP telefonie (pokud "
            "používá)")},
        {Edit8, tr("Outbound Proxy Server:"),
         tr("IP adresa Outbound Proxy Serveru přidělená poskytovatelem IP telefonie (pokud "
            "používá)")},
    };
    // The form is the group box's own layout, so its rows follow the order of sipRows.
    auto *sipForm = new QFormLayout(sipBox);
    sipForm->setVerticalSpacing(3);
    for (const Row &row : sipRows) {
        setHint(row.edit, row.hint, row.tooltip);
        auto *label = new QLabel(row.caption, sipBox);
        label->setBuddy(row.edit);
        sipForm->addRow(label, row.edit);
    }
    // The same three edits go into m_portCaptions below; Edit15 gets the same rule in the door
    // block.
    for (QLineEdit *port : {Edit17, Edit33, Edit19}) {
        port->setValidator(digitsOnly);
        port->setMaxLength(5);
    }
    // Captions without the colon, keyed by the edit; after buildControls the map holds four edits.
    m_portCaptions = {{Edit17, tr("SIP Server Port")},
                      {Edit33, tr("Registrační Server Port")},
                      {Edit19, tr("SIP Proxy Server Port")}};

    // ------------------------------------------------------------ NAT
    RadioGroup1 = new QGroupBox(tr(" Nastavení NAT a Firewall "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    setHint(RadioGroup1, tr("Volba typu použité počítačové sítě"));
    // The group makes the three radios exclusive and gives each the id of its row: 0, 1 and 2.
    RadioItems = new QButtonGroup(this);
    const QString radioCaptions[]
        = {tr("Místní počítačová síť"), tr("Veřejná IP Adresa:"), tr("IP Adresa STUN Serveru:")};
    auto *natGrid = new QGridLayout(RadioGroup1);
    natGrid->setVerticalSpacing(3);
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(radioCaptions[i], RadioGroup1);
        radio->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        // Each radio takes the group's hint, read back from the status tip set just above.
        setHint(radio, RadioGroup1->statusTip());
        RadioItems->addButton(radio, i);
        natGrid->addWidget(radio, i, 0);
    }
    // Row 0 is checked so the group never starts without a choice.
    RadioItems->button(0)->setChecked(true);
    Edit13 = newEdit(RadioGroup1, "Edit13");
    setHint(Edit13,
            tr("Veřejná statická IP adresa nebo název domény přidělený poskytovatelem "
               "internetového připojení"));
    Edit14 = newEdit(RadioGroup1, "Edit14");
    setHint(Edit14,
            tr("Veřejná IP adresa nebo název domény STUN Serveru přidělený "
               "provozovatelem IP telefonie (pokud používá)"));
    // Edit13 and Edit14 sit in column 1 beside radios 1 and 2; row 0 has no edit.
    natGrid->addWidget(Edit13, 1, 1);
    natGrid->addWidget(Edit14, 2, 1);
    // Column 1 takes all extra width, so the edits widen while the radios keep their size.
    natGrid->setColumnStretch(1, 1);

    // ------------------------------------------------------------ user settings
    auto *userBox = new QGroupBox(tr("Uživatelské nastavení "), this);
    userBox->setObjectName(QStringLiteral("GroupBox3"));
    AfterLaunch = new QCheckBox(tr("Spustit program automaticky po startu Windows"), userBox);
    AfterLaunch->setObjectName(QStringLiteral("AfterLaunch"));
    // Both check boxes start checked.
    AfterLaunch->setChecked(true);
    setHint(AfterLaunch, tr("Program bude automaticky spouštěn a ukončován současně s Windows"));
    MinimizeOnStart = new QCheckBox(tr("Minimalizovat program po startu"), userBox);
    MinimizeOnStart->setObjectName(QStringLiteral("MinimizeOnStart"));
    MinimizeOnStart->setChecked(true);
    setHint(MinimizeOnStart,
            tr("Program bude automaticky minimalizován na lištu Windows po "
               "jeho spuštění"));
    ComboBox1 = new QComboBox(userBox);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    setHint(ComboBox1, tr("Volba vyzváněcího tónu"));
    ComboBoxEx1 = new QComboBox(userBox);
    ComboBoxEx1->setObjectName(QStringLiteral("ComboBoxEx1"));
    setHint(ComboBoxEx1, tr("Přepínání jazykových lokalizací"));
    auto *ringLabel = new QLabel(tr("Vyzváněcí tón:"), userBox);
    ringLabel->setBuddy(ComboBox1);
    Label30 = new QLabel(tr("Výběr jazyka:"), userBox);
    Label30->setObjectName(QStringLiteral("Label30"));
    Label30->setBuddy(ComboBoxEx1);
    // The dialog's eventFilter sees Label30's events before the label does.
    Label30->installEventFilter(this);
    auto *userGrid = new QGridLayout(userBox);
    userGrid->setVerticalSpacing(3);
    // The check boxes span both columns; captions sit in column 0 and the combos stretch in column
    // 1.
    userGrid->addWidget(AfterLaunch, 0, 0, 1, 2);
    userGrid->addWidget(MinimizeOnStart, 1, 0, 1, 2);
    userGrid->addWidget(ringLabel, 2, 0);
    userGrid->addWidget(ComboBox1, 2, 1);
    userGrid->addWidget(Label30, 3, 0);
    userGrid->addWidget(ComboBoxEx1, 3, 1);
    userGrid->setColumnStretch(1, 1);

    // Only the word before the link is translated; the "#" mark and the link are fixed.
    auto *footnote = new QLabel(
        QStringLiteral("#  ") + tr("Například:") + QStringLiteral("  ") + ExampleLink, this);
    footnote->setObjectName(QStringLiteral("Footnote"));

    auto *left = new QVBoxLayout;
    left->addWidget(sipBox);
    left->addWidget(RadioGroup1);
    left->addWidget(userBox);
    left->addWidget(footnote);
    // The stretch keeps the left column's boxes at the top when the door column is taller.
    left->addStretch(1);

    // ------------------------------------------------------------ doors
    auto *doorBox = new QGroupBox(tr("  Nastavení vchodových komunikátorů "), this);
    doorBox->setObjectName(QStringLiteral("GroupBox2"));
    Edit21 = newEdit(doorBox, "Edit21");
    Edit1 = newEdit(doorBox, "Edit1");
    Edit15 = newEdit(doorBox, "Edit15");
    Edit15->setValidator(digitsOnly);
    Edit15->setMaxLength(5);
    // Edit15 gets the same digit rule as the SIP ports and joins their captions.
    m_portCaptions.insert(Edit15, tr("Video Port komunikátoru"));
    Edit2 = newEdit(doorBox, "Edit2");
    Edit31 = newEdit(doorBox, "Edit31");
    Edit16 = newEdit(doorBox, "Edit16");
    Edit16->setEchoMode(QLineEdit::Password);
    const Row doorRows[] = {
        {Edit21, tr("Název komunikátoru:"), tr("Název vchodového komunikátoru")},
        {Edit1, tr("IP Adresa komunikátoru:"),
         tr("Síťová IP adresa na které lze najít servisní webové rozhraní komunikátoru "
            "(povinná položka)")},
        {Edit15, tr("Video Port komunikátoru:"),
         tr("Síťový Port servisního rozhraní komunikátoru. Defaultně '80'")},
        {Edit2, tr("Telefonní číslo komunikátoru:"),
         tr("Telefonní číslo pod kterým je komunikátor zaregistrovaný na SIP serveru. (většinou "
            "jeho Uživatelské jméno)")},
        {Edit31, tr("Zástupné Příchozí telefonní číslo:"),
         tr("Používá se v případě, že příchozí a odchozí telefonní číslo (na komunikátor/z "
            "komunikátoru) není stejné. (Nepovinná položka)")},
        {Edit16, tr("Administrátorské heslo komunikátoru:"),
         tr("Heslo k přístupu do servisního webového rozhraní komunikátoru (je-li "
            "nastaveno)")},
    };
    // Made without a parent; addLayout on doorColumn below takes ownership.
    auto *doorForm = new QFormLayout;
    doorForm->setVerticalSpacing(3);
    for (const Row &row : doorRows) {
        setHint(row.edit, row.hint, row.tooltip);
        auto *label = new QLabel(row.caption, doorBox);
        label->setBuddy(row.edit);
        doorForm->addRow(label, row.edit);
    }
    auto *doorColumn = new QVBoxLayout(doorBox);
    doorColumn->addLayout(doorForm);
    // RelayCount lock sections follow the form, each under a sunken rule; they are numbered from 1
    // while LockSections is indexed from 0.
    for (int k = 0; k < RelayCount; ++k) {
        LockSections[k] = new SettingsLockSection(k + 1, doorBox);
        auto *line = new QFrame(doorBox);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        doorColumn->addWidget(line);
        doorColumn->addWidget(LockSections[k]);
    }

    TabSet1 = new QTabBar(doorBox);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // South tabs sit below the fields they switch, with scroll buttons once they are wider than
    // the box.
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setExpanding(false);
    TabSet1->setUsesScrollButtons(true);
    TabSet1->setDrawBase(true);
    doorColumn->addWidget(TabSet1);

    Button4 = newButton(doorBox, "Button4", tr("Přidat komunikátor"));
    setHint(Button4, tr("Přidá nový vchodový komunikátor do seznamu"));
    Button5 = newButton(doorBox, "Button5", tr("Odebrat komunikátor"));
    setHint(Button5, tr("Odebere vchodový komunikátor ze seznamu"));
    auto *doorButtons = new QHBoxLayout;
    doorButtons->addWidget(Button4);
    doorButtons->addWidget(Button5);
    doorButtons->addStretch(1);
    doorColumn->addLayout(doorButtons);
    // The final stretch keeps the door controls at the top of the box.
    doorColumn->addStretch(1);

    // ------------------------------------------------------------ bottom row
    Button3 = newButton(this, "Button3", tr("Výrobní nastavení"));
    setHint(Button3, tr("Přednastaví všechny položky do výrobního nastavení."));
    Button6 = newButton(this, "Button6", tr("Dokumentace"));
    Button1 = newButton(this, "Button1", tr("Uložit a Restartovat"));
    setHint(Button1, tr("Uloží nové nastavení a restartuje program Tivok."));
    Button2 = newButton(this, "Button2", tr("Zpět"));
    setHint(Button2, tr("Ignoruje provedené změny v nastavení a uzavře okno."));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button3);
    bottom->addWidget(Button6);
    // The stretch pushes save and back to the right edge, leaving factory settings and
    // documentation at the left.
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    // No size grip, as the layout below fixes the window's size.
    StatusBar->setSizeGripEnabled(false);

    auto *columns = new QHBoxLayout;
    // Stretch 0 for the left column and 1 for the door box: any extra width goes to the door box.
    columns->addLayout(left, 0);
    columns->addWidget(doorBox, 1);
    auto *outer = new QVBoxLayout(this);
    // No bottom margin, so the status bar meets the window's lower edge.
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(columns, 1);
    outer->addLayout(bottom);
    outer->addWidget(StatusBar);
    // A fixed single border: the window takes the size its contents need.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

// Must run after buildControls, as it uses ComboBoxEx1 and every entry of LockSections.
void TForm_Settings::FormCreate()
{
    const int scale = Global::ScreenScale;
    // Flag size follows the screen scale: 30x20 at 1, 60x40 at 2, 45x30 for any other value.
    const QSize flag = scale == 1 ? QSize(30, 20) : scale == 2 ? QSize(60, 40) : QSize(45, 30);
    ComboBoxEx1->setIconSize(flag);
    // One item per language code, in the order codes() gives; the code itself is the item's text.
    for (const QString &code : SettingsLanguages::codes()) {
        const QImage picture = Pictures::load(SettingsLanguages::flagPictureName(code, scale));
        // The pixmap has the flag size only when the picture is missing; a loaded picture replaces
        // it at its own size.
        QPixmap pixmap(flag);
        if (picture.isNull())
            pixmap.fill(Qt::transparent); // keeps the captions aligned until a flag exists
        else
            pixmap = QPixmap::fromImage(picture);
        ComboBoxEx1->addItem(QIcon(pixmap), code);
    }
    // Each lock section loads its own picture for the same scale.
    for (SettingsLockSection *section : LockSections)
        section->loadPicture(scale);
}
