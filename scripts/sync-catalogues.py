#!/usr/bin/python3
"""The steps of scripts/update-translations.sh that lupdate does not take.

    sync-catalogues.py english <en.ts> <before.ts> [--library <lib.ts>] [other.ts...]
        After lupdate: the product's catalogue drops the messages the
        library's catalogue <lib.ts> holds; every message without a
        translation gets the English text <before.ts> or another English
        catalogue has for it, or else its source text; the messages
        <before.ts> had and the new catalogue lacks are listed on stderr.
    sync-catalogues.py follow <xx.ts> <en.ts> <lang>
        Rewrites <xx.ts> with exactly the English catalogue's messages, in
        its order, each with the translation <xx.ts> has for it, a new one
        unfinished (with the language's number of plural forms).
"""

import copy
import os
import sys
import xml.etree.ElementTree as ET

# Plural forms per language, as Qt counts them.
NUMERUS_FORMS = {"en": 2, "de": 2, "fr": 2, "es": 2, "it": 2, "pt": 2, "ru": 3, "jp": 1, "cn": 1}


def key(context, message):
    comment = message.find("comment")
    return (context, message.findtext("source") or "", comment.text if comment is not None else "")


def messages(root):
    for context in root.findall("context"):
        name = context.findtext("name") or ""
        for message in context.findall("message"):
            yield name, message


def by_key(root):
    return {key(c, m): m for c, m in messages(root)}


def is_finished(message):
    translation = message.find("translation")
    return translation is not None and translation.get("type") not in ("unfinished", "vanished", "obsolete")


def fill_english(message, found):
    """Gives an untranslated message the English text of found (the same
    message in another catalogue), or else its source text."""
    translation = message.find("translation")
    if translation is None:
        translation = ET.SubElement(message, "translation")
    if is_finished(message) and ((translation.text or "").strip() or len(translation)):
        return
    translation.attrib.pop("type", None)
    for form in list(translation):
        translation.remove(form)
    translation.text = None
    if found is not None:
        copied = found.find("translation")
        translation.text = copied.text
        for form in copied:
            translation.append(copy.deepcopy(form))
        return
    source = message.findtext("source") or ""
    if message.get("numerus") == "yes":
        for _ in range(NUMERUS_FORMS["en"]):
            ET.SubElement(translation, "numerusform").text = source
    else:
        translation.text = source


def unfinished_copy(message, lang):
    result = copy.deepcopy(message)
    for child in list(result):
        if child.tag in ("translation", "translatorcomment"):
            result.remove(child)
    translation = ET.SubElement(result, "translation", {"type": "unfinished"})
    if message.get("numerus") == "yes":
        for _ in range(NUMERUS_FORMS[lang]):
            ET.SubElement(translation, "numerusform")
    return result


def sync_english(path, before_path, others, library):
    """others: English catalogues whose texts a new message may take;
    library: the library's English catalogue, whose messages the product's
    catalogue leaves to it (Qt asks the library's translator next)."""
    tree = ET.parse(path)
    root = tree.getroot()
    known = {}
    for other in others:
        if os.path.exists(other):
            known.update({k: m for k, m in by_key(ET.parse(other).getroot()).items() if is_finished(m)})
    shared = by_key(ET.parse(library).getroot()) if library else {}
    for context in root.findall("context"):
        name = context.findtext("name") or ""
        for message in context.findall("message"):
            if key(name, message) in shared:
                context.remove(message)
        if not context.findall("message"):
            root.remove(context)
    now = by_key(root)
    gone = [k for k in by_key(ET.parse(before_path).getroot()) if k not in now and k not in shared]
    for context, message in messages(root):
        fill_english(message, known.get(key(context, message)))
    if gone:
        sys.stderr.write("%s: %d message(s) no longer in the sources:\n" % (os.path.basename(path), len(gone)))
        for context, source, comment in gone:
            sys.stderr.write("    [%s] %s%s\n" % (context, source[:70], (" (" + comment + ")") if comment else ""))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def follow(path, english_path, lang):
    tree = ET.parse(path)
    root = tree.getroot()
    own = by_key(root)
    for context in root.findall("context"):
        root.remove(context)
    for context in ET.parse(english_path).getroot().findall("context"):
        name = context.findtext("name") or ""
        out = ET.SubElement(root, "context")
        ET.SubElement(out, "name").text = name
        for message in context.findall("message"):
            found = own.get(key(name, message))
            out.append(copy.deepcopy(found) if found is not None else unfinished_copy(message, lang))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def main():
    mode = sys.argv[1]
    if mode == "english":
        # english <en.ts> <before.ts> [--library <lib_en.ts>] [other_en.ts...]
        args = sys.argv[4:]
        library = None
        if args[:1] == ["--library"]:
            library = args[1]
            args = args[2:]
        sync_english(sys.argv[2], sys.argv[3], [sys.argv[3]] + args, library)
    elif mode == "follow":
        follow(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("usage: sync-catalogues.py english <en.ts> <before.ts> | follow <xx.ts> <en.ts> <lang>")


if __name__ == "__main__":
    main()
