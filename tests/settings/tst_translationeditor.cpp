// The translation editor with real widgets and a language folder of its
// own: opened by the double click on the language caption, editing and
// saving into the language file, the design language that cannot be
// edited, a new language, the question on closing with unsaved edits, the
// search, and a saved current language showing in the windows at once.
#include "settingsfixture.h"

#include "l10n/languageengine.h"
#include "l10n/languagefile.h"
#include "settings/translationeditor.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace SettingsFixture;

namespace {

// Two texts of the settings dialog translated, every other one not yet.
const char German[] = "LANGUAGE_FILE\n"
                      "code = \"de\"\n"
                      "name = \"Deutsch\"\n"
                      "\n"
                      "[TForm_Settings]\n"
                      "\"Výběr jazyka:\" = \"Sprache:\"\n"
                      "\"Zpět\" = \"Abbrechen\"\n";

// Context heading of the settings dialog's texts, the same as the [TForm_Settings] section written
// into the German file. A table row is found by this context together with its design text.
const QString SettingsContext = QStringLiteral("TForm_Settings");

// Loads the file from disk on each call, so it shows what was actually written and not the
// engine's edits in memory. It returns "<no file>" when loading fails, so a comparison fails with
// a readable value instead of using a null file. The problems list is collected and not checked
// here.
QString translationIn(const QString &path, const QString &context, const QString &text)
{
    QStringList problems;
    const auto file = LanguageFile::load(path, &problems);
    return file ? file->translation(context, text) : QStringLiteral("<no file>");
}

} // namespace

// Each test gets a fresh temporary folder holding only de.lng, and an engine over that folder,
// from init(). cleanup() tears them down, so no edit, saved file or editor carries over to the
// next test.
class TestTranslationEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickOpensTheEditor();
    void editingAndSavingWritesTheFile();
    void savedCurrentLanguageShowsAtOnce();
    void failedSaveIsShownAndLogged();
    void designLanguageIsReadOnly();
    void newLanguage_data();
    void newLanguage();
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();
    void searchFilters();

private:
    // An editor of the scratch folder's languages, shown and active.
    TForm_Translation *openEditor(QWidget *parent = nullptr);
    // Scans every row and returns the first whose context and design columns both equal the given
    // texts, or -1 when none does.
    int rowOf(const QString &context, const QString &text) const;
    // Edits a translation as a user does: the cell's editor, typing, Enter.
    void type(int row, const QString &text);
    // The German file that init() writes; the tests read it back through translationIn to see what
    // Save wrote.
    QString germanFile() const { return m_dir->filePath(QStringLiteral("de.lng")); }

    // Recreated for every test, so a file written or replaced by one test (de.lng turned into a
    // folder, a new nl.lng) is gone before the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built over m_dir in init() and reset in cleanup() before m_dir, after any editor that was
    // built on it.
    std::unique_ptr<LanguageEngine> m_engine;
    // Holds the editor only when openEditor got no parent; with a parent, the parent window
    // deletes it.
    std::unique_ptr<TForm_Translation> m_owned; // an editor without a parent window
    // The editor under test, whoever owns it; rowOf and type work on it, so openEditor must run
    // first.
    TForm_Translation *m_editor = nullptr;
    // Lines the editor emitted through OnLog, cleared in init() so each test sees only its own.
    QStringList m_log;
};

void TestTranslationEditor::initTestCase()
{
    // Settings and files the tests write go under the home folder, so the tests refuse to run in a
    // user's own home.
    if (!inOwnHome())
        QSKIP("run through ctest, which gives the test a home of its own");
    QVERIFY(programFolderStaged());
}

void TestTranslationEditor::init()
{
    // Made before the file is written, since germanFile() takes its path from it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile file(germanFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(German);
    file.close();
    // Created only after de.lng exists in the folder, over that folder's path.
    m_engine = std::make_unique<LanguageEngine>(m_dir->path());
    m_log.clear();
}

// The order matters: m_editor is cleared, then the editor without a parent is deleted while the
// engine it was built on still exists, then the engine, then its folder. Global::Config is reset
// so a test's configuration reaches no later test.
void TestTranslationEditor::cleanup()
{
    m_editor = nullptr;
    m_owned.reset();
    m_engine.reset(); // its translator leaves the application
    m_dir.reset();
    Global::Config = TConfig {};
}

