// The language engine: knows the languages in the language folder, makes
// one of them current for every window and the message lexicon, and edits
// language files for the translation editor.
#pragma once

#include "designcatalogue.h"
#include "languagefile.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class LanguageTranslator;
class QTranslator;

struct LanguageInfo
{
    QString code;
    QString name;
    // The language file; empty for the design language, which has none.
    QString path;
};

// What setting the current language did.
struct LanguageSwitch
{
    // False when the value named the current language already (nothing
    // was done) or when the language stayed what it was.
    bool switched = false;
    // The current language afterwards.
    QString code;
    // Lines for the event log, severity prefix first: which language now
    // speaks, or why a language could not (an unknown code, a damaged file).
    QStringList log;
};

// One row of the translation editor.
struct TranslationRow
{
    DesignText design;
    QString translation; // empty: not translated yet
};

class LanguageEngine : public QObject
{
    Q_OBJECT
public:
    // Language files are looked for in folder; the catalogue is the
    // program's own unless setCatalogue() says otherwise.
    explicit LanguageEngine(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    ~LanguageEngine() override;

    // The folder "lang" beside the program.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    // The design language first, then each language file, by code.
    QList<LanguageInfo> languages() const;
    QString currentCode() const { return m_code; }
    QString currentName() const { return m_name; }
    bool isDesignLanguage() const { return !m_translator; }

    // Makes the language with this code or name current for every window
    // (they receive QEvent::LanguageChange) and the lexicon. A value equal
    // to the current code or the current name does nothing. A value no
    // language file answers to, or a file that cannot be used, leaves the
    // program in its design texts, and the log says why.
    LanguageSwitch setCurrentLanguage(const QString &codeOrName);

    // The design texts that the editor lists and a new file holds.
    const QList<DesignText> &catalogue() const { return m_catalogue; }
    void setCatalogue(const QList<DesignText> &catalogue) { m_catalogue = catalogue; }

    // The translation editor's operations. A language is edited in memory
    // until saveLanguage() writes its file; the design language has no file
    // and cannot be edited. Failures return false (or nothing) with a
    // sentence in error.
    //
    // Every design text of the catalogue beside its translation in a language.
    QList<TranslationRow> translations(const QString &code, QString *error = nullptr);
    bool setTranslation(const QString &code, const DesignText &design, const QString &translation,
                        QString *error = nullptr);
    bool hasUnsavedChanges(const QString &code) const;
    // Forgets the edits of a language that were not saved: its file
    // speaks again the next time the language is edited.
    void discardChanges(const QString &code) { m_drafts.remove(code); }
    // Writes the language's file; when it is the current language, the
    // windows show the saved texts at once.
    bool saveLanguage(const QString &code, QString *error = nullptr);
    // Starts a language file for a code that has none yet: every design
    // text with an empty translation. name is the language's own name
    // ("Deutsch"); the code stands for it when empty.
    bool createLanguage(const QString &code, const QString &name, QString *error = nullptr);

    // Where the file of a language is (whether or not it exists).
    QString filePath(const QString &code) const;

signals:
    // Every log line that setCurrentLanguage() returns, and the editor's.
    void logLine(const QString &line);
    void languageChanged(const QString &code);

private:
    struct Draft
    {
        LanguageFile file;
        bool changed = false;
        bool damaged = false; // it loaded with problems: keep the original on saving
    };

    Draft *draft(const QString &code, QString *error);
    void install(const LanguageFile *file);
    QString describe(const QString &code, const QString &name) const;

    QString m_folder;
    QList<DesignText> m_catalogue;
    QString m_code;
    QString m_name;
    std::unique_ptr<LanguageTranslator> m_translator;
    // Qt's own texts (the buttons of standard dialogs) in the same language,
    // where the system has them.
    std::unique_ptr<QTranslator> m_qtTranslator;
    QHash<QString, Draft> m_drafts;
};
