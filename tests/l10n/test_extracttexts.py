#!/usr/bin/env python3
"""The design-text extraction on small sources written to try its rules:
which class a text belongs to, how literals are read, what is not a text.

    test_extracttexts.py TOOLS/extracttexts.py
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

WINDOW_H = r'''
#pragma once
#include <QDialog>
class TForm_Demo : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Demo(QWidget *parent = nullptr);
    ~TForm_Demo() override;
    // Inline members belong to the class as well: tr("not in a comment")
    QString inlineText() const { return tr("Vložený text"); }
    enum class Mode { A, B };
    struct Inner
    {
        QString innerText() const { return tr("Vnitřní"); }
    };
    static const char *const Table[2];
private:
    void caption(QLabel *label, const char *text);
};
'''

WINDOW_CPP = r'''
#include "window.h"
#define LATER tr("not a window text")

namespace {
const char *const FreeTable[] = {QT_TRANSLATE_NOOP("TForm_Other", "Cizí kontext")};
} // namespace

const char *const TForm_Demo::Table[2] = {QT_TR_NOOP("Tabulka"), nullptr};

TForm_Demo::TForm_Demo(QWidget *parent)
    : QDialog(parent), m_value(3)
{
    setWindowTitle(tr("Okno"));
    caption(label, QT_TR_NOOP("Popisek:"));
    /* tr("commented out") */
    const QString quoted = QStringLiteral("tr(\"inside a string\")");
    auto later = [this] { return tr("V lambdě"); };
    label->setToolTip(tr("Dlouhá nápověda, "
                         "pokračuje na dalším řádku"));
    label->setText(tr("Řádek\nDruhý \"uvozovky\" \\ a\ttab"));
    button->setText(tr(Table[0]));
    box->setText(QObject::tr("Obecný"));
    box->setTitle(QCoreApplication::translate("TMessages", "Ano"));
    other->setText(tr("Okno"));
}

TForm_Demo::~TForm_Demo()
{
    qDebug() << tr("Destruktor");
}

void TForm_Demo::caption(QLabel *label, const char *text)
{
    label->setText(tr(text));
}

namespace Helpers {
void Ns::Owner::method()
{
    tr("Vnořený kvalifikátor");
}
} // namespace Helpers
'''

SECOND_CPP = r'''
#include "window.h"
void TForm_Second::show()
{
    setWindowTitle(tr("Okno"));
}
'''

ORPHAN_CPP = r'''
QString helper()
{
    return QT_TR_NOOP("Bez třídy");
}
'''


class Extraction(unittest.TestCase):
    def run_script(self, files, *arguments):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = pathlib.Path(root, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            return subprocess.run([sys.executable, SCRIPT, "--root", root, *arguments],
                                  capture_output=True, text=True, encoding="utf-8")

    def test_contexts_and_texts(self):
        done = self.run_script({"demo/window.h": WINDOW_H, "demo/window.cpp": WINDOW_CPP,
                                "demo/second.cpp": SECOND_CPP}, "demo")
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = [tuple(line.split("\t")) for line in done.stdout.splitlines()]
        # Files in name order, texts in the order each file first uses them.
        self.assertEqual(rows, [
            ("TForm_Second", "Okno"),
            ("TForm_Other", "Cizí kontext"),
            ("TForm_Demo", "Tabulka"),
            ("TForm_Demo", "Okno"),
            ("TForm_Demo", "Popisek:"),
            ("TForm_Demo", "V lambdě"),
            ("TForm_Demo", "Dlouhá nápověda, pokračuje na dalším řádku"),
            ("TForm_Demo", "Řádek\\nDruhý \"uvozovky\" \\\\ a\\ttab"),
            ("QObject", "Obecný"),
            ("TMessages", "Ano"),
            ("TForm_Demo", "Destruktor"),
            ("Owner", "Vnořený kvalifikátor"),
            ("TForm_Demo", "Vložený text"),
            ("Inner", "Vnitřní"),
        ])

    def test_where(self):
        done = self.run_script({"demo/second.cpp": SECOND_CPP}, "--where", "demo")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "TForm_Second\tOkno\tdemo/second.cpp:5\n")

    def test_text_without_a_class_is_a_fault(self):
        done = self.run_script({"demo/orphan.cpp": ORPHAN_CPP, "demo/second.cpp": SECOND_CPP},
                               "demo")
        self.assertEqual(done.returncode, 1)
        self.assertIn("demo/orphan.cpp:4: \"Bez třídy\" has no class", done.stderr)
        self.assertIn("TForm_Second\tOkno", done.stdout)

    def test_missing_folder_is_a_fault(self):
        done = self.run_script({"demo/second.cpp": SECOND_CPP}, "demo", "gone")
        self.assertEqual(done.returncode, 1)
        self.assertIn("gone/: no such folder", done.stderr)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
