#!/usr/bin/python3
"""Layered PSD files for the tests of what kind of layer a record becomes:
adjustment records whose settings the reader does not read, fill layers,
a rasterized shape that kept its "shap" name source, adjustments under
Photoshop's default "clbl" flag, clipped and not, fills without a name
source, stroke widths in pixels and points, and grey colours of a grey
document. Standard library only;
builds on make_psd_layer_fixtures.py.

Usage: make_psd_layerkind_fixtures.py OUTDIR

Every file is 16 x 16 RGB: a white background without transparency and a
red 8 x 8 square at (4, 4), then the records under test.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_psd_layer_fixtures as L  # noqa: E402
import make_psd_mask_fixtures as M  # noqa: E402

W = H = 16
CLBL = L.tagged(b"clbl", b"\1\0\0\0")


def solid(rect, rgb, ids, name, blocks=b"", **kw):
    top, left, bottom, right = rect
    w, h = right - left, bottom - top
    chans = []
    for cid in ids:
        value = 255 if cid == -1 else rgb[cid]
        chans.append((cid, L.channel_block(L.plane_rows(lambda x, y, v=value: v, w, h), w, h)))
    rec = L.record(rect, chans, name=name, blocks=L.luni(name.decode()) + blocks, **kw)
    return rec, [c for _, c in chans]


def background(blocks=b""):
    return solid((0, 0, H, W), (255, 255, 255), (0, 1, 2), b"Background", L.tagged(b"lnsr", b"bgnd") + blocks)


def red(blocks=b"", source=b"layr", name=b"Red"):
    return solid((4, 4, 12, 12), (255, 0, 0), (-1, 0, 1, 2), name, L.tagged(b"lnsr", source) + blocks)


def no_pixels(name, blocks, source=b"cont", ids=(-1, 0, 1, 2), **kw):
    """A record with empty channels, as Photoshop writes adjustment and fill
    layers; without an "lnsr" block where source is None."""
    chans = [(cid, struct.pack(">H", 0)) for cid in ids]
    lnsr = L.tagged(b"lnsr", source) if source is not None else b""
    rec = L.record((0, 0, 0, 0), chans, name=name, blocks=L.luni(name.decode()) + lnsr + blocks, **kw)
    return rec, [c for _, c in chans]


def grsc(ink):
    """A "Clr " item of class Grsc: ink percent, 0 white."""
    return L.d_obj(b"Clr ", b"Grsc", [(b"Gry ", b"doub", struct.pack(">d", ink))])


def stroke_style(width, unit, resolution):
    """A "vstk" body: a green stroke of width in unit, centred, butt caps,
    miter joins, over the fill, at the resolution."""
    items = [(b"strokeStyleVersion", b"long", struct.pack(">i", 2)), L.d_bool(b"strokeEnabled", True),
             L.d_bool(b"fillEnabled", True), L.d_unit(b"strokeStyleLineWidth", unit, width),
             L.d_enum(b"strokeStyleLineCapType", b"strokeStyleLineCapType", b"strokeStyleButtCap"),
             L.d_enum(b"strokeStyleLineJoinType", b"strokeStyleLineJoinType", b"strokeStyleMiterJoin"),
             L.d_enum(b"strokeStyleLineAlignment", b"strokeStyleLineAlignment", b"strokeStyleAlignCenter"),
             L.d_enum(b"strokeStyleBlendMode", b"BlnM", b"Nrml"), L.d_unit(b"strokeStyleOpacity", b"#Prc", 100.0),
             L.d_obj(b"strokeStyleContent", b"solidColorLayer", [L.rgbc(0, 255, 0)]),
             (b"strokeStyleResolution", b"doub", struct.pack(">d", resolution))]
    return descriptor(b"strokeStyle", items)


def grey(value, ids=(-1, 0), rect=(0, 0, H, W), name=b"Grey", blocks=b""):
    return solid(rect, (value,), ids, name, L.tagged(b"lnsr", b"layr") + blocks)


def descriptor(cls, items):
    return struct.pack(">I", 16) + L.d_object(cls, items)


def adjustment_bodies():
    """One body per adjustment key the reader does not read, each one that
    psd-tools parses: identity or neutral settings."""
    levels = struct.pack(">H", 2) + struct.pack(">5H", 0, 255, 0, 255, 100) * 29
    curves = struct.pack(">BHI", 0, 1, 1) + struct.pack(">H4H", 2, 0, 0, 255, 255)
    curves += b"Crv " + struct.pack(">HI", 4, 1) + struct.pack(">HH4H", 0, 2, 0, 0, 255, 255)
    exposure = struct.pack(">Hfff", 1, 0.0, 0.0, 1.0)
    brightness = struct.pack(">3HBx", 0, 0, 127, 0)
    # CS3 and later write the settings as a descriptor beside "brit".
    brightness_descriptor = descriptor(b"null", [(b"Vrsn", b"long", struct.pack(">i", 1)),
                                                 (b"Brgh", b"long", struct.pack(">i", 0)),
                                                 (b"Cntr", b"long", struct.pack(">i", 0)),
                                                 L.d_bool(b"useLegacy", False)])
    name = "Black, White"
    gradient = struct.pack(">HBB", 1, 0, 0) + struct.pack(">I", len(name)) + name.encode("utf-16-be")
    gradient += struct.pack(">H", 2) + struct.pack(">IIH4H2x", 0, 50, 0, 0, 0, 0, 0)
    gradient += struct.pack(">IIH4H2x", 4096, 50, 0, 65535, 65535, 65535, 0)
    gradient += struct.pack(">H", 2) + struct.pack(">IIH", 0, 50, 255) + struct.pack(">IIH", 4096, 50, 255)
    gradient += struct.pack(">4H", 2, 4096, 32, 0) + struct.pack(">I2H", 0, 0, 0) + struct.pack(">IH", 2048, 3)
    gradient += struct.pack(">4H", 0, 0, 0, 0) + struct.pack(">4H", 65535, 65535, 65535, 65535) + b"\0\0"
    balance = struct.pack(">9hB", *([0] * 9), 1) + b"\0"
    vibrance = descriptor(b"null", [(b"vibrance", b"long", struct.pack(">i", 0)),
                                    (b"Strt", b"long", struct.pack(">i", 0))])
    mixer = struct.pack(">2H", 1, 0) + struct.pack(">5h", 100, 0, 0, 0, 0) + struct.pack(">5h", 0, 100, 0, 0, 0)
    mixer += struct.pack(">5h", 0, 0, 100, 0, 0) + struct.pack(">5h", 0, 0, 0, 100, 0)
    selective = struct.pack(">2H", 1, 0) + struct.pack(">4h", 0, 0, 0, 0) * 10
    photo = struct.pack(">H3IIB", 3, 0, 0, 0, 25, 1) + b"\0"
    black_white = descriptor(b"null", [(b"Rd  ", b"long", struct.pack(">i", 40)),
                                       L.d_bool(b"useTint", False)])
    lookup = struct.pack(">HI", 1, 16) + L.d_object(b"null", [(b"lookupType", b"enum",
                                                                L.d_key(b"colorLookupType") + L.d_key(b"3DLUT"))])
    hue_old = struct.pack(">HBB", 2, 0, 0) + struct.pack(">hhh", 0, 0, 0) * 2 + struct.pack(">7h", *([0] * 7)) * 6
    return [
        (b"levl", "Levels 1", [(b"levl", levels)]),
        (b"curv", "Curves 1", [(b"curv", curves)]),
        (b"expA", "Exposure 1", [(b"expA", exposure)]),
        (b"brit", "Brightness/Contrast 1", [(b"brit", brightness), (b"CgEd", brightness_descriptor)]),
        (b"post", "Posterize 1", [(b"post", struct.pack(">HH", 4, 0))]),
        (b"thrs", "Threshold 1", [(b"thrs", struct.pack(">HH", 128, 0))]),
        (b"grdm", "Gradient Map 1", [(b"grdm", gradient)]),
        (b"blnc", "Color Balance 1", [(b"blnc", balance)]),
        (b"vibA", "Vibrance 1", [(b"vibA", vibrance)]),
        (b"mixr", "Channel Mixer 1", [(b"mixr", mixer)]),
        (b"selc", "Selective Color 1", [(b"selc", selective)]),
        (b"phfl", "Photo Filter 1", [(b"phfl", photo)]),
        (b"blwh", "Black & White 1", [(b"blwh", black_white)]),
        (b"clrL", "Color Lookup 1", [(b"clrL", lookup)]),
        (b"hue ", "Hue/Saturation 1", [(b"hue ", hue_old)]),
    ]


def fixtures():
    f = {}
    for key, name, blocks in adjustment_bodies():
        body = b"".join(L.tagged(k, v + b"\0" * (-len(v) % 4)) for k, v in blocks)
        f["unread_%s.psd" % key.decode().strip()] = L.layered(W, H, L.layer_section([
            background(), red(), no_pixels(name.encode(), body)]))

    # An unread adjustment with a user mask over the left half, hidden,
    # multiplied at half opacity, and one visible Levels layer above it.
    levels = adjustment_bodies()[0][2][0][1]
    mask_rows = L.plane_rows(lambda x, y: 255, 8, 16)
    chans = [(cid, struct.pack(">H", 0)) for cid in (-1, 0, 1, 2)]
    chans.append((-2, L.channel_block(mask_rows, 8, 16)))
    rec = L.record((0, 0, 0, 0), chans, name=b"Masked", blend=b"mul ", opacity=128, flags=2,
                   mask=L.mask_data((0, 0, 16, 8)),
                   blocks=L.luni("Masked") + L.tagged(b"lnsr", b"cont") + L.tagged(b"levl", levels))
    f["unread_masked.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), (rec, [c for _, c in chans]),
        no_pixels(b"Levels 2", L.tagged(b"levl", levels))]))

    # Fill layers: a solid colour (blue) and a pattern fill.
    blue = descriptor(b"null", [L.rgbc(0, 0, 255)])
    f["fill_solid.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Color Fill 1", L.tagged(b"SoCo", blue), opacity=128)]))
    pattern = descriptor(b"null", [(b"Ptrn", b"Objc", L.d_object(b"Ptrn", [
        (b"Nm  ", b"TEXT", L.d_unicode("Dots\0")), (b"Idnt", b"TEXT", L.d_unicode("0000\0"))]))])
    f["fill_pattern.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Pattern Fill 1", L.tagged(b"PtFl", pattern))]))

    # Solid fills that other writers store without an "lnsr" block: a
    # magenta fill inside a vector mask of the square (4, 4)-(12, 12), and
    # one over the document at half opacity.
    magenta = descriptor(b"null", [L.rgbc(255, 0, 255)])
    square = M.vector_mask(0.25, 0.25, 0.75, 0.75)
    f["fill_no_lnsr_vmask.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Color Fill 1", L.tagged(b"SoCo", magenta) + square, source=None)]))
    f["fill_no_lnsr.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Color Fill 1", L.tagged(b"SoCo", magenta), source=None, opacity=128)]))

    # A magenta shape over the square (4, 4)-(12, 12) with a green stroke of
    # 4 pixels: in pixels at 72 and 300 ppi, in points at 72 ppi, in points
    # at 300 ppi (0.96 pt), and in millimetres at 72 and 300 ppi (4 x 25.4
    # / 72 and 4 x 25.4 / 300 mm).
    for name, width, unit, resolution in (("stroke_px4_72.psd", 4.0, b"#Pxl", 72.0),
                                          ("stroke_px4_300.psd", 4.0, b"#Pxl", 300.0),
                                          ("stroke_pt4_72.psd", 4.0, b"#Pnt", 72.0),
                                          ("stroke_pt096_300.psd", 0.96, b"#Pnt", 300.0),
                                          ("stroke_mm_72.psd", 4 * 25.4 / 72, b"#Mlm", 72.0),
                                          ("stroke_mm_300.psd", 4 * 25.4 / 300, b"#Mlm", 300.0)):
        blocks = L.tagged(b"SoCo", magenta) + square + L.tagged(b"vstk", stroke_style(width, unit, resolution))
        f[name] = L.layered(W, H, L.layer_section([background(), no_pixels(b"Shape 1", blocks, source=b"shap")]))
    # The same shape with its vector mask switched off: the fill covers the
    # document, and the stroke has no outline to follow.
    blocks = (L.tagged(b"SoCo", magenta) + M.vector_mask(0.25, 0.25, 0.75, 0.75, 0x4) +
              L.tagged(b"vstk", stroke_style(4.0, b"#Pxl", 72.0)))
    f["stroke_vmask_off.psd"] = L.layered(W, H, L.layer_section([
        background(), no_pixels(b"Shape 1", blocks, source=b"shap")]))

    # A grey document: colour fills of 0, 10, 50, 75 and 100 % ink over a
    # white background, and a colour overlay of 25 % ink on a black layer.
    white = solid((0, 0, H, W), (255,), (0,), b"Background", L.tagged(b"lnsr", b"bgnd"))
    for ink in (0, 10, 50, 75, 100):
        fill = descriptor(b"null", [grsc(float(ink))])
        f["grey_fill_%d.psd" % ink] = L.layered(W, H, L.layer_section([
            white, no_pixels(b"Color Fill 1", L.tagged(b"SoCo", fill), ids=(-1, 0))]), mode=1, channels=1)
    overlay = struct.pack(">II", 0, 16) + L.d_object(b"null", [
        L.d_unit(b"Scl ", b"#Prc", 100.0), L.d_bool(b"masterFXSwitch", True),
        L.d_obj(b"SoFi", b"SoFi", [L.d_bool(b"enab", True), L.d_enum(b"Md  ", b"BlnM", b"Nrml"), grsc(25.0),
                                   L.d_unit(b"Opct", b"#Prc", 100.0)])])
    f["grey_overlay_25.psd"] = L.layered(W, H, L.layer_section([
        white, grey(0, rect=(4, 4, 12, 12), blocks=L.tagged(b"lfx2", overlay))]), mode=1, channels=1)

    # A colour fill whose descriptor fails to parse, and a "hue2" block too
    # short for its settings: neither paints.
    f["fill_damaged.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Color Fill 1", L.tagged(b"SoCo", struct.pack(">I", 16) + b"\0" * 12))]))
    f["hue2_short.psd"] = L.layered(W, H, L.layer_section([
        background(), red(), no_pixels(b"Hue/Saturation 1", L.tagged(b"hue2", b"\0\2\0\0"))]))

    # A rasterized shape: pixels, name source "shap", no vector mask.
    f["shap_raster.psd"] = L.layered(W, H, L.layer_section([background(), red(source=b"shap", name=b"Shape 1")]))

    # Hue/saturation layers (identity) over the red square, every record
    # with "clbl" on as Photoshop writes by default, and with it off.
    hue = L.hue2_ranges()
    identity = hue[:4] + struct.pack(">hhh", 0, 0, 0) * 2 + b"".join(
        struct.pack(">7h", 315 + r, 345 + r, 15 + r, 45 + r, 0, 0, 0) for r in range(6))
    for n, flag in (("hue2x2_clbl1.psd", CLBL), ("hue2x2_clbl0.psd", L.tagged(b"clbl", b"\0\0\0\0"))):
        f[n] = L.layered(W, H, L.layer_section([
            background(flag), red(flag),
            no_pixels(b"Hue/Saturation 1", L.tagged(b"hue2", identity) + flag),
            no_pixels(b"Hue/Saturation 2", L.tagged(b"hue2", identity) + flag)]))
    # An Invert clipped to the red square and one over everything, "clbl"
    # on everywhere.
    f["invert_clipped.psd"] = L.layered(W, H, L.layer_section([
        background(CLBL), red(CLBL), no_pixels(b"Invert 1", L.tagged(b"nvrt", b"") + CLBL, clipping=1)]))
    f["invert_over.psd"] = L.layered(W, H, L.layer_section([
        background(CLBL), red(CLBL), no_pixels(b"Invert 1", L.tagged(b"nvrt", b"") + CLBL)]))
    return f


def main():
    L.write_all(fixtures())


if __name__ == "__main__":
    main()