TForm_Translation *TestTranslationEditor::openEditor(QWidget *parent)
{
    // The editor keeps the engine it is given, so the engine must outlive it; cleanup() deletes in
    // that order.
    m_editor = new TForm_Translation(*m_engine, parent);
    // Without a parent the test owns the editor; with one, Qt's parent deletes it and the test
    // must clear m_editor itself.
    if (!parent)
        m_owned.reset(m_editor);
    TForm_Translation *editor = m_editor;
    connect(editor, &TForm_Translation::OnLog, this,
            [this](const QString &line) { m_log.append(line); });
    editor->show();
    // type() finds the cell's editor through the application's focus widget, which needs the
    // window to be active. A failure only warns, and the later checks then fail in their own
    // words.
    QApplication::setActiveWindow(editor);
    if (!QTest::qWaitForWindowActive(editor))
        qWarning("the editor did not become active");
    return editor;
}

int TestTranslationEditor::rowOf(const QString &context, const QString &text) const
{
    const QTableWidget *table = m_editor->Table;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, TForm_Translation::ContextColumn)->text() == context
            && table->item(row, TForm_Translation::DesignColumn)->text() == text)
            return row;
    }
    return -1;
}

// The cell must exist; rowOf's -1 is not checked here.
void TestTranslationEditor::type(int row, const QString &text)
{
    QTableWidget *table = m_editor->Table;
    QTableWidgetItem *item = table->item(row, TForm_Translation::TranslationColumn);
    // Brings the cell into view so its editor opens inside the visible viewport.
    table->scrollToItem(item);
    table->setCurrentItem(item);
    table->editItem(item);
    // editItem gives the focus to the line edit it opens; checking that its parent is the table's
    // viewport rules out some other line edit, such as the search field, holding the focus.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY2(edit && edit->parent() == table->viewport(), "the cell opened no editor");
    // Selects the old translation so the typed text replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The cell takes the text once the event loop runs.
    QTRY_COMPARE(item->text(), text);
}

// The settings dialog stays on top until the editor opens; then it must stop covering the editor
// while keeping its own unsaved input.
void TestTranslationEditor::doubleClickOpensTheEditor()
{
    TForm_Settings form;
    QStringList log;
    connect(&form, &TForm_Settings::OnLog, this, [&log](const QString &line) { log << line; });
    QVERIFY(showActive(form));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.Edit7->setText(QStringLiteral("typed, not saved"));

    // Two double clicks: the second must bring back the same editor rather than make another.
    for (int click = 0; click < 2; ++click)
        QTest::mouseDClick(form.Label30, Qt::LeftButton);

    const auto editors = form.findChildren<TForm_Translation *>();
    QCOMPARE(editors.size(), 1); // a second double click shows the same one
    TForm_Translation *editor = editors.first();
    QVERIFY(editor->isWindow());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->parentWidget(), &form);
    // The program's engine, which beside this test finds no language file:
    // the design language is current and shown.
    QCOMPARE(editor->shownCode(), QStringLiteral("cs"));
    // The dialog no longer covers the editor and kept what the user typed.
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.isVisible());
    QCOMPARE(form.Edit7->text(), QStringLiteral("typed, not saved"));

    // The editor's failures reach the dialog's log.
    emit editor->OnLog(QStringLiteral("ERROR Translation editor: test"));
    // The dialog forwards the editor's line with its own "SETTINGS_BO: " prefix in front.
    QCOMPARE(log.last(), QStringLiteral("SETTINGS_BO: ERROR Translation editor: test"));
}

