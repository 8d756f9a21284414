#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (run from anywhere).

The built-in ICC profiles of the colour engine are written by
`cmm-iccinfo --builtin NAME --out FILE`; this script adds small profiles of
the table types (lut8, lut16, lutAToB, lutBToA, parametric curves,
multi-localised text, a device link, an abstract profile), run requests and
channel messages of the host link, settings files, log rules and path element
arrays. Crash regressions are added by hand next to them; this script never
deletes files.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, target, "corpus")
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- ICC ---------------------------------------------------------------------

def s15(v):
    return struct.pack(">i", int(round(v * 65536)))


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def xyz(x, y, z):
    return b"XYZ \0\0\0\0" + s15(x) + s15(y) + s15(z)


def curv(values):
    if isinstance(values, float):
        return b"curv\0\0\0\0" + struct.pack(">IH", 1, int(values * 256))
    return b"curv\0\0\0\0" + struct.pack(">I", len(values)) + b"".join(struct.pack(">H", v) for v in values)


def para(function, params):
    return b"para\0\0\0\0" + struct.pack(">HH", function, 0) + b"".join(s15(p) for p in params)


def text(t):
    return b"text\0\0\0\0" + t.encode("ascii") + b"\0"


def desc(t):
    a = t.encode("ascii") + b"\0"
    return b"desc\0\0\0\0" + struct.pack(">I", len(a)) + a + struct.pack(">II", 0, 0) + struct.pack(">HB", 0, 0) + b"\0" * 67


def mluc(t):
    u = t.encode("utf-16-be")
    return b"mluc\0\0\0\0" + struct.pack(">II", 1, 12) + b"enUS" + struct.pack(">II", len(u), 28) + u


def sf32(m):
    return b"sf32\0\0\0\0" + b"".join(s15(v) for v in m)


def chrm(points):
    return b"chrm\0\0\0\0" + struct.pack(">HH", len(points), 0) + b"".join(
        struct.pack(">II", int(x * 65536), int(y * 65536)) for x, y in points)


def dtim():
    return b"dtim\0\0\0\0" + struct.pack(">6H", 2024, 5, 6, 7, 8, 9)


def ramp(n, top=65535):
    return [int(round(i * top / (n - 1))) for i in range(n)]


def grid_values(inputs, outputs, points, top, fn):
    out = []
    def rec(prefix):
        if len(prefix) == inputs:
            fr = [p / (points - 1) for p in prefix]
            out.extend(int(round(min(max(v, 0.0), 1.0) * top)) for v in fn(fr, outputs))
            return
        for p in range(points):
            rec(prefix + [p])
    rec([])
    return out


def mix(fr, outputs):
    # A smooth, not separable mapping: every output depends on every input.
    s = sum(fr) / len(fr)
    return [(fr[i % len(fr)] * 0.7 + s * 0.3) for i in range(outputs)]


IDENTITY = [1, 0, 0, 0, 1, 0, 0, 0, 1]


def lut16(inputs, outputs, points, entries=4):
    b = b"mft2\0\0\0\0" + struct.pack(">BBBB", inputs, outputs, points, 0)
    b += b"".join(s15(v) for v in IDENTITY)
    b += struct.pack(">HH", entries, entries)
    b += b"".join(struct.pack(">H", v) for v in ramp(entries)) * inputs
    b += b"".join(struct.pack(">H", v) for v in grid_values(inputs, outputs, points, 65535, mix))
    b += b"".join(struct.pack(">H", v) for v in ramp(entries)) * outputs
    return b


def lut8(inputs, outputs, points):
    b = b"mft1\0\0\0\0" + struct.pack(">BBBB", inputs, outputs, points, 0)
    b += b"".join(s15(v) for v in IDENTITY)
    b += bytes(range(256)) * inputs
    b += bytes(grid_values(inputs, outputs, points, 255, mix))
    b += bytes(range(256)) * outputs
    return b


def clut(inputs, outputs, points, precision=2):
    b = bytes([points] * inputs + [0] * (16 - inputs)) + struct.pack(">BBBB", precision, 0, 0, 0)
    top = 65535 if precision == 2 else 255
    vals = grid_values(inputs, outputs, points, top, mix)
    b += b"".join(struct.pack(">H" if precision == 2 else ">B", v) for v in vals)
    return pad4(b)


def curve_set(n, kind=0):
    out = b""
    for i in range(n):
        c = para((kind + i) % 5, [2.2, 1.0, 0.0, 0.5, 0.04, 0.0, 0.0][: [1, 3, 4, 5, 7][(kind + i) % 5]]) if kind >= 0 else curv(1.0)
        out += pad4(c)
    return out


def lut_ab(inputs, outputs, points, with_matrix, with_clut=True, precision=2):
    # A-curves, CLUT, M-curves, matrix, B-curves (the order data is laid out in).
    parts = {}
    parts["A"] = curve_set(inputs, 0) if with_clut else None
    parts["C"] = clut(inputs, outputs, points, precision) if with_clut else None
    parts["M"] = curve_set(outputs, 1) if with_matrix else None
    parts["X"] = b"".join(s15(v) for v in IDENTITY + [0, 0, 0]) if with_matrix else None
    parts["B"] = curve_set(outputs, 2)
    header_size = 32
    body = b""
    offsets = {}
    for key in ("B", "X", "M", "C", "A"):
        if parts[key] is None:
            offsets[key] = 0
            continue
        offsets[key] = header_size + len(body)
        body += pad4(parts[key])
    return (b"mAB \0\0\0\0" + struct.pack(">BBH", inputs, outputs, 0)
            + struct.pack(">5I", offsets["B"], offsets["X"], offsets["M"], offsets["C"], offsets["A"]) + body)


def lut_ba(inputs, outputs, points, with_matrix):
    parts = {}
    parts["B"] = curve_set(inputs, 2)
    parts["X"] = b"".join(s15(v) for v in IDENTITY + [0, 0, 0]) if with_matrix else None
    parts["M"] = curve_set(inputs, 3) if with_matrix else None
    parts["C"] = clut(inputs, outputs, points)
    parts["A"] = curve_set(outputs, 4)
    header_size = 32
    body = b""
    offsets = {}
    for key in ("B", "X", "M", "C", "A"):
        if parts[key] is None:
            offsets[key] = 0
            continue
        offsets[key] = header_size + len(body)
        body += pad4(parts[key])
    return (b"mBA \0\0\0\0" + struct.pack(">BBH", inputs, outputs, 0)
            + struct.pack(">5I", offsets["B"], offsets["X"], offsets["M"], offsets["C"], offsets["A"]) + body)


