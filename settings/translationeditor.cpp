/*
 * Shows every design text of the language engine beside its translation in the language chosen in
 * a combo box, passes each edit of the translation column straight to the engine, and saves,
 * discards or creates language files through it. fillLanguages refills the combo with its signals
 * blocked and then calls fillTable once; fillTable copies the engine's rows into m_rows and
 * rebuilds the table from them with m_filling set, so its own item changes are not taken as edits.
 * Unsaved edits are held by the engine, not by the window: the modified mark and the close
 * question both ask the engine which languages have changes. Engine log lines reach OnLog only
 * while an EngineLog object lives around an engine call.
 */
#include "translationeditor.h"

#include "l10n/languagesettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The background of a row whose translation is still missing.
const QColor UntranslatedBackground(255, 236, 179);

// The engine reports what it does (a file saved, created, or read with
// problems) as log lines; while the editor asks it for something, those
// lines are the editor's and go to the program's log.
class EngineLog
{
public:
    // Connects the engine's logLine signal to the editor's OnLog signal, so engine lines are
    // emitted again as the editor's; the object's lifetime is the span of forwarding, and the
    // destructor removes only this connection.
    EngineLog(LanguageEngine &engine, TForm_Translation *editor)
        : m_connection(
            QObject::connect(&engine, &LanguageEngine::logLine, editor, &TForm_Translation::OnLog))
    { }
    ~EngineLog() { QObject::disconnect(m_connection); }
    EngineLog(const EngineLog &) = delete;
    EngineLog &operator=(const EngineLog &) = delete;

private:
    QMetaObject::Connection m_connection;
};

// The design language is shown read-only, its rows are never marked missing, and this window never
// saves it.
bool isDesignLanguage(const QString &code)
{
    return code == LanguageSettings::designCode();
}

} // namespace

// Qt::Window gives the editor a top-level window of its own while the parent still owns it.
// Widgets get their texts from retranslate; fillLanguages then selects the engine's current
// language and fills the table.
TForm_Translation::TForm_Translation(LanguageEngine &engine, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("Form_Translation"));

    LanguageBox = new QComboBox(this);
    LanguageBox->setObjectName(QStringLiteral("LanguageBox"));
    m_languageLabel = new QLabel(this);
    m_languageLabel->setBuddy(LanguageBox);
    NewButton = new QPushButton(this);
    NewButton->setObjectName(QStringLiteral("NewButton"));
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    m_searchLabel = new QLabel(this);
    m_searchLabel->setBuddy(SearchEdit);

    Table = new QTableWidget(0, 3, this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setWordWrap(true);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setSectionResizeMode(ContextColumn, QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setSectionResizeMode(DesignColumn, QHeaderView::Stretch);
    Table->horizontalHeader()->setSectionResizeMode(TranslationColumn, QHeaderView::Stretch);
    Table->setSelectionBehavior(QAbstractItemView::SelectItems);
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);

    SaveButton = new QPushButton(this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_languageLabel);
    top->addWidget(LanguageBox, 1);
    top->addWidget(NewButton);
    auto *search = new QHBoxLayout;
    search->addWidget(m_searchLabel);
    search->addWidget(SearchEdit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(NoteLabel);
    layout->addLayout(search);
    layout->addWidget(Table, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(LanguageBox, &QComboBox::currentIndexChanged, this, &TForm_Translation::fillTable);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TForm_Translation::applyFilter);
    // itemChanged is also emitted for changes made by code; translationEdited tells those apart
    // through m_filling.
    connect(Table, &QTableWidget::itemChanged, this, &TForm_Translation::translationEdited);
    connect(SaveButton, &QPushButton::clicked, this, &TForm_Translation::save);
    connect(NewButton, &QPushButton::clicked, this, &TForm_Translation::newLanguage);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    retranslate();
    fillLanguages(m_engine.currentCode());
}

QString TForm_Translation::shownCode() const
{
    return LanguageBox->currentData().toString();
}

// setCurrentIndex emits currentIndexChanged only when the index changes, so showing the language
// already shown does not refill the table.
bool TForm_Translation::showLanguage(const QString &code)
{
    const int index = LanguageBox->findData(code);
    if (index < 0)
        return false;
    LanguageBox->setCurrentIndex(index);
    return true;
}

bool TForm_Translation::isMarkedUntranslated(int row) const
{
    const QTableWidgetItem *item = Table->item(row, TranslationColumn);
    return item && item->data(Qt::BackgroundRole).isValid();
}

void TForm_Translation::retranslate()
{
    // "[*]" shows whether edits wait to be saved.
    setWindowTitle(tr("Editor překladů") + QStringLiteral("[*]"));
    m_languageLabel->setText(tr("&Jazyk:"));
    NewButton->setText(tr("&Nový jazyk…"));
    NoteLabel->setText(tr("Čeština je jazyk návrhu: její texty jsou původní texty programu a "
                          "nelze je upravovat. Vyberte jiný jazyk nebo založte nový."));
    m_searchLabel->setText(tr("&Hledat:"));
    SearchEdit->setPlaceholderText(tr("okno, text návrhu nebo překlad"));
    Table->setHorizontalHeaderLabels({tr("Okno"), tr("Text návrhu (čeština)"), tr("Překlad")});
    SaveButton->setText(tr("&Uložit"));
    CloseButton->setText(tr("&Zavřít"));
    for (int row = 0; row < Table->rowCount(); ++row)
        markRow(row);
}

void TForm_Translation::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TForm_Translation::fillLanguages(const QString &select)
{
    {
        // The table is filled once below, for the language finally chosen.
        const QSignalBlocker blocker(LanguageBox);
        LanguageBox->clear();
        for (const LanguageInfo &language : m_engine.languages())
            LanguageBox->addItem(QStringLiteral("%1 (%2)").arg(language.name, language.code),
                                 language.code);
        // A code missing from the list gives findData -1, which qMax turns into 0, the engine's
        // first language.
        LanguageBox->setCurrentIndex(qMax(0, LanguageBox->findData(select)));
    }
    fillTable();
}

// Rebuilds m_rows and the whole table for the shown language; each table row has the same index in
// m_rows, which translationEdited relies on.
void TForm_Translation::fillTable()
{
    const QString code = shownCode();
    const bool design = isDesignLanguage(code);
    m_rows.clear();
    if (design) {
        // The design language has no file: its texts are the design texts.
        for (const DesignText &text : m_engine.catalogue())
            m_rows.append({text, text.text});
    } else {
        QString error;
        {
            const EngineLog log(m_engine, this);
            m_rows = m_engine.translations(code, &error);
        }
        // An empty list with no error shows an empty table without a message, and rows that came
        // back together with an error are shown without one.
        if (m_rows.isEmpty() && !error.isEmpty())
            fail(tr("Jazyk %1 nelze otevřít.").arg(code), error);
    }

    // m_filling stays set over every setItem, whose itemChanged would otherwise reach
    // translationEdited and write the loaded texts back to the engine.
    m_filling = true;
    Table->clearContents();
    Table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const TranslationRow &entry = m_rows.at(row);
        // texts is indexed by Column values, so the enum must keep ContextColumn 0, DesignColumn 1
        // and TranslationColumn 2.
        const QString texts[] = {entry.design.context, entry.design.text, entry.translation};
        for (int column = ContextColumn; column <= TranslationColumn; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // Only the translation cell of a non-design language stays editable.
            if (column != TranslationColumn || design)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Table->setItem(row, column, item);
        }
        markRow(row);
    }
    m_filling = false;

    NoteLabel->setVisible(design);
    SaveButton->setEnabled(!design && !m_rows.isEmpty());
    // The mark covers all languages, so it stays set after switching away from an edited one.
    setWindowModified(!unsavedCodes().isEmpty());
    applyFilter();
}

