#!/usr/bin/python3
"""PSD files with type layers ("TySh") for the text layer builder's tests,
the load tests and the fuzz seeds. Standard library only; builds on
make_psd_layer_fixtures.py.

Usage: make_psd_text_fixtures.py OUTDIR

Every type layer also stores pixels (the layer formula of the layer
fixtures), as files do, so that an inexact text layer has its raster copy.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_psd_fixtures as base  # noqa: E402
import make_psd_layer_fixtures as lay  # noqa: E402


# ---- engine data ----
def ed_string(text):
    raw = b"\xfe\xff" + text.encode("utf-16-be")
    out = b""
    for b in raw:
        if b in (0x28, 0x29, 0x5C):
            out += b"\\"
        out += bytes([b])
    return b"(" + out + b")"


class Word:
    """A bare engine-data word, written as it stands."""

    def __init__(self, text):
        self.text = text.encode() if isinstance(text, str) else text


def ed(value):
    if isinstance(value, dict):
        out = b"<<\n"
        for k, v in value.items():
            out += b"/" + k.encode() + b" " + ed(v) + b"\n"
        return out + b">>"
    if isinstance(value, list):
        return b"[ " + b" ".join(ed(v) for v in value) + b" ]"
    if isinstance(value, bool):
        return b"true" if value else b"false"
    if isinstance(value, int):
        return str(value).encode()
    if isinstance(value, float):
        return ("%.5f" % value).encode()
    if isinstance(value, Word):
        return value.text
    return ed_string(value)


def engine(text, para_runs, style_runs, fonts, point=(0.0, 0.0), box=None, antialias=4, default_style=None,
           para_sheets=None):
    """para_runs: list of (length, properties dict or None); style_runs: list
    of (length, style sheet data dict or None)."""
    if box:
        cookie = {"BoxBounds": [float(v) for v in box]}
    elif point is not None:
        cookie = {"PointBase": [float(v) for v in point]}
    else:
        cookie = {"Other": 1}
    par_array = []
    for _, props in para_runs:
        par_array.append({"ParagraphSheet": {"Properties": props}} if props is not None else {"Other": 0})
    sty_array = []
    for _, data in style_runs:
        sty_array.append({"StyleSheet": {"StyleSheetData": data}} if data is not None else {"Other": 0})
    resource = {"FontSet": [{"Name": f, "Script": 0} if f is not None else {"Script": 0} for f in fonts]}
    if default_style is not None:
        resource["StyleSheetSet"] = [{"Name": "Normal RGB", "StyleSheetData": default_style}]
    if para_sheets is not None:
        resource["ParagraphSheetSet"] = [{"Name": "Normal RGB", "Properties": p} for p in para_sheets]
    tree = {
        "EngineDict": {
            "Editor": {"Text": text},
            "ParagraphRun": {"RunArray": par_array, "RunLengthArray": [n for n, _ in para_runs]},
            "StyleRun": {"RunArray": sty_array, "RunLengthArray": [n for n, _ in style_runs]},
            "AntiAlias": antialias,
            "Rendered": {"Version": 1, "Shapes": {"WritingDirection": 0, "Children": [
                {"ShapeType": 1 if box else 0, "Cookie": {"Photoshop": cookie}}]}},
        },
        "ResourceDict": resource,
    }
    return b"\n\n" + ed(tree) + b"\n"


# ---- descriptors ----
def d_text(k, text):
    return (k, b"TEXT", lay.d_unicode(text + "\0"))


def d_doub(k, v):
    return (k, b"doub", struct.pack(">d", v))


def tysh(engine_data, transform=(1.0, 0.0, 0.0, 1.0, 0.0, 0.0), ornt=b"Hrzn", text="", warp=b"warpNone",
         bend=0.0, hdist=0.0, vdist=0.0, warp_rotate=b"Hrzn"):
    out = struct.pack(">H6d", 1, *transform)
    out += struct.pack(">HI", 50, 16)
    out += lay.d_object(b"TxLr", [
        d_text(b"Txt ", text),
        lay.d_enum(b"textGridding", b"textGridding", b"None"),
        lay.d_enum(b"Ornt", b"Ornt", ornt),
        lay.d_enum(b"AntA", b"Annt", b"AnCr"),
        (b"EngineData", b"tdta", struct.pack(">I", len(engine_data)) + engine_data),
    ])
    out += struct.pack(">HI", 1, 16)
    out += lay.d_object(b"warp", [
        lay.d_enum(b"warpStyle", b"warpStyle", warp),
        d_doub(b"warpValue", bend),
        d_doub(b"warpPerspective", hdist),
        d_doub(b"warpPerspectiveOther", vdist),
        lay.d_enum(b"warpRotate", b"Ornt", warp_rotate),
    ])
    out += struct.pack(">4i", 0, 0, 10, 10)
    return lay.tagged(b"TySh", out)


def type_layer(l, name, engine_data, rect=(0, 0, 4, 6), extra=b"", **kw):
    return lay.rgb_layer(l, rect, name=name, blocks=lay.luni(name.decode()) + tysh(engine_data, **kw) + extra)


def sheet(font=0, size=24.0, **more):
    d = {"Font": font, "FontSize": size}
    d.update(more)
    return d


# Paragraph properties that are present (an empty dictionary counts as
# missing).
LEFT = {"Justification": 0}


def fixtures():
    f = {}
    W, H = 64, 32
    fonts = ["LiberationSans-Bold", "DejaVuSans"]
    res300 = base.resolution(300.0, 1, 300.0, 1)

    # "Hello" closed by a return: one paragraph, one style run.
    hello = engine("Hello\r", [(6, {"Justification": 0})], [(6, sheet())], fonts)
    f["text_hello.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"Hello", hello, transform=(1.0, 0.0, 0.0, 1.0, 10.0, 20.0))]))

    # Runs 3 + 3 over "Hello\r": one block, two character formats (second
    # font, underline, red fill, tracking).
    runs = engine("Hello\r", [(3, {"Justification": 0}), (3, {"Justification": 0})],
                  [(3, sheet(0, 20.0)),
                   (3, sheet(1, 30.0, Underline=True, Tracking=100.0,
                             FillColor={"Type": 1, "Values": [1.0, 1.0, 0.0, 0.0]}))],
                  fonts)
    f["text_runs.psd"] = lay.layered(W, H, lay.layer_section([type_layer(0, b"Runs", runs)]))

    # Paragraphs at 300 dpi: a return and a line break (code 3), lengths in
    # points, alignments, caps from the default style sheet.
    para = {"Justification": 2, "FirstLineIndent": 25.0, "StartIndent": 50.0, "EndIndent": -12.5,
            "SpaceBefore": 10.0, "SpaceAfter": 20.0}
    paras = engine("ab\rcd\x03ef\r", [(3, para), (3, dict(para, Justification=4)), (3, dict(para, Justification=6))],
                   [(9, sheet(0, 50.0, FontCaps=1))], fonts,
                   default_style={"Font": 1, "FontSize": 40.0, "FontCaps": 2, "Underline": True,
                                  "Strikethrough": True, "FontBaseline": 1})
    f["text_paragraphs.psd"] = lay.layered(W, H, lay.layer_section([type_layer(0, b"Paragraphs", paras)]),
                                           resources=res300)

    # Vertical text: built horizontally, hidden, with the raster copy.
    f["text_vertical.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"Vertical", hello, ornt=b"Vrtc")]))

    # Transforms: translate, 30 degrees, shear 0.5, mirror, xx = xy = 0.
    c30, s30 = 0.8660254037844387, 0.5
    transforms = [(b"Translate", (1.0, 0.0, 0.0, 1.0, 10.0, 20.0)),
                  (b"Rotate30", (c30, s30, -s30, c30, 5.0, 6.0)),
                  (b"Shear", (1.0, 0.0, 0.5, 1.0, 0.0, 0.0)),
                  (b"Mirror", (-1.0, 0.0, 0.0, 1.0, 30.0, 0.0)),
                  (b"NoColumn", (0.0, 0.0, 1.0, 1.0, 3.0, 4.0))]
    f["text_transforms.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(i, name, hello, transform=t) for i, (name, t) in enumerate(transforms)]))

    # Box text and a warp: "warpArc" with all zeros stays unbent, with a
    # bend of 50 it is bent.
    boxed = engine("Boxed text\r", [(11, {"Justification": 1})], [(11, sheet(0, 12.0))], fonts,
                   box=(2.0, 3.0, 40.0, 20.0))
    f["text_box_warp.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"Box", boxed),
        type_layer(1, b"ArcFlat", hello, warp=b"warpArc"),
        type_layer(2, b"ArcBent", hello, warp=b"warpArc", bend=50.0, warp_rotate=b"Vrtc")]))

    # Reasons for an inexact layer, one layer each, and one paragraph run
    # without properties (no text layer at all).
    f["text_inexact.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"NoFonts", engine("Hi\r", [(3, LEFT)], [(3, sheet())], [])),
        type_layer(1, b"Scaled", engine("Hi\r", [(3, LEFT)], [(3, sheet(HorizontalScale=1.2))], fonts)),
        type_layer(2, b"ScaleOk", engine("Hi\r", [(3, LEFT)], [(3, sheet(HorizontalScale=1.05))], fonts)),
        type_layer(3, b"Shifted", engine("Hi\r", [(3, LEFT)], [(1, sheet(BaselineShift=0.0)),
                                                             (2, sheet(BaselineShift=3.0))], fonts)),
        type_layer(4, b"NoPlace", engine("Hi\r", [(3, LEFT)], [(3, sheet())], fonts, point=None)),
        type_layer(5, b"NoProps", engine("Hi\r", [(3, None)], [(3, sheet())], fonts)),
        type_layer(6, b"SheetProps", engine("Hi\r", [(3, None)], [(3, sheet())], fonts,
                                            para_sheets=[{"Justification": 1}])),
    ]))

    # Hostile run lengths: a first run of 0, a negative run, runs past the
    # text, a huge font size, a nameless font entry, a style run without
    # style data.
    f["text_hostile_runs.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"Zero", engine("abc\rdef\r", [(0, LEFT), (-5, LEFT), (4, LEFT), (1 << 40, LEFT)],
                                      [(0, sheet()), (-3, sheet()), (2, sheet(1)), (1 << 40, None)],
                                      [None, "DejaVuSans"])),
        type_layer(1, b"Huge", engine("x\r", [(2, LEFT)], [(2, sheet(0, 1.0e12))], fonts)),
        type_layer(3, b"Squeezed", engine("x\r", [(2, LEFT)], [(2, sheet(0, 1.0e12))], fonts),
                   transform=(1.0, 0.0, 0.0, 0.0006, 3.0e227, 0.0)),
        type_layer(2, b"HugeBox", engine("x\r", [(2, LEFT)], [(2, sheet())], fonts, box=(0.0, 0.0, 1.0e7, 30.0))),
    ]))
    # Several type layers in a group, for the threaded and cancelled loads.
    div = lay.rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"</Layer group>",
                        blocks=lay.tagged(b"lsct", struct.pack(">I", 3)))
    grp = lay.rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"Texts", blocks=lay.tagged(b"lsct", struct.pack(">I", 1)))
    f["text_group.psd"] = lay.layered(W, H, lay.layer_section(
        [div] + [type_layer(i, b"Line%d" % i, runs, transform=(1.0, 0.0, 0.0, 1.0, 2.0 * i, 8.0 * i))
                 for i in range(4)] + [grp]))
    # A type layer after a record with 57 channels: "Damaged file!".
    bad = lay.record((0, 0, 1, 1), [(0, struct.pack(">H", 0))] * 57, name=b"Bad")
    f["text_damaged.psd"] = lay.layered(W, H, lay.layer_section([
        type_layer(0, b"Hello", hello), (bad, [struct.pack(">H", 0)] * 57)]))
    return f


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(fixtures().items()):
        assert len(data) < 16384, (name, len(data))
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(data)


if __name__ == "__main__":
    main()