def profile(version, cls, space, pcs, tags, intent=0, flags=0, profile_id=b"\0" * 16):
    count = len(tags)
    offset = 128 + 4 + 12 * count
    directory = b""
    data = b""
    placed = {}
    for sig, payload in tags:
        key = payload
        if key in placed:  # shared tag data
            o, n = placed[key]
        else:
            o, n = offset + len(data), len(payload)
            data += pad4(payload)
            placed[key] = (o, n)
        directory += sig.encode("ascii") + struct.pack(">II", o, n)
    size = offset + len(data)
    header = struct.pack(">I", size) + b"ILVX" + struct.pack(">I", version) + cls.encode() + space.encode() + pcs.encode()
    header += struct.pack(">6H", 2024, 1, 2, 3, 4, 5) + b"acsp" + b"APPL" + struct.pack(">I", flags)
    header += b"ILVX" + struct.pack(">I", 0) + struct.pack(">II", 0, 0) + struct.pack(">I", intent)
    header += s15(0.9642) + s15(1.0) + s15(0.8249) + b"ILVX" + profile_id + b"\0" * 28
    assert len(header) == 128
    return header + struct.pack(">I", count) + directory + data


def icc_seeds():
    d50 = xyz(0.9642, 1.0, 0.8249)
    black = xyz(0.0, 0.0, 0.0)
    rgb_cols = [("rXYZ", xyz(0.4361, 0.2225, 0.0139)), ("gXYZ", xyz(0.3851, 0.7169, 0.0971)),
                ("bXYZ", xyz(0.1431, 0.0606, 0.7141))]
    # Version 4 matrix-shaper with parametric curves of three kinds.
    write("icc_profile", "rgb-v4-para.icc", profile(0x04300000, "mntr", "RGB ", "XYZ ", [
        ("desc", mluc("Fuzz RGB v4")), ("cprt", mluc("No copyright")), ("wtpt", d50), ("bkpt", black),
        ("chad", sf32([1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519]))]
        + rgb_cols + [("rTRC", para(3, [2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045])),
                      ("gTRC", para(0, [2.2])), ("bTRC", para(4, [2.4, 0.9, 0.1, 0.08, 0.04, 0.0, 0.0])),
                      ("chrm", chrm([(0.64, 0.33), (0.3, 0.6), (0.15, 0.06)])), ("calt", dtim())],
        intent=1, profile_id=bytes([0x84, 0x00, 2, 7]) + b"\0" * 12))
    # Version 2 with 16-bit tables both ways and a tabulated gray curve.
    write("icc_profile", "rgb-v2-lut16.icc", profile(0x02100000, "scnr", "RGB ", "Lab ", [
        ("desc", desc("Fuzz RGB lut16")), ("cprt", text("none")), ("wtpt", d50),
        ("A2B0", lut16(3, 3, 3)), ("B2A0", lut16(3, 3, 3))]))
    write("icc_profile", "gray-v2-table.icc", profile(0x02100000, "mntr", "GRAY", "XYZ ", [
        ("desc", desc("Fuzz gray")), ("wtpt", d50), ("kTRC", curv([0, 900, 4000, 9000, 16000, 26000, 38000, 51000, 65535]))]))
    # Version 4 CMYK printer with lutAToB / lutBToA and a gamut table.
    write("icc_profile", "cmyk-v4-ab.icc", profile(0x04200000, "prtr", "CMYK", "Lab ", [
        ("desc", mluc("Fuzz CMYK v4")), ("wtpt", d50), ("A2B0", lut_ab(4, 3, 2, False)),
        ("A2B1", lut_ab(4, 3, 2, False, precision=1)), ("B2A0", lut_ba(3, 4, 2, True)),
        ("B2A1", lut_ba(3, 4, 2, False)), ("gamt", lut8(3, 1, 2))], intent=0,
        profile_id=bytes([0x04, 0x02, 1, 3]) + b"\0" * 12))
    # Version 2 CMYK with 8-bit tables.
    write("icc_profile", "cmyk-v2-lut8.icc", profile(0x02100000, "prtr", "CMYK", "Lab ", [
        ("desc", desc("Fuzz CMYK lut8")), ("wtpt", d50), ("A2B0", lut8(4, 3, 2)), ("B2A0", lut8(3, 4, 2))]))
    # A device link (RGB to CMYK) and an abstract Lab profile.
    write("icc_profile", "link-rgb-cmyk.icc", profile(0x04200000, "link", "RGB ", "CMYK", [
        ("desc", mluc("Fuzz link")), ("A2B0", lut_ab(3, 4, 3, False))], profile_id=bytes([0, 0, 0, 1]) + b"\0" * 12))
    write("icc_profile", "abstract-lab.icc", profile(0x04200000, "abst", "Lab ", "Lab ", [
        ("desc", mluc("Fuzz abstract")), ("wtpt", d50), ("A2B0", lut_ab(3, 3, 2, True))]))
    # A matrix-shaper-only lutAToB (no CLUT) in RGB to XYZ.
    write("icc_profile", "rgb-v4-abmatrix.icc", profile(0x04200000, "mntr", "RGB ", "XYZ ", [
        ("desc", mluc("Fuzz AB matrix")), ("wtpt", d50), ("A2B0", lut_ab(3, 3, 2, True, with_clut=False))]
        + rgb_cols + [("rTRC", curv(2.2)), ("gTRC", curv(2.2)), ("bTRC", curv(2.2))]))
    # Six colours (multi-channel space) with a 16-bit table.
    write("icc_profile", "6clr-v2-lut16.icc", profile(0x02100000, "prtr", "6CLR", "Lab ", [
        ("desc", desc("Fuzz 6CLR")), ("wtpt", d50), ("A2B0", lut16(6, 3, 2)), ("B2A0", lut16(3, 6, 2))]))


# ---- host link ------------------------------------------------------------------

def run_request(width, height, name, profile_bytes, params, mode=1, sample=1, alpha=0, selection=0, locked=0,
                filter_name=b"Velistrom", reply_room=512, result=0):
    name = name.encode("utf-8")
    header = struct.pack("<iiIII", width, height, len(name), len(profile_bytes), len(params))
    header += struct.pack("<HHHH", reply_room, 0, 0, 0) + bytes([result, 0, mode, sample, alpha, selection, 0, locked])
    header += filter_name.ljust(44, b"\0")[:44]
    assert len(header) == 80
    return header + name + profile_bytes + params


def channel(kind, left, top, right, bottom, code):
    rec = struct.pack("<iiiiB3x", left, top, right, bottom, code)
    return bytes([kind]) + struct.pack("<H", len(rec)) + rec


def reply(result, error, params):
    rec = struct.pack("<IIII", result, 0, len(error), len(params)) + error + params
    return bytes([2]) + struct.pack("<H", len(rec)) + rec