// Colours all three cells and puts a tooltip on the translation cell when that cell is empty in a
// non-design language; otherwise clears both.
void TForm_Translation::markRow(int row)
{
    QTableWidgetItem *item = Table->item(row, TranslationColumn);
    if (!item)
        return;
    const bool missing = !isDesignLanguage(shownCode()) && item->text().isEmpty();
    // Changing the looks of an item reports it as changed; that is no edit.
    const bool filling = std::exchange(m_filling, true);
    for (int column = ContextColumn; column <= TranslationColumn; ++column)
        Table->item(row, column)
            ->setData(Qt::BackgroundRole, missing ? QVariant(UntranslatedBackground) : QVariant());
    item->setToolTip(missing ? tr("Zatím nepřeloženo: program zde ukazuje text návrhu.")
                             : QString());
    // The earlier value is restored, not cleared, so a call made inside fillTable leaves m_filling
    // set for the rest of the fill.
    m_filling = filling;
}

// A row stays visible when the trimmed search text occurs, ignoring case, in any of its cells; an
// empty or blank-only search shows every row.
void TForm_Translation::applyFilter()
{
    const QString needle = SearchEdit->text().trimmed();
    for (int row = 0; row < Table->rowCount(); ++row) {
        bool match = needle.isEmpty();
        for (int column = ContextColumn; !match && column <= TranslationColumn; ++column)
            match = Table->item(row, column)->text().contains(needle, Qt::CaseInsensitive);
        Table->setRowHidden(row, !match);
    }
}

// The engine is told first; m_rows and the row's mark are updated only when the engine accepts the
// text.
void TForm_Translation::translationEdited(QTableWidgetItem *item)
{
    // Changes made by fillTable or markRow, and changes outside the translation column, are not
    // user edits.
    if (m_filling || item->column() != TranslationColumn)
        return;
    const int row = item->row();
    const QString code = shownCode();
    QString error;
    if (!m_engine.setTranslation(code, m_rows.at(row).design, item->text(), &error)) {
        fail(tr("Překlad nelze změnit."), error);
        return;
    }
    m_rows[row].translation = item->text();
    markRow(row);
    // The edit waits in the engine until save or the close question writes it.
    setWindowModified(true);
}

