#!/usr/bin/env python3
"""The captions a document names ({{English}} or {{English|Czech}}) against
the program's English language file and design texts: the typesetter's
check passes what the program shows and stops the build on anything else.

    test_documentcaptions.py TIVOK_ARTWORK EN.lng DESIGNTEXTS.txt DOC_FOLDER
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ARTWORK = ENGLISH = DESIGN = DOCS = None

# (document line, the problem the check reports, or None when it passes)
CASES = [
    ("{{File}} → {{Settings|Nastavení}}", None),
    ("{{Save and restart|Uložit a Restartovat}}", None),
    # A message the program shows by its number; its design text is the
    # comment above it in the language file.
    ("{{Unknown number|Neznámé telefonní číslo}}", None),
    # Accelerators, trailing colons and placeholders do not count.
    ("{{New language|&Nový jazyk…}} and {{Language|Výběr jazyka:}}", None),
    ("{{Camera connection lost, reconnecting in n s}}", None),
    ("{{Save and reboot}}", 'the program has no caption "Save and reboot"'),
    ("{{Cancel|Storno}}", 'the program\'s caption "Cancel" is not "Storno" in Czech'),
    # The Czech caption where the English one belongs.
    ("{{Uložit a Restartovat}}", 'the program has no caption "Uložit a Restartovat"'),
    ("{{|Zpět}}", "a caption without its English text"),
    # A translation still in the language file of a text the program no
    # longer has.
    ("{{Delete all}}", 'the program has no caption "Delete all"'),
]


def run(*args):
    return subprocess.run([ARTWORK, *map(str, args)], capture_output=True, text=True,
                          timeout=60)


class DocumentCaptions(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        # The English file with one translation of a text the program does
        # not have.
        self.english = self.folder / "en.lng"
        self.english.write_text(pathlib.Path(ENGLISH).read_text(encoding="utf-8")
                                + '\n[TForm_Settings]\n"Smazat vše" = "Delete all"\n',
                                encoding="utf-8")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_cases(self):
        for line, problem in CASES:
            with self.subTest(line=line):
                doc = self.folder / "case.md"
                doc.write_text("# Case\n\n" + line + "\n", encoding="utf-8")
                result = run("check", self.english, DESIGN, doc)
                if problem is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn("case.md:3: " + problem, result.stderr)

    def test_typesetting_stops_on_a_wrong_caption(self):
        doc = self.folder / "wrong.md"
        doc.write_text("# Wrong\n\nPress {{Save and reboot|Uložit a Restartovat}}.\n",
                       encoding="utf-8")
        pdf = self.folder / "wrong.pdf"
        result = run("pdf", doc, pdf, "Wrong", "--captions", self.english, DESIGN)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('wrong.md:3: the program has no caption "Save and reboot"', result.stderr)
        self.assertFalse(pdf.exists())

    def test_caption_is_printed_with_its_design_text(self):
        doc = self.folder / "right.md"
        doc.write_text("# Right\n\nPress {{Save and restart|Uložit a Restartovat}}.\n",
                       encoding="utf-8")
        pdf = self.folder / "right.pdf"
        result = run("pdf", doc, pdf, "Right", "--captions", self.english, DESIGN)
        self.assertEqual(result.returncode, 0, result.stderr)
        if shutil.which("pdftotext"):
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True,
                                  text=True).stdout
            self.assertIn("Press Save and restart (Uložit a Restartovat).", text)

    def test_shipped_documents(self):
        documents = sorted(pathlib.Path(DOCS).glob("*.md"))
        self.assertEqual(len(documents), 8)
        result = run("check", ENGLISH, DESIGN, *documents)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    ARTWORK, ENGLISH, DESIGN, DOCS = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