def host_seeds():
    params = b"radius 2.5\nmode \"soft\"\nlayers\n{\n    top 1\n    bottom { depth 3 }\n}\n"
    write("host_link", "rgb8-plain", run_request(640, 480, "/tmp/photo.psd", b"", b"")
          + channel(0, 0, 0, 640, 64, 4) + channel(1, 0, 0, 640, 64, 4) + reply(0, b"", b""))
    write("host_link", "rgba16-params", run_request(100, 50, "bild.tif", b"", params, sample=2, alpha=1, selection=1)
          + channel(0, 0, 0, 100, 50, 1) + channel(0, 10, 10, 20, 20, 3) + channel(1, 0, 0, 100, 50, 2)
          + reply(0, b"", params))
    with open(os.path.join(HERE, "icc_profile", "corpus", "Gray_2.2.icc"), "rb") as f:
        gray = f.read()
    write("host_link", "grayf-profile", run_request(33, 17, "gray.psd", gray, b"amount 0.5\n", mode=3, sample=4,
                                                    locked=1, alpha=1)
          + channel(1, 0, 0, 33, 17, 1) + channel(0, 0, 0, 33, 17, 10) + reply(2, b"failed: no memory", b""))
    write("host_link", "cmyk8-lab16", run_request(8, 8, "", b"", b"", mode=4)
          + channel(0, 0, 0, 8, 8, 11) + channel(0, 0, 0, 8, 8, 14) + channel(0, 0, 0, 8, 8, 7))
    write("host_link", "lab16-name", run_request(300000, 1, "\u00e9t\u00e9.psd", b"", b"; comment\nkey value\n",
                                                 mode=2, sample=2, filter_name=b"V E L I S T R O M")
          + channel(0, 0, 0, 300000, 1, 7) + reply(1, b"", b""))
    write("host_link", "refused-sample", run_request(10, 10, "x", b"", b"", sample=3))
    write("host_link", "refused-directive", run_request(10, 10, "x", b"", b"#include \"/etc/passwd\"\n"))
    write("host_link", "refused-depth", run_request(10, 10, "x", b"", b"a {" * 300))
    # Texts the INFO reader stops on: the run fails with the reader's reason.
    write("host_link", "malformed-brace", run_request(10, 10, "x", b"", b"keep { radius 3\n"))
    write("host_link", "malformed-quote", run_request(10, 10, "x", b"", b"a 1\nname \"soft edge\n"))
    write("host_link", "malformed-cut-string", run_request(10, 10, "x", b"", b"k \"cut in the midd"))


# ---- settings -------------------------------------------------------------------

def settings_seeds():
    write("settings_xml", "preset.xml", """<?xml version="1.0" encoding="UTF-8"?>
<Ilvex>
    <group name="Preset">
        <item Radius="2.5"/>
        <item Amount="40"/>
        <item Wide="12345678901234"/>
        <item Enabled="true"/>
        <item Name="@@at sign"/>
        <item Area="@Rect(1 2 30 40)"/>
        <item Size="@Size(640 480)"/>
        <item Origin="@Point(-3 7)"/>
        <item Mode="@Enum(Md   Nrml)"/>
        <item Opacity="@UntF(#Prc 75.0)"/>
        <item Missing="@Invalid()"/>
        <group name="Empty"/>
        <entry key="with space/and/slashes" value="text"/>
    </group>
    <array name="Recent" size="2">
        <aitem idx="1" File="/tmp/a.icc"/>
        <aitem idx="2" File="/tmp/b.icc"/>
    </array>
</Ilvex>
""")
    # QDataStream (Qt 4.0 format) values: type id, null flag, value.
    qstring = struct.pack(">I", 10) + struct.pack(">I", 8) + "a\u00e9\n\t".encode("utf-16-be")
    qlist = struct.pack(">I", 11) + struct.pack(">I", 2) + struct.pack(">I", 2) + "x".encode("utf-16-be") + struct.pack(">I", 0xFFFFFFFF)
    qrect = struct.pack(">I", 19) + struct.pack(">iiii", 1, 2, 30, 40)
    qcolor = struct.pack(">I", 67) + struct.pack(">bHHHHH", 1, 0xFFFF, 0x1000, 0x2000, 0x3000, 0)
    qdatetime = struct.pack(">I", 16) + struct.pack(">IIB", 2460000, 3600000, 1)
    for name, value in (("variant-string", qstring), ("variant-stringlist", qlist), ("variant-rect", qrect),
                        ("variant-color", qcolor), ("variant-datetime", qdatetime)):
        write("settings_xml", name, value)
    import base64
    write("settings_xml", "variants.xml", "<Ilvex><group name=\"V\">" + "".join(
        "<item %s=\"@Variant(%s)\"/>" % (n.replace("-", "_"), base64.b64encode(v).decode())
        for n, v in (("s", qstring), ("l", qlist), ("r", qrect), ("c", qcolor), ("d", qdatetime)))
        + "</group></Ilvex>\n")
    write("settings_xml", "broken.xml", "<Ilvex><group><item a=\"1\"/></group><array name=\"x\" size=\"-1\"></Ilvex>")


def blend_options_seeds():
    def options(mode, opacity):
        return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ilvex>\n    <group name=\"Layer\">\n"
                "        <group name=\"Combiner\">\n            <item Mode=\"%s\"/>\n"
                "            <item OpacityCoeff=\"%s\"/>\n        </group>\n    </group>\n</Ilvex>\n"
                % (mode, opacity))
    for name, mode, opacity in (("normal.xml", "Normal", "1"), ("colorburn.xml", "ColorBurn", "0.5"),
                                ("passthrough.xml", "PassThrough", "0.75"), ("blank.xml", "Color Burn", "1.5"),
                                ("height.xml", "Height", "-0.25"), ("nan.xml", "Luminosity", "nan"),
                                ("text.xml", "", "@Rect(1 2 3 4)")):
        write("blend_options", name, options(mode, opacity))
    write("blend_options", "empty.xml", "<Ilvex><group name=\"Layer\"/></Ilvex>")


