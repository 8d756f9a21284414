#!/usr/bin/python3
# Prints the element and value structure of XML files the way the SVG
# reader's tree test prints its own tree: elements as (name k=v ...), text
# and comments as 'bytes'. Entities are never resolved and nothing is fetched.
import sys
from lxml import etree


def dump(el, out):
    if isinstance(el, etree._Comment):
        out.append("'" + (el.text or "") + "'")
        return
    out.append("(" + el.tag)
    for k in sorted(el.attrib.keys(), key=lambda s: s.encode()):
        out.append(" " + k + "=" + el.attrib[k])
    if el.text:
        out.append("'" + el.text + "'")
    for child in el:
        dump(child, out)
        if child.tail:
            out.append("'" + child.tail + "'")
    out.append(")")


parser = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False, strip_cdata=True)
for path in sys.argv[1:]:
    root = etree.parse(path, parser).getroot()
    out = []
    dump(root, out)
    sys.stdout.write("".join(out) + "\n")
