#!/usr/bin/python3
"""OpenDocument-image packages for the ODI tests, made and read with Python's
zipfile (independent of minizip).

fixtures DIR       writes the packages NAME.odi the tests load
list ODI           prints the members as JSON: name, method, size, and
                   whether every CRC checks out
extract ODI NAME OUT   writes one member's bytes to OUT
"""
import io
import json
import struct
import sys
import zipfile
import zlib

from PIL import Image

MIME = b"application/vnd.oasis.opendocument.image"

CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content office:version="1.2"
 xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink">
\t<office:body>
\t\t<office:image>
\t\t\t<draw:frame>
\t\t\t\t<draw:image xlink:href="%s"/>
\t\t\t</draw:frame>
\t\t</office:image>
\t</office:body>
</office:document-content>
"""

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<%(o)s:document-content xmlns:%(o)s="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:%(d)s="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink">
"""


def png_bytes():
    image = Image.new("RGB", (5, 3))
    image.putdata([(x * 50, y * 80, 7) for y in range(3) for x in range(5)])
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def bomb_png():
    """A grey picture declaring 60000 x 60000 pixels: a few KiB that would
    decode to 3.6 GB."""
    rows = zlib.compressobj(9)
    data = b""
    row = b"\0" * 60001
    for _ in range(2000):
        data += rows.compress(row)
    data += rows.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def package(path, members, mimetype=MIME, mime_name="mimetype"):
    with zipfile.ZipFile(path, "w") as z:
        if mimetype is not None:
            z.writestr(zipfile.ZipInfo(mime_name), mimetype, compress_type=zipfile.ZIP_STORED)
        for name, data, method in members:
            z.writestr(zipfile.ZipInfo(name), data, compress_type=method)


def declare_size(path, name, size):
    """Puts a false uncompressed size into the member's local header and
    central directory entry."""
    with open(path, "rb") as f:
        raw = bytearray(f.read())
    encoded = name.encode()
    at = 0
    while True:
        at = raw.find(b"PK\x03\x04", at)
        if at < 0:
            break
        nlen = struct.unpack_from("<H", raw, at + 26)[0]
        if raw[at + 30:at + 30 + nlen] == encoded:
            struct.pack_into("<I", raw, at + 22, size)
        at += 4
    at = 0
    while True:
        at = raw.find(b"PK\x01\x02", at)
        if at < 0:
            break
        nlen = struct.unpack_from("<H", raw, at + 28)[0]
        if raw[at + 46:at + 46 + nlen] == encoded:
            struct.pack_into("<I", raw, at + 24, size)
        at += 4
    with open(path, "wb") as f:
        f.write(raw)


def fixtures(folder):
    picture = png_bytes()
    D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED

    def p(name):
        return "%s/%s.odi" % (folder, name)

    good = CONTENT % "Background.png"
    package(p("good"), [("content.xml", good, D), ("Background.png", picture, S)])
    package(p("other_name"), [("content.xml", CONTENT % "Pictures/x.png", D), ("Pictures/x.png", picture, D)])
    package(p("no_content"), [("Background.png", picture, S)])
    package(p("no_mimetype"), [("content.xml", good, D), ("Background.png", picture, S)], mimetype=None)
    package(p("case_mimetype"), [("content.xml", good, D), ("Background.png", picture, S)], mime_name="MimeType")
    package(p("long_mimetype"), [("content.xml", good, D), ("Background.png", picture, S)], mimetype=MIME + b"-x")
    package(p("other_mimetype"), [("content.xml", good, D)], mimetype=b"application/vnd.oasis.opendocument.text ")
    other = HEAD % {"o": "o", "d": "d"} + ("<o:body><o:image><d:frame><d:image xlink:href=\"Background.png\"/>"
                                            "</d:frame></o:image></o:body></o:document-content>")
    package(p("other_prefixes"), [("content.xml", other, D), ("Background.png", picture, S)])
    nested = HEAD % {"o": "office", "d": "draw"} + (
        "<office:body><x:wrap xmlns:x=\"urn:x\"><office:image><x:g><draw:frame><draw:image "
        "xlink:href=\"Background.png\"/></draw:frame></x:g></office:image></x:wrap></office:body>"
        "</office:document-content>")
    package(p("nested"), [("content.xml", nested, D), ("Background.png", picture, S)])
    first_empty = HEAD % {"o": "office", "d": "draw"} + (
        "<office:body><office:image><draw:frame/><draw:frame><draw:image xlink:href=\"Background.png\"/>"
        "</draw:frame></office:image></office:body></office:document-content>")
    package(p("first_frame_empty"), [("content.xml", first_empty, D), ("Background.png", picture, S)])
    no_href = HEAD % {"o": "office", "d": "draw"} + (
        "<office:body><office:image><draw:frame><draw:image><draw:image xlink:href=\"Background.png\"/>"
        "</draw:image></draw:frame></office:image></office:body></office:document-content>")
    package(p("no_href"), [("content.xml", no_href, D), ("Background.png", picture, S)])
    package(p("dot_segment"), [("content.xml", CONTENT % "./Background.png", D), ("Background.png", picture, S)])
    package(p("parent_path"), [("content.xml", CONTENT % "../good.odi", D), ("Background.png", picture, S)])
    entity = ('<?xml version="1.0"?>\n<!DOCTYPE office:document-content [<!ENTITY e SYSTEM "file:///etc/hostname">]>\n'
              + (CONTENT % "&e;").split("\n", 1)[1])
    package(p("external_entity"), [("content.xml", entity, D), ("Background.png", picture, S)])
    # 10 MiB of comment before a valid picture reference.
    big = good.replace("<office:body>", "<!--" + "x" * (10 << 20) + "--><office:body>")
    package(p("big_content"), [("content.xml", big, D), ("Background.png", picture, S)])
    package(p("declares_4gib"), [("content.xml", good, D), ("Background.png", picture, D)])
    declare_size(p("declares_4gib"), "Background.png", 0xFFFFFFFF)
    package(p("content_declares_4gib"), [("content.xml", good, D), ("Background.png", picture, S)])
    declare_size(p("content_declares_4gib"), "content.xml", 0xFFFFFFFF)
    package(p("png_bomb"), [("content.xml", good, D), ("Background.png", bomb_png(), D)])
    package(p("not_png"), [("content.xml", good, D), ("Background.png", b"GIF89a" + b"\0" * 50, S)])
    with open(p("not_zip"), "wb") as f:
        f.write(b"PK\x03\x04 this is no package")


def main():
    command = sys.argv[1]
    if command == "fixtures":
        fixtures(sys.argv[2])
    elif command == "list":
        with zipfile.ZipFile(sys.argv[2]) as z:
            members = [{"name": i.filename, "method": i.compress_type, "size": i.file_size,
                        "extra": len(i.extra), "comment": len(i.comment)} for i in z.infolist()]
            print(json.dumps({"members": members, "crc_ok": z.testzip() is None, "comment": len(z.comment)}))
    elif command == "extract":
        with zipfile.ZipFile(sys.argv[2]) as z:
            with open(sys.argv[4], "wb") as f:
                f.write(z.read(sys.argv[3]))
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