def gradient_settings_seeds():
    def color(space, values, alpha=None):
        names = {1: ["L"], 2: ["R", "G", "B"], 3: ["C", "M", "Y", "K"], 4: ["L", "a", "b"], 5: ["L"]}.get(space)
        items = ['<item colorSpace="%d"/>' % space]
        if names is None:
            items += ['<item Extra="%s"/>' % values[0], '<item L="%s"/>' % values[1]]
        else:
            items += ['<item %s="%s"/>' % (k, v) for k, v in zip(names, values)]
        if alpha is not None:
            items.append('<item T="%s"/>' % alpha)
        return '<group name="Color">' + "".join(items) + "</group>"

    def stop(i, position, opacity, color_xml="", color_enabled="true", opacity_enabled="true"):
        return ('<group name="Point_%d"><item Position="%s"/><item ColorEnabled="%s"/>'
                '<item OpacityEnabled="%s"/><item Opacity="%s"/>%s</group>'
                % (i, position, color_enabled, opacity_enabled, opacity, color_xml))

    def gradient(smooth, points, stops):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<Ilvex><group name="GradientData">'
                '<item Smooth="%s"/><item Points="%s"/>%s</group></Ilvex>\n' % (smooth, points, "".join(stops)))

    black = color(2, ["0", "0", "0"])
    white = color(2, ["1", "1", "1"])
    write("gradient_settings", "default.xml", gradient(100, 2, [stop(0, 0, 100, black), stop(1, 1, 100, white)]))
    write("gradient_settings", "five.xml", gradient(37, 5, [
        stop(0, 0, 100, color(2, ["0.1", "0.2", "0.3"])),
        stop(1, 0.1, 33, black, "true", "false"),
        stop(2, 0.3, 60, white, "false"),
        stop(3, 0.7, 45, color(4, ["0.5", "0.5019608", "0.5019608"], "0.25")),
        stop(4, 1, 0, color(1, ["0.8"])),
    ]))
    write("gradient_settings", "cmyk-extra.xml", gradient(0, 3, [
        stop(0, 0, 0, color(3, ["0.1", "0.9", "0", "0.5"])),
        stop(1, 0.5, 7, color(0, ["13", "0.5"]), "false", "false"),
        stop(2, 1, 100, color(5, ["3"])),
    ]))
    write("gradient_settings", "huge-count.xml", gradient(100, 2147483647, [
        stop(0, 0, 10, black), stop(1, 0.5, 20, white), stop(2, 1, 30, black)]))
    write("gradient_settings", "equal-positions.xml", gradient(100, 5, [
        stop(0, 0, 10), stop(1, 0.5, 20), stop(2, 0.5, 77, "", "false", "false"), stop(3, 0.5, 90),
        stop(4, 1, 100)]))
    write("gradient_settings", "out-of-range.xml", gradient(500, 6, [
        stop(0, 7, "1e30", color(2, ["nan", "inf", "-1e300"])), stop(1, 0.5, -5),
        stop(2, -3, "many", color(4, ["1e30", "-inf", "0"], "nan")), stop(3, 0.5, "nan"),
        stop(4, "nan", 55.9, "", "maybe", "0"), stop(5, 0.25, "@Rect(1 2 3 4)")]))
    write("gradient_settings", "gap.xml", gradient(50, 5, [stop(0, 0, 1), stop(1, 0.25, 2), stop(3, 0.75, 3)]))
    write("gradient_settings", "unsorted.xml", gradient(20, 4, [
        stop(0, 1, 1, white), stop(1, 0.5, 2, "", "false"), stop(2, 0, 3, black), stop(3, 0.5, 4, "", "true", "false")]))
    write("gradient_settings", "empty.xml", "<Ilvex><group name=\"GradientData\"/></Ilvex>")


# ---- log rules ------------------------------------------------------------------

def rules_seeds():
    write("log_rules", "env", "lib.*=debug; lib.ds=warning;qt*=off\nlib.cmm = info")
    write("log_rules", "file", "# rules\n[common]\nlib.*=warning\n*=critical\n[velistrom]\nlib.kernel=debug # note\n"
          "lib.gpu*=none\n[other]\nlib.*=true\n")
    write("log_rules", "bad", "=debug;lib=;a*b=info;x=y=z;lib.ds=loud;*=false;;\n\n")


# ---- paths ----------------------------------------------------------------------

def path_input(start, flags, selected, elements):
    b = struct.pack("<iBB", start, flags, len(selected)) + b"".join(struct.pack("<h", s) for s in selected)
    return b + b"".join(struct.pack("<ddi", x, y, t) for x, y, t in elements)


def path_seeds():
    square = [(0, 0, 0), (100, 0, 1), (100, 100, 1), (0, 100, 1), (0, 0, 1)]
    write("path_elements", "square", path_input(0, 0b10, [1], square))
    curve = [(10, 10, 0), (40, -30, 2), (80, 60, 3), (120, 10, 3), (130, 50, 1),
             (200, 200, 0), (250, 150, 2), (300, 250, 3), (350, 200, 3)]
    write("path_elements", "curves", path_input(5, 0b01010001, [3, 6], curve))
    broken = [(5, 5, 1), (1e300, 2, 1), (float("nan"), 0, 1), (3, 3, 3), (4, 4, 2), (6, 6, 3),
              (7, 7, 9), (8, 8, 2), (9, 9, 3), (10, 10, 3)]
    write("path_elements", "needs-repair", path_input(-1, 0b10110100, [-1, 0, 2], broken))
    star = [(50, 0, 0), (61, 35, 1), (98, 35, 1), (68, 57, 1), (79, 91, 1), (50, 70, 1), (21, 91, 1),
            (32, 57, 1), (2, 35, 1), (39, 35, 1), (50, 0, 1)]
    write("path_elements", "star-projective", path_input(0, 0b10000011, [0, 10], star))


# ---- byte stream ----------------------------------------------------------------

def stream_input(big, steps, data):
    """First byte: bit 0 big-endian, bits 1-5 the step count; then the steps
    (opcode, argument) and the file."""
    head = bytes([(1 if big else 0) | (len(steps) << 1)])
    return head + b"".join(bytes([op, arg]) for op, arg in steps) + data


def byte_stream_seeds():
    counting = bytes(range(64))
    for big in (False, True):
        order = "be" if big else "le"
        # Every single-value read, then the last one until the end.
        write("byte_stream", "values-" + order, stream_input(big, [(op, 0) for op in range(6)], counting))
        # Reads at offsets of every width, in the file and beyond its end.
        at = struct.pack(">H" if big else "<H", 10) + struct.pack(">H" if big else "<H", 62) + b"\xff\xff" + counting
        write("byte_stream", "at-" + order, stream_input(big, [(6, k) for k in range(6)] + [(6, 0x85)], at))
        # Array reads with a count byte before each, the last one short.
        arrays = b"".join(bytes([3]) + counting[:24] for _ in range(8)) + bytes([9]) + counting[:5]
        write("byte_stream", "arrays-" + order, stream_input(big, [(7, k) for k in range(8)] + [(7, 0)], arrays))
        # Codec reads of every type.
        write("byte_stream", "decode-" + order, stream_input(big, [(13, k) for k in range(7)], arrays))
        # Array reads at offsets, one beyond the end.
        offsets = b"".join(struct.pack(">I" if big else "<I", o) for o in (4, 40, 70)) + counting
        write("byte_stream", "arrays-at-" + order, stream_input(big, [(8, 6), (8, 7), (8, 8)], offsets))
        # Byte arrays of a size from the file, one far too large.
        sizes = struct.pack(">I" if big else "<I", 8) + counting[:8] + struct.pack(">I" if big else "<I", 1) + counting
        write("byte_stream", "byte-arrays-" + order, stream_input(big, [(9, 0), (9, 30)], sizes))
        # Skips, seeks and a put-back byte between reads.
        moves = struct.pack(">H" if big else "<H", 3) + counting
        write("byte_stream", "moves-" + order, stream_input(big, [(11, 1), (10, 2), (10, 0xfe), (12, 0), (1, 0), (10, 0x80)], moves))


# ---- format manager ----------------------------------------------------------

# Suffix indices of the format_load target (its first input byte).
LOAD_SUFFIXES = ["png", "jpg", "JPEG", "tga", "ilvex", "raw", "NEF", "bmp", "tif", "webp", "xyz", ""]

TINY_MAGICS = {"png": b"\x89PNG", "jpg": b"\xff\xd8\xff", "tga": b"TGA!", "ilvex": b"ILVX", "raw": b"RAW!"}