// Two rows from the German file: Zpět is translated there, "Konfigurace programu" is not, so it
// starts marked untranslated. After both are typed, the engine and the window title both report
// unsaved changes, while the file still holds the old text until Save.
void TestTranslationEditor::editingAndSavingWritesTheFile()
{
    openEditor();
    QVERIFY(m_editor->showLanguage(QStringLiteral("de")));
    const int back = rowOf(SettingsContext, QStringLiteral("Zpět"));
    const int title = rowOf(SettingsContext, QStringLiteral("Konfigurace programu"));
    QVERIFY(back >= 0 && title >= 0);
    QVERIFY(!m_editor->isMarkedUntranslated(back));
    QVERIFY(m_editor->isMarkedUntranslated(title));

    type(back, QStringLiteral("Abbruch"));
    type(title, QStringLiteral("Einstellungen"));
    QVERIFY(!m_editor->isMarkedUntranslated(title));
    QVERIFY(m_engine->hasUnsavedChanges(QStringLiteral("de")));
    QVERIFY(m_editor->isWindowModified());
    // Nothing is written before Save.
    QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Zpět")),
             QStringLiteral("Abbrechen"));

    QTest::mouseClick(m_editor->SaveButton, Qt::LeftButton);
    // After Save both edits are in the file, and the untouched "Výběr jazyka:" entry keeps its
    // translation: saving writes the whole language, not only the edited rows.
    QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Zpět")),
             QStringLiteral("Abbruch"));
    QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Konfigurace programu")),
             QStringLiteral("Einstellungen"));
    QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Výběr jazyka:")),
             QStringLiteral("Sprache:"));
    QVERIFY(!m_engine->hasUnsavedChanges(QStringLiteral("de")));
    QVERIFY(!m_editor->isWindowModified());
    // The joined log is also the failure message, so a failed run shows every line the editor
    // emitted.
    QVERIFY2(m_log.join(u'\n').contains(QStringLiteral("saved")), qPrintable(m_log.join(u'\n')));
}

void TestTranslationEditor::savedCurrentLanguageShowsAtOnce()
{
    // Set before the dialog is built, so the dialog's caption is in German from the start.
    QVERIFY(m_engine->setCurrentLanguage(QStringLiteral("de")).switched);
    TForm_Settings form;
    QVERIFY(showActive(form));
    QCOMPARE(form.Label30->text(), QStringLiteral("Sprache:"));

    // With the dialog as parent, the dialog owns the editor and m_owned stays empty.
    TForm_Translation *editor = openEditor(&form);
    QCOMPARE(editor->shownCode(), QStringLiteral("de")); // starts at the current language
    type(rowOf(SettingsContext, QStringLiteral("Výběr jazyka:")), QStringLiteral("Sprachwahl:"));
    // Typing changes only the engine's edit; the dialog shows the new caption only after the save.
    QCOMPARE(form.Label30->text(), QStringLiteral("Sprache:")); // an edit is not a save
    QVERIFY(editor->save());
    // Waits, since the caption may be updated through the event loop after save() returns.
    QTRY_COMPARE(form.Label30->text(), QStringLiteral("Sprachwahl:"));
    // The dialog is a local, so it deletes the editor when this function returns; cleanup() must
    // not reach it through m_editor.
    m_editor = nullptr; // it leaves with the dialog
}

void TestTranslationEditor::failedSaveIsShownAndLogged()
{
    openEditor();
    QVERIFY(m_editor->showLanguage(QStringLiteral("de")));
    type(rowOf(SettingsContext, QStringLiteral("Zpět")), QStringLiteral("Abbruch"));
    // Where the file should go, there is a folder now: no file can be written.
    QVERIFY(QFile::remove(germanFile()));
    QVERIFY(QDir().mkdir(germanFile()));

    QTest::mouseClick(m_editor->SaveButton, Qt::LeftButton);
    // The error box may open after the click returns, so it is waited for by its object name.
    QTRY_VERIFY(m_editor->findChild<QMessageBox *>(QStringLiteral("TranslationError")));
    auto *box = m_editor->findChild<QMessageBox *>(QStringLiteral("TranslationError"));
    QVERIFY2(box->text().contains(QStringLiteral("de.lng")), qPrintable(box->text()));
    QVERIFY(!m_log.isEmpty());
    QVERIFY2(m_log.last().startsWith(QStringLiteral("ERROR Translation editor: "))
                 && m_log.last().contains(QStringLiteral("de.lng")),
             qPrintable(m_log.last()));
    // The edit waits for a save that works.
    QVERIFY(m_engine->hasUnsavedChanges(QStringLiteral("de")));
    // Closes the box, which has the editor as its parent.
    box->close();
}

