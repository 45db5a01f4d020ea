/*
 * Keeps the current interface language and the drafts the translation editor changes, all backed
 * by files in one folder named by code plus the extension. setCurrentLanguage resolves a code or a
 * display name to a file, loads it and installs its translator along with Qt's own translations,
 * or else falls back to the design language. Log lines are gathered during a switch and emitted at
 * its end, followed by languageChanged when something changed. draft loads a language on first
 * access, setTranslation edits it, and saveLanguage writes it and reinstalls it when it is the
 * current language.
 */
#include "languageengine.h"

#include "languagesettings.h"
#include "languagetranslator.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>

namespace {

// A code names a file, so it must not name a path.
bool isCodeShaped(const QString &value)
{
    // One to sixteen letters, digits, underscores or hyphens: "pt_BR" passes, while "../x" fails,
    // so no dot or slash reaches a file path.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{1,16}$"));
    return shape.match(value).hasMatch();
}

bool namesDesignLanguage(const QString &value)
{
    // The design language may be named by its code, its name or its ISO code, and any of the three
    // selects it.
    return value == LanguageSettings::designCode() || value == LanguageSettings::designName()
        || value == QString::fromUtf8(LanguageSettings::DesignLanguageIso);
}

QString fileExtension()
{
    return QString::fromLatin1(LanguageSettings::Extension);
}

} // namespace