def tiny_file(magic, width, height, code, value):
    return magic + struct.pack("<HHB", width, height, code) + bytes([value]) * (width * height * code)


def format_load_seeds():
    def seed(name, suffix, data):
        write("format_load", name, bytes([LOAD_SUFFIXES.index(suffix)]) + data)
    # Each test format under its own suffix.
    for ext, magic in TINY_MAGICS.items():
        seed("own-" + ext, ext, tiny_file(magic, 3, 2, 3, 100))
    # A PNG-like file under a JPEG suffix: the retry after "Bad File Format".
    seed("png-as-jpg", "jpg", tiny_file(TINY_MAGICS["png"], 5, 4, 4, 255))
    seed("gray-as-upper-jpeg", "JPEG", tiny_file(TINY_MAGICS["png"], 70, 2, 1, 7))
    seed("tga-unknown-suffix", "xyz", tiny_file(TINY_MAGICS["tga"], 2, 2, 4, 128))
    seed("raw-as-nef", "NEF", tiny_file(TINY_MAGICS["raw"], 1, 1, 3, 1))
    seed("ilvex-no-suffix", "", tiny_file(TINY_MAGICS["ilvex"], 2, 3, 1, 0))
    # Damaged: short samples, a bad channel code, a header cut off, no bytes.
    seed("png-short", "png", tiny_file(TINY_MAGICS["png"], 4, 4, 3, 9)[:-5])
    seed("png-bad-code", "png", TINY_MAGICS["png"] + struct.pack("<HHB", 2, 2, 7) + bytes(28))
    seed("jpg-cut-header", "jpg", TINY_MAGICS["jpg"] + b"\x02")
    seed("empty-bmp", "bmp", b"")
    seed("zero-size-tga", "tga", tiny_file(TINY_MAGICS["tga"], 0, 5, 1, 0))


def window_settings_seeds():
    def slot(table, number, items):
        return ('<group name="Mode%d"><group name="Tool%d">%s</group></group>'
                % (table, number, "".join('<item %s="%s"/>' % kv for kv in items)))

    def hotkey(context, name, items):
        return ('<group name="Context%d"><group name="%s">%s</group></group>'
                % (context, name, "".join('<item %s="%s"/>' % kv for kv in items)))

    def settings(*groups, hotkeys=()):
        body = "".join(groups)
        if hotkeys:
            body += '<group name="Hotkeys">%s</group>' % "".join(hotkeys)
        return '<?xml version="1.0" encoding="UTF-8"?>\n<Ilvex>%s</Ilvex>\n' % body

    write("window_settings", "empty.xml", "")
    write("window_settings", "no-groups.xml", settings())
    # What the window writes: an active slot in each table, the ellipse as
    # the selection menu's default, every parameter of the magic brush.
    write("window_settings", "saved.xml", settings(
        slot(1, 2, [("active", "true"), ("maxSize", "100"), ("penSize", "25")]),
        slot(2, 2, [("active", "true"), ("maxSize", "500"), ("penSize", "120"), ("brushHard", "70"),
                    ("mode", "1"), ("threshold", "15"), ("transition", "80"), ("alphaPower", "2"),
                    ("decont", "true"), ("recovery", "40"), ("recoveryColor", "1"), ("useLab", "true"),
                    ("useWeight", "false")]),
        slot(2, 5, [("blurRadius", "2.75"), ("penSize", "30")]),
        slot(2, 9, [("default", "true"), ("CreateMode", "2"), ("Feather", "5"), ("Antialias", "false"),
                    ("FromCenter", "true"), ("BoundsStyle", "1"), ("FixedRatioX", "4"), ("FixedRatioY", "3")]),
        slot(2, 10, [("active", "false"), ("default", "false"), ("Antialias", "true")])))
    # Values of the wrong type, reals that are not finite, numbers beyond
    # the integer range, a size limit that must not be taken, flags on the
    # hand and zoom slots.
    write("window_settings", "wrong-types.xml", settings(
        slot(1, 1, [("penSize", "big"), ("maxSize", "5")]),
        slot(1, 4, [("penSize", "1.5"), ("delMode", "@Rect(1 2 3 4)")]),
        slot(1, 5, [("active", "true"), ("penSize", "7"), ("default", "true")]),
        slot(2, 1, [("penSize", "12345678901234"), ("lambda", "-2147483649"), ("mode", "4294967296")]),
        slot(2, 3, [("penSize", "100000000000000000000.0"), ("brushHard", "-1.0e2"), ("penOpacity", "@Size(3 4)")]),
        slot(2, 4, [("sampling", "maybe"), ("tolerance", "true"), ("erasedecont", "0")]),
        slot(2, 5, [("blurRadius", "nan")]),
        slot(2, 8, [("Feather", "inf"), ("FromCenter", "@Invalid()"), ("FixedSizeX", "")]),
        slot(2, 12, [("penOpacity", "18446744073709551615"), ("brushHard", "@@50")])))
    # Reals stored as variants (type id, then the value): a quiet NaN, an
    # infinity and a float; a wide integer as a variant too.
    import base64

    def variant(type_id, fmt, value):
        return "@Variant(%s)" % base64.b64encode(struct.pack(">I" + fmt, type_id, value)).decode()

    write("window_settings", "variant-reals.xml", settings(
        slot(2, 5, [("blurRadius", "-inf"), ("penSize", variant(6, "d", float("nan"))),
                    ("brushHard", variant(6, "d", float("inf")))]),
        slot(2, 2, [("threshold", variant(38, "f", 1e20)), ("recovery", variant(4, "q", -(1 << 40))),
                    ("transition", variant(6, "d", 89.5))])))
    write("window_settings", "hotkeys.xml", settings(hotkeys=(
        hotkey(-1, "Undo", [("key0", "Ctrl+U"), ("key1", "Alt+Backspace")]),
        hotkey(-1, "Open Project", [("keys", "no")]),
        hotkey(-1, "Redo", [("key0", "")]),
        hotkey(-1, "Zoom In", [("key0", "Ctrl+Nonsense"), ("key1", "Ctrl+="), ("key2", "Shift+F13, Ctrl+K")]),
        hotkey(1, "Magic Brush", [("key1", "M")]),
        hotkey(1, "Hand Tool", [("keys", "no")]),
        hotkey(0, "Old", [("key0", "X")]),
        hotkey(-1, "No Such Command", [("key0", "Ctrl+Q")]))))
    write("window_settings", "hotkeys-odd.xml", settings(hotkeys=(
        hotkey(-1, "Help", [("key0", "F1"), ("key0x", "F2"), ("key5", "F3")]),
        hotkey(1, "Erase Brush", [("key0", "Ctrl+Alt+Shift+Meta+E"), ("key1", "+"), ("key2", ",")]),
        hotkey(1, "Switch Eyedropper", [("key0", "@Rect(1 2 3 4)"), ("key1", "7")]),
        '<group name="Context1"><group name="Blur Brush"><group name="deeper"><item key0="B"/></group></group></group>',
        '<item stray="1"/>')))
