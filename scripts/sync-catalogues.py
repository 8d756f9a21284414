#!/usr/bin/python3
"""Brings the catalogues of one kind in line with the English one after lupdate.

    sync-catalogues.py <dir> <tmp> <base> <lang>...

<tmp>/<base>_en.ts is the English catalogue lupdate has just refreshed and
<tmp>/<base>_<lang>.before.ts each catalogue as it was before the run. The
English catalogue keeps every message it had that lupdate no longer found
(reported on stderr) and gets its source text as translation for every new
message. Every other catalogue <dir>/<base>_<lang>.ts is rewritten with the
English catalogue's messages in their order, each with the translation the
catalogue had (after lupdate, or else before it), a new one unfinished.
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


def context_element(root, name):
    for context in root.findall("context"):
        if context.findtext("name") == name:
            return context
    context = ET.SubElement(root, "context")
    ET.SubElement(context, "name").text = name
    return context


def is_finished(message):
    translation = message.find("translation")
    return translation is not None and translation.get("type") not in ("unfinished", "vanished", "obsolete")


def fill_english(message):
    translation = message.find("translation")
    if translation is None:
        translation = ET.SubElement(message, "translation")
    if is_finished(message) and ((translation.text or "").strip() or len(translation)):
        return
    source = message.findtext("source") or ""
    translation.attrib.pop("type", None)
    if message.get("numerus") == "yes":
        for form in list(translation):
            translation.remove(form)
        translation.text = None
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


def sync_english(tmp, base):
    path = os.path.join(tmp, base + "_en.ts")
    tree = ET.parse(path)
    root = tree.getroot()
    now = by_key(root)
    kept = []
    for context, message in messages(ET.parse(os.path.join(tmp, base + "_en.before.ts")).getroot()):
        k = key(context, message)
        if k not in now:
            context_element(root, context).append(copy.deepcopy(message))
            now[k] = message
            kept.append(k)
    for _, message in messages(root):
        fill_english(message)
    if kept:
        sys.stderr.write("%s_en.ts: %d message(s) kept that lupdate did not find in the sources:\n" % (base, len(kept)))
        for context, source, comment in kept:
            sys.stderr.write("    [%s] %s%s\n" % (context, source[:70], (" (" + comment + ")") if comment else ""))
    tree.write(path, encoding="utf-8", xml_declaration=True)
    return root


def sync_language(directory, tmp, base, lang, english):
    path = os.path.join(directory, "%s_%s.ts" % (base, lang))
    tree = ET.parse(path)
    root = tree.getroot()
    after = by_key(root)
    before_path = os.path.join(tmp, "%s_%s.before.ts" % (base, lang))
    before = by_key(ET.parse(before_path).getroot()) if os.path.exists(before_path) else {}
    for context in root.findall("context"):
        root.remove(context)
    for context in english.findall("context"):
        name = context.findtext("name") or ""
        out = ET.SubElement(root, "context")
        ET.SubElement(out, "name").text = name
        for message in context.findall("message"):
            k = key(name, message)
            found = after.get(k)
            if found is None or (not is_finished(found) and k in before and is_finished(before[k])):
                found = before.get(k, found)
            out.append(copy.deepcopy(found) if found is not None else unfinished_copy(message, lang))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def main():
    directory, tmp, base = sys.argv[1:4]
    english = sync_english(tmp, base)
    for lang in sys.argv[4:]:
        if lang != "en":
            sync_language(directory, tmp, base, lang, english)


if __name__ == "__main__":
    main()
