// Every window of the program in every shipped language, at the density
// the test runs in (96 or 192 dpi, two entries of the suite): no caption,
// button or check box may be cut off. Where a translation is longer than
// the design text, the layout must grow, not the text shrink.
#include "app/mainform.h"
#include "l10n/language.h"
#include "settings/translationeditor.h"
#include "support/appfixture.h"
#include "support/programwindows.h"
#include "widgets/elidedlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using TestSupport::Program;

namespace {

QString plain(QString text)
{
    // An accelerator's "&" takes no room; "&&" shows one.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

int textWidth(const QWidget *widget, const QString &text)
{
    int widest = 0;
    for (const QString &line : plain(text).split(QLatin1Char('\n')))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// What does not fit in one widget of a shown window, as a readable line.
QStringList cutOff(const QWidget *window)
{
    QStringList problems;
    auto report = [&](const QWidget *w, const QString &text, int need, int have) {
        problems << QStringLiteral("%1/%2 \"%3\": needs %4 px, has %5")
                        .arg(window->objectName(), w->objectName(), text)
                        .arg(need)
                        .arg(have);
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->width() <= 1)
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            // Eliding labels show outside texts (door names) on purpose.
            if (qobject_cast<const ElidedLabel *>(w) || label->wordWrap() || label->text().isEmpty()
                || label->textFormat() == Qt::RichText)
                continue;
            const int need = textWidth(label, label->text());
            if (need > label->contentsRect().width() + 1)
                report(label, label->text(), need, label->contentsRect().width());
        } else if (const auto *box = qobject_cast<const QGroupBox *>(w)) {
            const int need = textWidth(box, box->title()) + 8;
            if (!box->title().isEmpty() && need > box->width())
                report(box, box->title(), need, box->width());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            const int need = button->sizeHint().width();
            if (need > button->width() + 1)
                report(button, button->text(), need, button->width());
        }
    }
    return problems;
}

} // namespace

class TestLayouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsFitTheirTexts_data();
    void windowsFitTheirTexts();
    void cleanupTestCase();
};

void TestLayouts::initTestCase()
{
    // As the program entry does: the density decides the program's scale.
    Global::ScreenScale = int(QGuiApplication::primaryScreen()->logicalDotsPerInch()) / 96;
    qInfo("testing at %d dpi, scale %d",
          int(QGuiApplication::primaryScreen()->logicalDotsPerInch()), Global::ScreenScale);
}

void TestLayouts::cleanupTestCase()
{
    Language::SetCurrentLanguage(QStringLiteral("cs"));
}

void TestLayouts::windowsFitTheirTexts_data()
{
    QTest::addColumn<QString>("code");
    for (const LanguageInfo &language : Language::engine().languages())
        QTest::newRow(qPrintable(language.code)) << language.code;
}

void TestLayouts::windowsFitTheirTexts()
{
    QFETCH(QString, code);
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    TestSupport::writeIni(TestSupport::loopbackIni(2).replace(
        "CurrentLanguageISO=cs", "CurrentLanguageISO=" + code.toUtf8()));
    Program program;
    program.main->show();
    QTRY_COMPARE(Language::CurrentLanguage(), code);
    QTest::qWait(50); // the windows hear of the language
    // The translation editor is the settings dialog's, opened on request.
    program.main->ShowSettings();
    emit program.settings->translationEditorRequested();
    auto *editor = program.settings->findChild<TForm_Translation *>();
    QVERIFY(editor);
    const QList<QWidget *> windows {
        program.main.get(),  program.settings.get(),      editor,
        program.about.get(), program.documentation.get(), program.diagnostics.get()};
    QStringList problems;
    for (QWidget *window : windows) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(20);
        problems << cutOff(window);
        if (window != program.main.get())
            window->hide();
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    // As the program entry does: the program scales itself by the density
    // (QT_FONT_DPI here), so Qt's own scaling stays off.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TestLayouts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layouts.moc"
