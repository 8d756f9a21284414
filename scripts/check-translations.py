#!/usr/bin/python3
"""Checks the interface catalogues against the English ones.

    check-translations.py [--counts] [--lang xx ...] <Translations folder>

For every message of velistrom_en.ts and ilvexlib_en.ts, each other
language's catalogue of the same kind must hold a finished translation:
present, not "unfinished", not empty, every plural form filled (as many as
the language has). Against the English text (the English catalogue's
translation, since a source may be a key):
  - the placeholders %1..%99 and %n, as a multiset, are the same;
  - an accelerator "&" is there exactly when the English text has one
    ("&&" and character entities such as "&amp;" do not count);
  - the markup tags, as a multiset of opening and closing names, are the
    same, and they nest;
  - a file dialog filter keeps its patterns ("(*.png)") as they are.
Each fault is one line: language, catalogue, context, source, what is wrong.
--counts prints finished/total per catalogue and exits 0.
"""

import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

LANGUAGES = ["de", "fr", "es", "it", "pt", "jp", "cn", "ru"]
CATALOGUES = ["velistrom", "ilvexlib"]
# Plural forms per language, as Qt counts them.
NUMERUS_FORMS = {"en": 2, "de": 2, "fr": 2, "es": 2, "it": 2, "pt": 2, "ru": 3, "jp": 1, "cn": 1}
VOID_TAGS = {"br", "img", "hr", "meta", "input", "col", "area", "base", "link", "param", "source", "wbr"}

PLACEHOLDER = re.compile(r"%(?:L?[1-9][0-9]?|n)")
ENTITY = re.compile(r"&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);")
FILE_PATTERNS = re.compile(r"\(\*\.[^()]*\)")
TAG = re.compile(r"<(/?)([A-Za-z][A-Za-z0-9]*)\b[^<>]*?(/?)>")


def load(path):
    """(context, source, comment) -> message element, in file order."""
    result = collections.OrderedDict()
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name") or ""
        for message in context.findall("message"):
            comment = message.findtext("comment") or ""
            result[(name, message.findtext("source") or "", comment)] = message
    return result


def forms(message):
    """The translation's texts: one, or one per plural form."""
    translation = message.find("translation")
    if translation is None:
        return []
    if message.get("numerus") == "yes":
        return [f.text or "" for f in translation.findall("numerusform")]
    return [translation.text or ""]


def finished(message):
    translation = message.find("translation")
    return translation is not None and translation.get("type") not in ("unfinished", "vanished", "obsolete")


def placeholders(text):
    return collections.Counter(m.group(0).replace("%L", "%") for m in PLACEHOLDER.finditer(text))


def has_accelerator(text):
    text = ENTITY.sub("", text.replace("&&", ""))
    return "&" in text


def tags(text):
    return collections.Counter((m.group(1) + m.group(2).lower()) for m in TAG.finditer(text) if not m.group(3))


def nesting_fault(text):
    stack = []
    for m in TAG.finditer(text):
        closing, name, selfclosing = m.group(1), m.group(2).lower(), m.group(3)
        if selfclosing or name in VOID_TAGS:
            continue
        if not closing:
            stack.append(name)
        elif name in stack:
            # HTML lets an inner element close with its parent; only a close
            # without an open is a fault.
            while stack and stack.pop() != name:
                pass
        else:
            return "</%s> closes nothing" % name
    return None


def describe(counter):
    return " ".join(sorted(counter.elements())) or "none"


def check_message(english, translated, lang):
    """The faults of one translated message, as texts."""
    if translated is None:
        return ["missing"]
    if not finished(translated):
        return ["unfinished"]
    texts = forms(translated)
    if translated.get("numerus") == "yes" and len(texts) != NUMERUS_FORMS[lang]:
        return ["has %d plural forms, %s needs %d" % (len(texts), lang, NUMERUS_FORMS[lang])]
    if not texts or any(not t.strip() for t in texts):
        return ["empty"]
    reference = (forms(english) or [english.findtext("source") or ""])[-1]
    if not reference.strip():
        reference = english.findtext("source") or ""
    faults = []
    for text in texts:
        want, got = placeholders(reference), placeholders(text)
        if want != got:
            faults.append("placeholders %s, the English text has %s" % (describe(got), describe(want)))
        if has_accelerator(reference) != has_accelerator(text):
            faults.append(
                "accelerator & %s" % ("missing" if has_accelerator(reference) else "where the English text has none")
            )
        if FILE_PATTERNS.findall(reference) != FILE_PATTERNS.findall(text):
            faults.append("file patterns %s, the English text has %s"
                          % (" ".join(FILE_PATTERNS.findall(text)) or "none",
                             " ".join(FILE_PATTERNS.findall(reference))))
        if tags(reference) != tags(text):
            faults.append("markup %s, the English text has %s" % (describe(tags(text)), describe(tags(reference))))
        else:
            fault = nesting_fault(text)
            if fault:
                faults.append("markup: " + fault)
    return sorted(set(faults))


def main(argv):
    counts = "--counts" in argv
    argv = [a for a in argv if a != "--counts"]
    langs = LANGUAGES
    if "--lang" in argv:
        i = argv.index("--lang")
        langs = []
        for a in argv[i + 1 :]:
            if a.startswith("-") or os.path.isdir(a):
                break
            langs.append(a)
        argv = argv[:i] + argv[i + 1 + len(langs) :]
    if len(argv) != 1:
        sys.exit(__doc__)
    folder = argv[0]
    faults = 0
    for base in CATALOGUES:
        english = load(os.path.join(folder, base + "_en.ts"))
        for lang in langs:
            path = os.path.join(folder, "%s_%s.ts" % (base, lang))
            own = load(path) if os.path.exists(path) else {}
            done = 0
            for k, message in english.items():
                problems = check_message(message, own.get(k), lang)
                if not problems:
                    done += 1
                elif not counts:
                    context, source, comment = k
                    shown = source if len(source) <= 80 else source[:77] + "..."
                    for p in problems:
                        print("%s %s [%s] %r%s: %s" % (lang, base, context, shown,
                                                       " (%s)" % comment if comment else "", p))
                        faults += 1
            if counts:
                print("%s_%s.ts: %d/%d finished" % (base, lang, done, len(english)))
    if counts:
        return 0
    if faults:
        print("%d fault(s)" % faults)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