# ---- native container -----------------------------------------------------------

def native_index(blocks, header=b""):
    """A record: header, the blocks, the block index with its CRC-32."""
    import zlib
    entries = b""
    for key, body in blocks:
        if len(body) >> 32:
            entries += struct.pack("<IQ", key | 0x80000000, len(body))
        else:
            entries += struct.pack("<II", key, len(body))
    crc = zlib.crc32(entries) if blocks else 0
    return header + b"".join(b for _, b in blocks) + entries + struct.pack("<II", crc, len(entries) + 4)


def ilvex_index_seeds():
    utf16 = "Ebene 1".encode("utf-16-le") + b"\0\0"
    colours = (bytes([14, 2]) + struct.pack("<3f", 0.25, 0.5, 0.75)
               + bytes([18, 2]) + struct.pack("<4f", 0.25, 0.5, 0.75, 0.5)
               + bytes([7, 0, 14]) + struct.pack("<f", 1.0)
               + bytes([18, 3]) + struct.pack("<4f", 0.1, 0.2, 0.3, 0.4))
    varints = bytes([0, 0x7F, 0x80, 0x01, 0xAC, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F])
    nested = native_index([(25, b"abc"), (26, native_index([(1, b"xy")], b"\1\0\0\0"))], b"\3\0\0\0")
    record = native_index([(1, varints), (2, utf16), (3, b"name\0"), (4, colours), (5, nested)])
    for kind in range(16):
        write("ilvex_index", "record-%02d" % kind, bytes([kind | 0x30]) + record)
    write("ilvex_index", "top-level", bytes([9]) + native_index([(0x800017, nested)], b"\0\0"))
    write("ilvex_index", "empty-index", bytes([8]) + bytes([0, 0, 0, 0, 4, 0, 0, 0]))
    write("ilvex_index", "long-entry", bytes([8]) + native_index([]) [:0]
          + struct.pack("<IQ", 0x80000005, 5000000000) + struct.pack("<II", 0, 16))
    write("ilvex_index", "varint-11", bytes([0]) + native_index([(1, bytes([0x80] * 10 + [1]))]))
    write("ilvex_index", "n-beyond", bytes([8]) + bytes([0, 0, 0, 0, 0xFF, 0, 0, 0]))


# ---- Radiance pictures -------------------------------------------------------

def rgbe(r, g, b):
    import math
    v = max(r, g, b)
    if v <= 1e-32:
        return bytes(4)
    m, e = math.frexp(v)
    k = m * 255.9999 / v
    return bytes([int(r * k), int(g * k), int(b * k), e + 128])


def rle_scanline(pixels):
    """2, 2, the width, then each component as runs and literals."""
    out = bytearray([2, 2, len(pixels) >> 8, len(pixels) & 0xFF])
    for k in range(4):
        comp = [p[k] for p in pixels]
        x = 0
        while x < len(comp):
            run = 1
            while x + run < len(comp) and run < 127 and comp[x + run] == comp[x]:
                run += 1
            if run > 1:
                out += bytes([128 + run, comp[x]])
                x += run
                continue
            end = x + 1
            while end < len(comp) and end - x < 127 and not (end + 1 < len(comp) and comp[end] == comp[end + 1]):
                end += 1
            out += bytes([end - x]) + bytes(comp[x:end])
            x = end
    return bytes(out)


def hdr_file(lines, resolution, pixels):
    return b"#?RADIANCE\n" + lines + b"\n" + resolution + b"\n" + pixels


def hdr_seeds():
    def colour(x, y):
        return rgbe(0.1 + 0.05 * x, 0.02 * y * y, 4.0 if (x + y) % 5 == 0 else 0.3)

    w, h = 12, 5
    rows = [[colour(x, y) for x in range(w)] for y in range(h)]
    rle = b"".join(rle_scanline(r) for r in rows)
    flat = b"".join(b"".join(r) for r in rows)
    write("hdr", "rle-y-first", hdr_file(b"FORMAT=32-bit_rle_rgbe\nEXPOSURE=1.5\n", b"-Y 5 +X 12", rle))
    write("hdr", "rle-x-first", hdr_file(b"FORMAT=32-bit_rle_rgbe\n", b"+X 5 -Y 12", rle))
    write("hdr", "flat", hdr_file(b"# made by hand\n", b"+Y 5 -X 12", flat))
    write("hdr", "flat-small", hdr_file(b"", b"-X 2 +Y 3", b"".join(rgbe(i, 1, 0.5) for i in range(6))))
    write("hdr", "primaries", hdr_file(b"PRIMARIES=0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.329\n"
                                       b"FORMAT=32-bit_rle_xyze\n", b"-Y 5 -X 12", rle))
    write("hdr", "old-rle", hdr_file(b"", b"-Y 2 +X 4", rgbe(1, 1, 1) + bytes([1, 1, 1, 5]) + flat[:20]))
    write("hdr", "uniform", hdr_file(b"", b"-Y 4 +X 16", rle_scanline([rgbe(0.5, 0.5, 0.5)] * 16) * 4))
    write("hdr", "black-spark", hdr_file(b"", b"-Y 8 +X 16",
                                         b"".join(rle_scanline([rgbe(9, 8, 7) if y == 3 and x == 4 else bytes(4)
                                                                for x in range(16)]) for y in range(8))))
    write("hdr", "bad-resolution", hdr_file(b"", b"-Y 10 +X abc", flat))
    write("hdr", "cut", hdr_file(b"", b"-Y 5 +X 12", rle[:-7]))


# ---- Preset files and their LZW streams ---------------------------------------

