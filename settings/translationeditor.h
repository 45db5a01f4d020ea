// The translation editor: every design text beside its translation in one
// language, edited in place and saved into that language's file through
// the language engine, and the start of a file for a new language. It is a
// window of the settings dialog, opened by a double click on the language
// caption; the dialog owns it.
#pragma once

#include "l10n/languageengine.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class TForm_Translation : public QWidget
{
    Q_OBJECT
public:
    enum Column { ContextColumn, DesignColumn, TranslationColumn };

    explicit TForm_Translation(LanguageEngine &engine, QWidget *parent = nullptr);

    // The code of the language the table shows.
    QString shownCode() const;
    // Shows the language with this code; false when the list has none.
    bool showLanguage(const QString &code);
    // Whether a row of the table is marked as not translated yet.
    bool isMarkedUntranslated(int row) const;

    QComboBox *LanguageBox = nullptr;
    QLabel *NoteLabel = nullptr; // why the design language cannot be edited
    QLineEdit *SearchEdit = nullptr;
    QTableWidget *Table = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *NewButton = nullptr;
    QPushButton *CloseButton = nullptr;

public slots:
    // Writes the shown language's file; false when it could not.
    bool save();
    // Asks for the code and name of a new language.
    void newLanguage();

signals:
    // Lines for the event log: the engine's, and the editor's failures.
    void OnLog(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void retranslate();
    void fillLanguages(const QString &select);
    void fillTable();
    void applyFilter();
    void translationEdited(QTableWidgetItem *item);
    void markRow(int row);
    // The languages edited but not saved, by code.
    QStringList unsavedCodes() const;
    void askToSaveOnClose(const QStringList &codes);
    void createLanguage(const QString &code, const QString &name);
    void fail(const QString &message, const QString &detail);

    LanguageEngine &m_engine;
    QLabel *m_languageLabel = nullptr;
    QLabel *m_searchLabel = nullptr;
    QList<TranslationRow> m_rows;
    bool m_filling = false;
    // Set once the close question has been answered, so the close it
    // leads to goes through.
    bool m_closeAnswered = false;
};