// Writes only the shown language and returns false without a message for the design language. The
// mark is recomputed afterwards, since other languages may still hold edits.
bool TForm_Translation::save()
{
    const QString code = shownCode();
    if (isDesignLanguage(code))
        return false;
    QString error;
    bool saved;
    {
        const EngineLog log(m_engine, this);
        saved = m_engine.saveLanguage(code, &error);
    }
    if (!saved)
        fail(tr("Soubor jazyka %1 nelze uložit.").arg(code), error);
    setWindowModified(!unsavedCodes().isEmpty());
    return saved;
}

// open() shows the dialog window-modal without a local event loop, and WA_DeleteOnClose frees it
// once it closes. The window checks neither field; a refused code comes back as the engine's
// error.
void TForm_Translation::newLanguage()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("NewLanguage"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Nový jazyk"));
    auto *code = new QLineEdit(dialog);
    code->setObjectName(QStringLiteral("CodeEdit"));
    code->setPlaceholderText(QStringLiteral("nl"));
    auto *name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("NameEdit"));
    name->setPlaceholderText(QStringLiteral("Nederlands"));
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(tr("&Vytvořit"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Zrušit"), QDialogButtonBox::RejectRole);
    auto *form = new QFormLayout(dialog);
    form->addRow(tr("&Kód jazyka (dvě malá písmena):"), code);
    form->addRow(tr("&Název jazyka v tomto jazyce:"), name);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this,
            [this, code, name] { createLanguage(code->text().trimmed(), name->text().trimmed()); });
    dialog->open();
}

// On success the list is rebuilt from the engine with the new code selected, which also fills the
// table for that language.
void TForm_Translation::createLanguage(const QString &code, const QString &name)
{
    QString error;
    bool created;
    {
        const EngineLog log(m_engine, this);
        created = m_engine.createLanguage(code, name, &error);
    }
    if (!created) {
        fail(tr("Jazyk „%1“ nelze založit.").arg(code), error);
        return;
    }
    fillLanguages(code);
}

// Asks the engine about each language it knows, in the engine's order; the modified mark and the
// close question both rest on this list.
QStringList TForm_Translation::unsavedCodes() const
{
    QStringList codes;
    for (const LanguageInfo &language : m_engine.languages()) {
        if (m_engine.hasUnsavedChanges(language.code))
            codes.append(language.code);
    }
    return codes;
}

// Closes at once when nothing is unsaved or the question was just answered; std::exchange clears
// the flag, so a later close asks again.
void TForm_Translation::closeEvent(QCloseEvent *event)
{
    const QStringList codes = unsavedCodes();
    if (std::exchange(m_closeAnswered, false) || codes.isEmpty()) {
        QWidget::closeEvent(event);
        return;
    }
    // The question is asked without a local event loop; its answer closes
    // the window again.
    event->ignore();
    askToSaveOnClose(codes);
}

void TForm_Translation::askToSaveOnClose(const QStringList &codes)
{
    // A second close while the question is still open raises the existing box, found by its object
    // name, instead of opening another.
    if (auto *asked = findChild<QMessageBox *>(QStringLiteral("SaveChanges"))) {
        asked->raise();
        return;
    }
    auto *box = new QMessageBox(
        QMessageBox::Question, windowTitle().remove(QStringLiteral("[*]")),
        tr("Změny překladů (%1) nejsou uloženy. Uložit je?").arg(codes.join(QStringLiteral(", "))),
        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("SaveChanges"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *saveButton = box->addButton(tr("&Uložit"), QMessageBox::AcceptRole);
    QPushButton *discardButton = box->addButton(tr("&Neukládat"), QMessageBox::DestructiveRole);
    box->addButton(tr("Zpět"), QMessageBox::RejectRole);
    box->setDefaultButton(saveButton);
    // The lambda holds copies of codes and both button pointers, because it runs after this call
    // has returned.
    connect(box, &QMessageBox::buttonClicked, this, [=, this](QAbstractButton *button) {
        if (button != saveButton && button != discardButton)
            return; // back to editing
        // Discard drops every listed language's edits; save writes them in list order and stops at
        // the first failure, so earlier languages are already written while that one and later
        // ones keep their edits.
        for (const QString &code : codes) {
            if (button == discardButton) {
                m_engine.discardChanges(code);
                continue;
            }
            QString error;
            const EngineLog log(m_engine, this);
            if (!m_engine.saveLanguage(code, &error)) {
                // The edits stay; the window stays open with them.
                fail(tr("Soubor jazyka %1 nelze uložit.").arg(code), error);
                return;
            }
        }
        // A later opening shows the files as they are now.
        fillTable();
        // The flag lets the close that follows go through without asking again.
        m_closeAnswered = true;
        close();
    });
    box->open();
}

// Sends the engine's detail to the log with an ERROR prefix, and shows message and detail in a
// warning box that open() shows without waiting and that deletes itself when closed.
void TForm_Translation::fail(const QString &message, const QString &detail)
{
    // The engine's sentence names the file and the cause, in the log's
    // language; the user reads the window's own words above it.
    emit OnLog(QStringLiteral("ERROR Translation editor: ") + detail);
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle().remove(QStringLiteral("[*]")),
                                message + QStringLiteral("\n\n") + detail, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("TranslationError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