// The design language is shown read-only: every row's translation equals its design text, none is
// editable or marked untranslated, and no file is written for it. Showing another language
// afterwards turns editing back on.
void TestTranslationEditor::designLanguageIsReadOnly()
{
    openEditor();
    QVERIFY(m_editor->showLanguage(QStringLiteral("cs")));
    QVERIFY(m_editor->NoteLabel->isVisible());
    QVERIFY(!m_editor->SaveButton->isEnabled());
    QTableWidget *table = m_editor->Table;
    // One row per text of the engine's catalogue, so the table lists every text and not only those
    // in a file.
    QCOMPARE(table->rowCount(), m_engine->catalogue().size());
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, TForm_Translation::TranslationColumn);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        QCOMPARE(item->text(), table->item(row, TForm_Translation::DesignColumn)->text());
        QVERIFY(!m_editor->isMarkedUntranslated(row));
    }
    // Asking the table to edit a read-only cell must open no line edit in its viewport.
    table->editItem(table->item(0, TForm_Translation::TranslationColumn));
    QVERIFY(!table->viewport()->findChild<QLineEdit *>());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("cs.lng"))));

    // Another language can be edited again.
    QVERIFY(m_editor->showLanguage(QStringLiteral("de")));
    QVERIFY(!m_editor->NoteLabel->isVisible());
    QVERIFY(m_editor->SaveButton->isEnabled());
}

// Cases: a new code creates a file; an empty name still creates one, named after the code; a code
// that already has a file, the design language and a code with a path in it are all refused.
void TestTranslationEditor::newLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("a new code") << "nl"
                                << "Nederlands" << true;
    QTest::newRow("without a name") << "sv"
                                    << "" << true;
    QTest::newRow("a code with a file") << "de"
                                        << "Deutsch" << false;
    QTest::newRow("the design language") << "cs"
                                         << "Cesky" << false;
    // A code that climbs out of the folder must not create a file.
    QTest::newRow("a path") << "../nl"
                            << "Nederlands" << false;
}

// Fills the dialog's code and name fields by typing, then presses the dialog's first button, which
// the test takes as the button that creates the language. A refusal shows the error box, logs an
// ERROR line and leaves the folder holding only the untouched de.lng. A new language is written as
// a file that loads without problems, becomes the shown language, and has every row marked
// untranslated.
void TestTranslationEditor::newLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, created);
    openEditor();
    QTest::mouseClick(m_editor->NewButton, Qt::LeftButton);
    auto *dialog = m_editor->findChild<QDialog *>(QStringLiteral("NewLanguage"));
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("CodeEdit")), code);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("NameEdit")), name);
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    // The first button of the dialog's button box.
    QTest::mouseClick(buttons->buttons().constFirst(), Qt::LeftButton);

    // The file a new language would get, beside de.lng.
    const QString path = m_dir->filePath(code + QStringLiteral(".lng"));
    if (!created) {
        // A refusal may report after the click returns, so the error box is waited for.
        QTRY_VERIFY(m_editor->findChild<QMessageBox *>(QStringLiteral("TranslationError")));
        QVERIFY(!m_log.isEmpty() && m_log.last().startsWith(QStringLiteral("ERROR")));
        // The folder still holds only the German file, so nothing was written for the refused
        // code.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 QStringList {QStringLiteral("de.lng")});
        QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Zpět")),
                 QStringLiteral("Abbrechen"));
        return;
    }
    QVERIFY(QFileInfo::exists(path));
    QStringList problems;
    const auto file = LanguageFile::load(path, &problems);
    QVERIFY(file && problems.isEmpty());
    // An empty name falls back to the code: the "sv" row gets a file named "sv".
    QCOMPARE(file->name, name.isEmpty() ? code : name);
    // It is selected, listed, and every text waits for its translation.
    QCOMPARE(m_editor->shownCode(), code);
    // The language box shows the name, or the code when the name was empty.
    QVERIFY(m_editor->LanguageBox->currentText().contains(name.isEmpty() ? code : name));
    QCOMPARE(m_editor->Table->rowCount(), m_engine->catalogue().size());
    for (int row = 0; row < m_editor->Table->rowCount(); ++row)
        QVERIFY(m_editor->isMarkedUntranslated(row));
    QVERIFY(m_log.join(u'\n').contains(QStringLiteral("created")));
}

// The answer is the exact caption of a button in the question box, including its '&' accelerator
// marker. Save writes the edit and closes; the second answer drops the edit and closes; "Zpět"
// keeps the editor open with the edit still unsaved.
void TestTranslationEditor::closingWithUnsavedEditsAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<bool>("closed");
    QTest::newRow("save") << "&Uložit"
                          << "Abbruch" << true;
    QTest::newRow("do not save") << "&Neukládat"
                                 << "Abbrechen" << true;
    QTest::newRow("back") << "Zpět"
                          << "Abbrechen" << false;
}