def lzw_pack(data, clear_every=None):
    """GIF-style LZW of bytes with 8-bit literals: clear first, end last."""
    codes = [256]
    table = {bytes([i]): i for i in range(256)}
    free, width, out = 258, 9, []
    acc = bits = 0

    def put(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    put(256)
    w = b""
    for b in data:
        wc = w + bytes([b])
        if wc in table:
            w = wc
            continue
        put(table[w])
        if free < 4096:
            table[wc] = free
            free += 1
            if free > (1 << width) and width < 12:
                width += 1
        if free >= 4096 or (clear_every and free >= clear_every):
            put(256)
            table = {bytes([i]): i for i in range(256)}
            free, width = 258, 9
        w = bytes([b])
    if w:
        put(table[w])
    put(257)
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def preset_seeds():
    head = '<?xml version="1.0" encoding="UTF-8"?>\n<Velistrom_Preset version="1.0">\n'
    tail = "</Velistrom_Preset>\n"

    def param(type_name, type_no, name, extra):
        return '<param_def typeName="%s" type="%d" name="%s" %s/>\n' % (type_name, type_no, name, extra)

    lists = ('<group_def name="Drop Colors">\n'
             + param("QString", 10, "(value)", 'value="1/2/3;40/50/60"')
             + param("QByteArray", 12, "(stats)", 'base64="AQA="')
             + '</group_def>\n<group_def name="Keep Colors">\n'
             + param("QString", 10, "(value)", 'value="255/0/0;128/128/128"')
             + param("QByteArray", 12, "(stats)", 'base64="AQA="')
             + param("QString", 10, "(trans)", 'value="100;100"')
             + param("QString", 10, "(weight)", 'value="100;10"')
             + "</group_def>\n")
    write("preset", "colour-lists.xml", head + lists + tail)
    values = ('<group_def name="values">\n'
              + param("bool", 1, "b", 'value="true"') + param("int", 2, "i", 'value="-7"')
              + param("double", 6, "d", 'value="1.23457e+06"') + param("QSize", 21, "s", 'value="3;4"')
              + param("QSizeF", 22, "sf", 'value="1.5/2"') + param("QPoint", 25, "p", 'value="10//20"')
              + param("QPointF", 26, "pf", 'value="0.5;-2"') + param("QColor", 67, "c", 'value="1/2/3/4"')
              + param("QColor", 67, "c3", 'value="1/2/3"')
              + '<param_def typeName="int" name="byname" value="5"/>\n'
              + param("QImage", 70, "img", 'format="PNG" base64="iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="')
              + param("QPixmap", 65, "pix", 'format="PNG" base64="iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="')
              + "</group_def>\n")
    write("preset", "values.xml", head + values + tail)
    import base64
    data = bytes((i * 7 // 5) % 256 for i in range(3000)) + bytes(500)
    packed = base64.b64encode(lzw_pack(data)).decode()
    write("preset", "packed.xml", head + '<group_def name="g">\n'
          + param("QByteArray", 12, "z", 'packed="LZW" size="%d" base64="%s"' % (len(data), packed))
          + param("QByteArray", 12, "huge", 'packed="LZW" size="2147483647" base64="%s"' % packed)
          + "</group_def>\n" + tail)
    write("preset", "stray-param.xml", head + param("int", 2, "stray", 'value="1"') + tail)
    write("preset", "wrong-root.xml", '<?xml version="1.0"?><Other version="1.0"/>')
    write("preset", "cut-short.xml", head + '<group_def name="g">' + param("int", 2, "a", 'value="1"'))


def lzw_seeds():
    def seed(name, capacity, stream):
        write("lzw", name, struct.pack("<H", capacity) + stream)

    text = b"an LZW stream of a short text, a short text, a short text"
    seed("text", len(text), lzw_pack(text))
    ramp = bytes((i * 3 // 7) % 256 for i in range(20000))
    seed("ramp-full-table", 20000, lzw_pack(ramp))
    seed("ramp-short-buffer", 19000, lzw_pack(ramp))
    seed("flat-long-strings", 65535, lzw_pack(bytes(65535)))
    seed("cleared-often", 5000, lzw_pack(bytes(i % 251 for i in range(5000)), clear_every=300))
    seed("end-after-clear", 10, bytes([0x00, 0x03, 0x02]))


# ---- shape layers ---------------------------------------------------------------

def shape_layer_seeds():
    import math
    nan, inf = float("nan"), float("inf")

    def star(cx, cy, r_out, r_in, points=5):
        els = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.pi * i / points - math.pi / 2
            els.append((cx + r * math.cos(a), cy + r * math.sin(a), 0 if i == 0 else 1))
        return els

    def rounded_rect(x, y, w, h, r):
        k = 0.5523 * r
        return [(x + r, y, 0), (x + w - r, y, 1), (x + w - r + k, y, 2), (x + w, y + r - k, 3), (x + w, y + r, 3),
                (x + w, y + h - r, 1), (x + w, y + h - r + k, 2), (x + w - r + k, y + h, 3), (x + w - r, y + h, 3),
                (x + r, y + h, 1), (x + r - k, y + h, 2), (x, y + h - r + k, 3), (x, y + h - r, 3),
                (x, y + r, 1), (x, y + r - k, 2), (x + r - k, y, 3), (x + r, y, 3)]

    def seed(name, doc=0, fill=0x31, gtype=0, opacity=100, offsets=(0.0, 0.0), angle=0.0, scale=1.0, smooth=0,
             stops=((0.0, 3, 100, (0, 0, 0)), (1.0, 3, 100, (1, 1, 1))), smode=1, style=1, dashes=(), cap=0,
             join=0, width=4, sopacity=100, scolour=(1, 0, 0), placement=(0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0),
             position=(20.0, 30.0), paths=None):
        b = struct.pack("<BBii", doc, fill, gtype, opacity)
        b += struct.pack("<dddd", offsets[0], offsets[1], angle, scale) + struct.pack("<i", smooth)
        b += struct.pack("<B", len(stops))
        for pos, flags, op, c in stops:
            b += struct.pack("<fBi3f", pos, flags, op, *c)
        b += struct.pack("<BBH", smode, style, len(dashes)) + b"".join(struct.pack("<f", d) for d in dashes)
        b += struct.pack("<iiii3f", cap, join, width, sopacity, *scolour)
        b += struct.pack("<f6d", *placement) + struct.pack("<2d", *position)
        if paths is None:
            paths = [star(60, 60, 50, 20)]
        for n, els in enumerate(paths):
            for i, (x, y, t) in enumerate(els):
                b += struct.pack("<ddi", x, y, t | (0x100 if i == 0 and n > 0 else 0))
        write("shape_layer", name, b)

    seed("star-solid-rgb8")
    seed("star-solid-miter-16", doc=1 | (2 << 4), join=0, width=10)
    for t, name in enumerate(("linear", "radial", "angle", "reflected", "diamond")):
        seed("rounded-gradient-" + name, doc=t % 3, fill=0x32 | (0x10 if t % 2 else 0) | (4 if t == 2 else 0),
             gtype=t, angle=30.0 * t, smooth=25 * t, paths=[rounded_rect(5, 5, 120, 80, 20)],
             stops=((0.0, 3, 100, (0.9, 0.1, 0.1)), (0.4, 1, 30, (0.1, 0.8, 0.2)), (1.0, 3, 100, (0.1, 0.1, 0.9))),
             cap=0x20, join=0x80, style=2)
    seed("gray-gradient-dashed", doc=1 << 2, fill=0x32, style=6, dashes=(3.0, 1.0, 0.5, 2.0), cap=0x10)
    seed("cmyk-float-doc-aligned", doc=2 | (2 << 2), fill=0x22, gtype=1)
    seed("lab-16-bevel", doc=1 | (3 << 2) | (1 << 4), join=0x40, width=7)
    seed("two-paths-winding", fill=0x71, paths=[star(60, 60, 50, 20), rounded_rect(30, 30, 90, 90, 10)])
    seed("nan-everywhere", fill=0x32, offsets=(nan, nan), angle=nan, scale=nan, position=(nan, 3.0),
         placement=(nan, nan, 1.0, nan, 0.0, nan, 0.0),
         stops=((nan, 3, 100, (nan, 0, 0)), (1.0, 3, 100, (1, 1, 1))), width=-5)
    seed("infinite", fill=0x32, offsets=(inf, -inf), scale=inf, angle=-inf, position=(inf, -inf),
         placement=(inf, inf, -inf, 0.0, 0.0, inf, 0.0), width=2147483647, sopacity=-7)
    seed("scale-zero", fill=0x32, scale=0.0, placement=(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0))
    seed("gradient-no-stop", fill=0x32, stops=())
    seed("gradient-one-stop", fill=0x32, gtype=2, stops=((0.3, 3, 60, (0.2, 0.5, 0.7)),))
    seed("stops-outside", fill=0x32, stops=((-3.0, 3, 100, (0, 0, 0)), (0.5, 0, 200, (1, 0, 0)), (7.0, 3, -5, (1, 1, 1))))
    seed("ten-thousand-dashes", style=6, dashes=tuple(0.25 + (i % 7) * 0.5 for i in range(10000)), width=2)
    seed("huge-placement", placement=(45.0, 1e6, 1e6, 0.0, 0.0, 0.0, 0.0), width=1)
    seed("perspective", fill=0x32, gtype=4, placement=(10.0, 1.5, 0.75, 0.2, 0.1, 0.001, 0.002))
    seed("empty-paths", paths=[])


# ---- text on a path -------------------------------------------------------------

def text_layer_seeds():
    def circle(cx, cy, r):
        k = 0.5522847498 * r
        pts = [(cx + r, cy, 0),
               (cx + r, cy + k, 2), (cx + k, cy + r, 3), (cx, cy + r, 3),
               (cx - k, cy + r, 2), (cx - r, cy + k, 3), (cx - r, cy, 3),
               (cx - r, cy - k, 2), (cx - k, cy - r, 3), (cx, cy - r, 3),
               (cx + k, cy - r, 2), (cx + r, cy - k, 3), (cx + r, cy, 3)]
        return pts

    def seed(name, text="Text on a path", code=0, size=14, weight=50, caps=0, valign=0, flags=0, align=0,
             offset=0, shift=0, spacing=0, start=0.0, end=1.0, res=(72.0, 72.0), dpi=72.0,
             fill=(1, 100, (0.8, 0.2, 0.1)), stroke=(0, 1, 0, 0, 1, 100), move=(3.0, -2.0), scale=(1.0, 1.0),
             guide=((10.0, 128.0, 0), (246.0, 100.0, 1)), units=None):
        b = struct.pack("<BB", 0, code)
        b += struct.pack("<9i", size, weight, caps, valign, flags, align, offset, shift, spacing)
        b += struct.pack("<5d", start, end, res[0], res[1], dpi)
        b += struct.pack("<Bi3f", fill[0], fill[1], *fill[2])
        b += struct.pack("<BB4i", *stroke)
        b += struct.pack("<4d", move[0], move[1], scale[0], scale[1])
        data = text.encode("utf-16-le")
        n = len(data) // 2 if units is None else units
        b += struct.pack("<H", n) + data
        for x, y, t in guide:
            b += struct.pack("<ddi", x, y, t)
        write("text_layer", name, b)

    nan, inf = float("nan"), float("inf")
    seed("line")
    seed("circle", code=64, guide=circle(128, 128, 90), align=1)
    seed("circle-reversed-range", code=64 | 16, guide=circle(128, 128, 60), start=0.8, end=0.2, flags=4,
         scale=(1.0, 2.0), stroke=(1, 1, 0x20, 0x80, 3, 70))
    seed("range-1e9", start=1e9, end=0.5)
    seed("range-nan", start=nan, end=inf, res=(nan, -inf), dpi=nan, code=32)
    seed("style-99", flags=99, align=99, valign=99, caps=99, weight=9999, size=-4)
    seed("empty-text", text="")
    seed("no-guide", guide=())
    seed("justify-superscript", align=3, valign=1, spacing=-50, shift=4)
    seed("ten-thousand", text="".join(chr(0x41 + i % 26) if i % 7 else " " for i in range(10000)), size=4,
         guide=circle(128, 128, 120), code=64)
    seed("short-segments", guide=((10, 10, 0), (10.0004, 10, 1), (10, 10.0004, 1), (10, 10, 1)), code=64)
    seed("gradient-16bit", code=1 | 128, fill=(2, 80, (0, 0, 1)), stroke=(1, 6, 0x10, 0x40, 2, 50))
    seed("units-beyond-data", text="abc", units=9000)

    def text_seed(name, html="<p>Plain <b>bold</b> <span style='color:#c03020'>red</span></p>", code=0,
                  box=(0.0, 0.0), res=(72.0, 72.0), place=(0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0), pos=(12.0, 20.0),
                  warp=(0, 0, 50, 0, 0), font=16, move=(3.0, -2.0), scale=(1.0, 1.0), units=None):
        b = struct.pack("<BB", 1, code)
        b += struct.pack("<4d", box[0], box[1], res[0], res[1])
        b += struct.pack("<f6d2d", place[0], *place[1:], pos[0], pos[1])
        b += struct.pack("<2I3i", *warp)
        b += struct.pack("<i4d", font, move[0], move[1], scale[0], scale[1])
        data = html.encode("utf-16-le")
        n = len(data) // 2 if units is None else units
        b += struct.pack("<H", n) + data
        write("text_layer", name, b)

    text_seed("text-plain")
    text_seed("text-box-arc", box=(180.0, 60.0), warp=(1, 0, 50, 0, 0), code=1 | 8)
    text_seed("text-flag-vertical", warp=(5, 1, -50, 20, -10), place=(15.0, 1.2, 0.9, 0.1, 0.0, 0.0, 0.0))
    text_seed("text-twist-directxform", warp=(15, 0, 80, 0, 0), code=32, scale=(2.0, 0.5))
    text_seed("text-1e9", box=(1e9, 1e9), res=(1e9, 1e9), pos=(1e9, -1e9), warp=(3, 0, 1000000000, 0, 0))
    text_seed("text-nan", box=(nan, inf), res=(nan, -inf), place=(nan, nan, inf, nan, 0.0, nan, 0.0), pos=(nan, inf))
    text_seed("text-style-99", warp=(99, 7, 50, 50, 50))
    text_seed("text-empty", html="")
    text_seed("text-ten-thousand", html="".join("w" if i % 6 else " " for i in range(10000)), font=4,
              box=(400.0, 0.0))
    text_seed("text-local-image", html="<p>a<img src='file:///etc/passwd'>b<img src='/tmp/x.png'></p>")

if __name__ == "__main__":
    icc_seeds()
    host_seeds()
    settings_seeds()
    blend_options_seeds()
    gradient_settings_seeds()
    rules_seeds()
    path_seeds()
    byte_stream_seeds()
    format_load_seeds()
    window_settings_seeds()
    ilvex_index_seeds()
    hdr_seeds()
    preset_seeds()
    lzw_seeds()
    shape_layer_seeds()
    text_layer_seeds()