LanguageEngine::LanguageEngine(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_catalogue(DesignCatalogue::builtIn())
    , m_code(LanguageSettings::designCode())
    , m_name(LanguageSettings::designName())
{ }

LanguageEngine::~LanguageEngine()
{
    // Installing nothing removes both translators from the application before the engine's
    // pointers destroy them.
    install(nullptr);
}

QString LanguageEngine::defaultFolder()
{
    return Folders::join(Folders::programFolder(), QString::fromLatin1(LanguageSettings::Folder));
}

QString LanguageEngine::filePath(const QString &code) const
{
    return Folders::join(m_folder, code + fileExtension());
}

QString LanguageEngine::describe(const QString &code, const QString &name) const
{
    // A missing name, or one equal to the code, is not shown twice: ("nl", "Nederlands") gives
    // "Nederlands (nl)", and ("nl", "") gives "nl".
    return name.isEmpty() || name == code ? code : QStringLiteral("%1 (%2)").arg(name, code);
}

QList<LanguageInfo> LanguageEngine::languages() const
{
    // The design language always comes first and has an empty path, since it has no file.
    QList<LanguageInfo> list {{LanguageSettings::designCode(), LanguageSettings::designName(), {}}};
    const QDir dir(m_folder);
    const QStringList files
        = dir.entryList({QLatin1Char('*') + fileExtension()}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString code = file.chopped(fileExtension().size());
        // Files whose base name is not code-shaped, or that would stand for the design language,
        // are not listed.
        if (!isCodeShaped(code) || namesDesignLanguage(code))
            continue;
        QStringList problems;
        const auto language = LanguageFile::load(dir.filePath(file), &problems);
        if (!language)
            continue; // not a language file: setting it by code says why
        // A file without a name of its own is listed under its code.
        list.append({code, language->name.isEmpty() ? code : language->name, dir.filePath(file)});
    }
    return list;
}

void LanguageEngine::install(const LanguageFile *file)
{
    // The new translator goes in before the old one leaves, so no window
    // is ever asked to show the design texts in between.
    std::unique_ptr<LanguageTranslator> old = std::move(m_translator);
    std::unique_ptr<QTranslator> oldQt = std::move(m_qtTranslator);
    if (file) {
        m_translator = std::make_unique<LanguageTranslator>(*file);
        auto qt = std::make_unique<QTranslator>();
        // Qt's own translations are looked for as qtbase_ plus the code in Qt's translation
        // folder; if none loads, only the program's translator is installed.
        if (qt->load(QStringLiteral("qtbase_") + file->code,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_qtTranslator = std::move(qt);
    }
    // Without an application object the pointers are still swapped but nothing is installed, and
    // the old translators are deleted on return.
    if (!QCoreApplication::instance())
        return;
    if (m_qtTranslator)
        QCoreApplication::installTranslator(m_qtTranslator.get());
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
    if (oldQt)
        QCoreApplication::removeTranslator(oldQt.get());
    if (old)
        QCoreApplication::removeTranslator(old.get());
}

LanguageSwitch LanguageEngine::setCurrentLanguage(const QString &codeOrName)
{
    LanguageSwitch result;
    result.code = m_code;
    // Asking for the current language by its code or its name returns at once with the current
    // code and no log lines.
    if (codeOrName == m_code || codeOrName == m_name)
        return result;

    auto finish = [&](const QString &code, const QString &name, const LanguageFile *file) {
        // Loading any file counts as a change; falling back to the design language counts only
        // when another language was current.
        const bool changed = code != m_code || file;
        install(file);
        m_code = code;
        m_name = name;
        result.switched = changed;
        result.code = code;
        // The gathered log is emitted only now, after the translator is installed and the code and
        // name are updated.
        for (const QString &line : std::as_const(result.log))
            emit logLine(line);
        if (changed)
            emit languageChanged(code);
        return result;
    };
    auto designTexts = [&] {
        return finish(LanguageSettings::designCode(), LanguageSettings::designName(), nullptr);
    };

    if (namesDesignLanguage(codeOrName)) {
        result.log.append(
            QStringLiteral("INFO: Language: %1, the design language")
                .arg(describe(LanguageSettings::designCode(), LanguageSettings::designName())));
        return designTexts();
    }

    // By code first (the settings store codes), then by a file's name.
    QString path;
    // A code is looked up only when it is code-shaped and its file exists; "nl" finds nl plus the
    // extension in the folder.
    if (isCodeShaped(codeOrName) && QFileInfo::exists(filePath(codeOrName)))
        path = filePath(codeOrName);
    if (path.isEmpty()) {
        const QList<LanguageInfo> known = languages();
        // Only entries with a path, that is files, are matched by name; the design language was
        // handled above.
        const auto byName = std::find_if(known.cbegin(), known.cend(), [&](const LanguageInfo &l) {
            return !l.path.isEmpty() && l.name == codeOrName;
        });
        if (byName != known.cend()) {
            if (byName->code == m_code)
                return result; // the current language, named by its name
            path = byName->path;
        }
    }
    const QString fallback
        = QStringLiteral("the program runs on in its design language %1")
              .arg(describe(LanguageSettings::designCode(), LanguageSettings::designName()));
    // An unknown code or name is logged and the design language is installed, so an earlier
    // language does not stay on.
    if (path.isEmpty()) {
        result.log.append(QStringLiteral("WARNING: Language \"%1\": no language file %2 in %3; %4")
                              .arg(codeOrName,
                                   isCodeShaped(codeOrName) ? codeOrName + fileExtension()
                                                            : QStringLiteral("of that name"),
                                   QDir::toNativeSeparators(m_folder), fallback));
        return designTexts();
    }

    QStringList problems;
    auto file = LanguageFile::load(path, &problems);
    const QString shownPath = QDir::toNativeSeparators(path);
    // Each problem is logged; only a file that load refuses is left unused.
    for (const QString &problem : std::as_const(problems))
        result.log.append(QStringLiteral("WARNING: Language file %1: %2").arg(shownPath, problem));
    if (!file) {
        result.log.append(
            QStringLiteral("WARNING: Language file %1 not used; %2").arg(shownPath, fallback));
        return designTexts();
    }
    // The code comes from the file's name, not from the text asked for, so a switch by display
    // name still records the code.
    const QString code = QFileInfo(path).completeBaseName();
    file->code = code;
    if (file->name.isEmpty())
        file->name = code;
    result.log.append(
        QStringLiteral("INFO: Language: %1 from %2").arg(describe(code, file->name), shownPath));
    // An edited draft of this language is not the file: the file speaks.
    return finish(code, file->name, &*file);
}

LanguageEngine::Draft *LanguageEngine::draft(const QString &code, QString *error)
{
    auto fail = [error](const QString &text) -> Draft * {
        if (error)
            *error = text;
        return nullptr;
    };
    if (namesDesignLanguage(code))
        return fail(
            QStringLiteral("%1 is the design language: its texts are the design texts").arg(code));
    if (!isCodeShaped(code))
        return fail(QStringLiteral("\"%1\" is not a language code").arg(code));
    // A draft, once loaded, is returned again, so edits last until saved and later reads see them
    // rather than the file.
    if (auto it = m_drafts.find(code); it != m_drafts.end())
        return &*it;
    QStringList problems;
    auto file = LanguageFile::load(filePath(code), &problems);
    if (!file)
        return fail(QStringLiteral("Language file %1: %2")
                        .arg(QDir::toNativeSeparators(filePath(code)), problems.join(u"; ")));
    for (const QString &problem : std::as_const(problems))
        emit logLine(QStringLiteral("WARNING: Language file %1: %2")
                         .arg(QDir::toNativeSeparators(filePath(code)), problem));
    file->code = code;
    if (file->name.isEmpty())
        file->name = code;
    // A file that loaded with problems gives a damaged draft, so its first save keeps a backup of
    // the file.
    return &*m_drafts.insert(code, Draft {*file, false, !problems.isEmpty()});
}

QList<TranslationRow> LanguageEngine::translations(const QString &code, QString *error)
{
    const Draft *language = draft(code, error);
    if (!language)
        return {};
    QList<TranslationRow> rows;
    // One row per catalogue entry, in catalogue order, each paired with the draft's translation of
    // it.
    rows.reserve(m_catalogue.size());
    for (const DesignText &text : std::as_const(m_catalogue))
        rows.append({text, language->file.translation(text)});
    return rows;
}

bool LanguageEngine::setTranslation(const QString &code, const DesignText &design,
                                    const QString &translation, QString *error)
{
    Draft *language = draft(code, error);
    if (!language)
        return false;
    // DesignText compares context, text and lexicon index together, so a lexicon text given with
    // index -1 is refused.
    if (!m_catalogue.contains(design)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a design text of %2")
                         .arg(design.text, design.context);
        return false;
    }
    // Lexicon items are stored by index, all other texts by context and text.
    if (design.lexiconIndex >= 0)
        language->file.setLexiconItem(design.lexiconIndex, translation);
    else
        language->file.setTranslation(design.context, design.text, translation);
    language->changed = true;
    return true;
}

bool LanguageEngine::hasUnsavedChanges(const QString &code) const
{
    // value looks the code up without adding a draft for it.
    return m_drafts.value(code).changed;
}

bool LanguageEngine::saveLanguage(const QString &code, QString *error)
{
    Draft *language = draft(code, error);
    if (!language)
        return false;
    const QString path = filePath(code);
    if (language->damaged) {
        // Lines the engine could not read are not in the draft; the file as
        // it was stays beside the new one, so nobody's work is lost.
        const QString backup = path + QStringLiteral(".bak");
        // Any older backup is removed first, because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(backup);
        if (QFile::copy(path, backup))
            emit logLine(
                QStringLiteral("INFO: Language file %1 kept as %2 before saving")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
        // The flag is cleared even when the copy fails, so later saves make no further backup.
        language->damaged = false;
    }
    // A failed save leaves the draft marked as changed.
    if (!language->file.save(path, m_catalogue, error))
        return false;
    language->changed = false;
    emit logLine(
        QStringLiteral("INFO: Language file %1 saved").arg(QDir::toNativeSeparators(path)));
    // The saved draft is reinstalled only when it is the current language and a translator is in
    // place, so the windows show the edits at once.
    if (code == m_code && m_translator) {
        install(&language->file);
        emit languageChanged(code);
    }
    return true;
}

bool LanguageEngine::createLanguage(const QString &code, const QString &name, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // New codes are held to a stricter shape than isCodeShaped: two or three lower-case letters,
    // optionally with a region after _ or -, as in "nl", "pt_BR" or "sr-Latn".
    static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}([_-][A-Za-z]{2,4})?$"));
    if (namesDesignLanguage(code))
        return fail(QStringLiteral("%1 is the design language: it needs no file").arg(code));
    if (!shape.match(code).hasMatch())
        return fail(QStringLiteral("\"%1\" is not a language code: use the two lower-case "
                                   "letters of the language, such as \"nl\"")
                        .arg(code));
    const QString path = filePath(code);
    // An existing file is never overwritten here; it is changed through draft and saveLanguage.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 exists already").arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("the folder %1 cannot be created")
                        .arg(QDir::toNativeSeparators(m_folder)));
    LanguageFile file;
    file.code = code;
    // A blank or all-space name becomes the code; any other name is trimmed.
    file.name = name.trimmed().isEmpty() ? code : name.trimmed();
    if (!file.save(path, m_catalogue, error))
        return false;
    // The new file becomes a clean draft at once, so the editor works on it without reading the
    // file back.
    m_drafts.insert(code, Draft {file, false, false});
    emit logLine(
        QStringLiteral("INFO: Language file %1 created").arg(QDir::toNativeSeparators(path)));
    return true;
}