// Clicking Close with an unsaved edit asks first. The editor stays visible until the answer, and
// the file, the engine's unsaved state and the table afterwards depend on that answer.
void TestTranslationEditor::closingWithUnsavedEditsAsks()
{
    QFETCH(QString, answer);
    QFETCH(QString, inFile);
    QFETCH(bool, closed);
    openEditor();
    QVERIFY(m_editor->showLanguage(QStringLiteral("de")));
    const int back = rowOf(SettingsContext, QStringLiteral("Zpět"));
    type(back, QStringLiteral("Abbruch"));

    QTest::mouseClick(m_editor->CloseButton, Qt::LeftButton);
    QVERIFY(m_editor->isVisible()); // not before the answer
    QMessageBox *box = nullptr;
    // The question box may open after the click returns; it is waited for by its object name.
    QTRY_VERIFY((box = m_editor->findChild<QMessageBox *>(QStringLiteral("SaveChanges"))));
    // The question names the language with unsaved edits.
    QVERIFY2(box->text().contains(QStringLiteral("de")), qPrintable(box->text()));
    QAbstractButton *chosen = nullptr;
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == answer)
            chosen = button;
    }
    QVERIFY(chosen);
    QTest::mouseClick(chosen, Qt::LeftButton);

    QTRY_COMPARE(m_editor->isVisible(), !closed);
    QCOMPARE(translationIn(germanFile(), SettingsContext, QStringLiteral("Zpět")), inFile);
    const bool kept = !closed;
    // The edit is still pending only when the editor stayed open; after either closing answer
    // nothing is left unsaved.
    QCOMPARE(m_engine->hasUnsavedChanges(QStringLiteral("de")), kept);
    // What the table shows next: the edit while it is kept, else the file.
    QCOMPARE(m_editor->Table->item(back, TForm_Translation::TranslationColumn)->text(),
             kept ? QStringLiteral("Abbruch") : inFile);
    if (closed) {
        // Nothing left to ask about: a second close goes through at once.
        m_editor->show();
        // close() returns true only when the window really closed; with nothing unsaved no
        // question should stop it.
        QVERIFY(m_editor->close());
    }
}

// Typed text hides every row that has it in no column, compared without regard to case. Clearing
// the field shows every row again.
void TestTranslationEditor::searchFilters()
{
    openEditor();
    QVERIFY(m_editor->showLanguage(QStringLiteral("de")));
    QTableWidget *table = m_editor->Table;
    // Row numbers that the search has not hidden.
    auto visibleRows = [table] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->isRowHidden(row))
                rows << row;
        }
        return rows;
    };
    QCOMPARE(visibleRows().size(), table->rowCount());

    // By design text, any case; by translation; by window.
    const struct
    {
        const char *typed;
        const char *mustShow;
    } searches[] = {{"JAZYKA", "Výběr jazyka:"}, {"sprache", "Výběr jazyka:"}, {"zp", "Zpět"}};
    for (const auto &search : searches) {
        m_editor->SearchEdit->clear();
        QTest::keyClicks(m_editor->SearchEdit, QString::fromUtf8(search.typed));
        const QList<int> rows = visibleRows();
        // Some rows must stay and some must go, so a filter that hides nothing or everything
        // fails.
        QVERIFY2(!rows.isEmpty() && rows.size() < table->rowCount(), search.typed);
        QVERIFY(rows.contains(rowOf(SettingsContext, QString::fromUtf8(search.mustShow))));
        // Every row left must contain the typed text in at least one of its columns.
        for (int row : rows) {
            bool found = false;
            for (int column = 0; column < table->columnCount(); ++column)
                found = found
                    || table->item(row, column)
                           ->text()
                           .contains(QString::fromUtf8(search.typed), Qt::CaseInsensitive);
            QVERIFY2(found, qPrintable(table->item(row, 1)->text()));
        }
    }
    // The context name as the search text leaves only rows of that context.
    m_editor->SearchEdit->setText(QStringLiteral("TForm_Settings"));
    for (int row : visibleRows())
        QCOMPARE(table->item(row, TForm_Translation::ContextColumn)->text(), SettingsContext);
    m_editor->SearchEdit->clear();
    QCOMPARE(visibleRows().size(), table->rowCount());
}

QTEST_MAIN(TestTranslationEditor)
#include "tst_translationeditor.moc"
