#!/usr/bin/python3
"""The catalogue check on small catalogues written here: a sound set passes,
and each kind of fault is reported with its language, context and source.

    test_check_translations.py <check-translations.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else None
LANGS = ["de", "fr", "es", "it", "pt", "jp", "cn", "ru"]


def catalogue(lang, messages):
    """messages: (context, source, translation or list of plural forms or None, unfinished)."""
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>", '<TS version="2.1" language="%s">' % lang]
    by_context = {}
    for m in messages:
        by_context.setdefault(m[0], []).append(m)
    for context, ms in by_context.items():
        out.append("<context><name>%s</name>" % context)
        for _, source, text, unfinished in ms:
            attr = ' type="unfinished"' if unfinished else ""
            esc = lambda s: s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            if isinstance(text, list):
                forms = "".join("<numerusform>%s</numerusform>" % esc(f) for f in text)
                out.append('<message numerus="yes"><source>%s</source><translation%s>%s</translation></message>'
                           % (esc(source), attr, forms))
            elif text is None:
                continue
            else:
                out.append("<message><source>%s</source><translation%s>%s</translation></message>"
                           % (esc(source), attr, esc(text)))
        out.append("</context>")
    out.append("</TS>")
    return "\n".join(out)


ENGLISH = [
    ("Dialog", "&Save", "&Save", False),
    ("Dialog", "Delete %1?", "Delete %1?", False),
    ("Dialog", "Tip_HINT", "<b>Tip</b><br>Drag &amp; drop %1.", False),
    ("Dialog", "%n file(s)", ["%n file", "%n files"], False),
    ("Dialog", "Save && close", "Save && close", False),
    ("Dialog", "Images (*.png *.jpg)", "Images (*.png *.jpg)", False),
]
SOUND = {
    "Dialog": {
        "&Save": "&Speichern",
        "Delete %1?": "%1 löschen?",
        "Tip_HINT": "<b>Tipp</b><br>Ziehen &amp; ablegen: %1.",
        "%n file(s)": ["%n Datei", "%n Dateien"],
        "Save && close": "Speichern und schließen",
        "Images (*.png *.jpg)": "Bilder (*.png *.jpg)",
    }
}


class CheckTranslations(unittest.TestCase):
    def run_on(self, faulty_de=None, counts=False):
        """Writes English, a sound catalogue for every language (German
        replaced by faulty_de when given) and an empty library; runs the
        check."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        d = folder.name
        for base in ("velistrom", "ilvexlib"):
            english = ENGLISH if base == "velistrom" else []
            with open(os.path.join(d, base + "_en.ts"), "w", encoding="utf-8") as f:
                f.write(catalogue("en_US", english))
            for lang in LANGS:
                plural = {"ru": 3, "jp": 1, "cn": 1}.get(lang, 2)
                messages = []
                if base == "velistrom":
                    source = faulty_de if (lang == "de" and faulty_de is not None) else SOUND["Dialog"]
                    for context, s, _, _ in ENGLISH:
                        text = source.get(s)
                        unfinished = False
                        if isinstance(text, tuple):
                            text, unfinished = text
                        if isinstance(text, list) and lang != "de":
                            text = (["%n x"] * plural)
                        messages.append((context, s, text, unfinished))
                with open(os.path.join(d, "%s_%s.ts" % (base, lang)), "w", encoding="utf-8") as f:
                    f.write(catalogue(lang, messages))
        args = [sys.executable, CHECKER] + (["--counts"] if counts else []) + [d]
        return subprocess.run(args, capture_output=True, text=True)

    def faults_for(self, source, text):
        de = dict(SOUND["Dialog"])
        de[source] = text
        r = self.run_on(de)
        self.assertEqual(r.returncode, 1, r.stdout)
        lines = [l for l in r.stdout.splitlines() if l.startswith("de ")]
        self.assertTrue(lines, r.stdout)
        for l in lines:
            self.assertIn("[Dialog]", l)
            self.assertIn(repr(source), l)
        return "\n".join(lines)

    def test_sound_catalogues_pass(self):
        r = self.run_on()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_counts_per_catalogue(self):
        de = dict(SOUND["Dialog"])
        del de["Delete %1?"]
        r = self.run_on(de, counts=True)
        self.assertEqual(r.returncode, 0)
        self.assertIn("velistrom_de.ts: 5/6 finished", r.stdout)
        self.assertIn("velistrom_fr.ts: 6/6 finished", r.stdout)
        self.assertIn("ilvexlib_ru.ts: 0/0 finished", r.stdout)

    def test_faults(self):
        cases = [
            ("Delete %1?", None, "missing"),
            ("Delete %1?", ("%1 löschen?", True), "unfinished"),
            ("Delete %1?", "   ", "empty"),
            ("Delete %1?", "Löschen?", "placeholders none, the English text has %1"),
            ("Delete %1?", "%1 %2 löschen?", "placeholders %1 %2, the English text has %1"),
            ("&Save", "Speichern", "accelerator & missing"),
            ("Save && close", "&Speichern", "accelerator & where the English text has none"),
            ("Tip_HINT", "<b>Tipp<br>Ziehen &amp; ablegen: %1.", "markup"),
            ("Tip_HINT", "Tipp</b><b><br>Ziehen: %1.", "markup: </b> closes nothing"),
            ("%n file(s)", ["%n Datei"], "has 1 plural forms, de needs 2"),
            ("%n file(s)", ["%n Datei", ""], "empty"),
            ("%n file(s)", ["eine Datei", "%n Dateien"], "placeholders none, the English text has %n"),
            ("Images (*.png *.jpg)", "Bilder (*.png)", "file patterns (*.png), the English text has (*.png *.jpg)"),
        ]
        for source, text, expected in cases:
            with self.subTest(source=source, text=text):
                self.assertIn(expected, self.faults_for(source, text))

    def test_entities_and_doubled_ampersands_are_not_accelerators(self):
        de = dict(SOUND["Dialog"])
        de["Save && close"] = "Speichern &amp;&amp; schließen"
        r = self.run_on(de)
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main()
