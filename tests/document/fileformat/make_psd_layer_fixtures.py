#!/usr/bin/python3
"""Layered PSD and PSB files for the layer reader and builder tests and the
fuzz seeds. Standard library only; builds on make_psd_fixtures.py.

Usage: make_psd_layer_fixtures.py OUTDIR

Layer pixels follow closed formulas the C++ tests repeat:
  colour channel c of layer l at (x, y):  (x * 29 + y * 13 + c * 50 + l * 7) & 255
  transparency (id -1):                    (x * 40 + y * 30 + 60) & 255
  masks:                                   (x * 50 + y * 20) & 255
16-bit layers store value * 257.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_psd_fixtures as base  # noqa: E402


def colour(c, l, x, y):
    return (x * 29 + y * 13 + c * 50 + l * 7) & 255


def alpha(x, y):
    return (x * 40 + y * 30 + 60) & 255


def maskv(x, y):
    return (x * 50 + y * 20) & 255


def plane_rows(fn, w, h, depth=8):
    rows = []
    for y in range(h):
        vals = [fn(x, y) for x in range(w)]
        if depth == 16:
            rows.append(struct.pack(">%dH" % w, *[v * 257 for v in vals]))
        else:
            rows.append(bytes(vals))
    return rows


def channel_block(rows, w, h, depth=8, compression=0, version=1):
    return base.image_data(version, depth, w, h, [rows], compression)


def tagged(key, data, sig=b"8BIM"):
    return sig + key + struct.pack(">I", len(data)) + data


def pascal_name(name):
    n = bytes([len(name)]) + name
    while len(n) % 4:
        n += b"\0"
    return n


def luni(text, count=None):
    units = text.encode("utf-16-be")
    c = len(units) // 2 if count is None else count
    return tagged(b"luni", struct.pack(">I", c) + units)


def mask_data(rect, color=0, flags=0, length=20, real=None):
    top, left, bottom, right = rect
    out = struct.pack(">iiiiBB", top, left, bottom, right, color, flags)
    if length == 20:
        out += b"\0\0"
    elif length == 36:
        # Real flags, real default colour and the real rectangle.
        rflags, rcolor, rrect = real
        out += struct.pack(">BB", rflags, rcolor) + struct.pack(">iiii", *rrect)
        out = out[:36]
        assert len(out) == 36, len(out)
    return out


def ranges(gray_src, gray_dst, channels):
    out = bytes(gray_src) + bytes(gray_dst)
    for s, d in channels:
        out += bytes(s) + bytes(d)
    return out


def record(rect, channels, blend=b"norm", opacity=255, clipping=0, flags=0, mask=b"", blend_ranges=b"",
           name=b"", blocks=b"", version=1):
    """channels: list of (id, block bytes)."""
    top, left, bottom, right = rect
    out = struct.pack(">iiiiH", top, left, bottom, right, len(channels))
    for cid, data in channels:
        out += struct.pack(">h", cid)
        out += struct.pack(">Q", len(data)) if version == 2 else struct.pack(">I", len(data))
    out += b"8BIM" + blend + struct.pack(">BBBB", opacity, clipping, flags, 0)
    extra = struct.pack(">I", len(mask)) + mask + struct.pack(">I", len(blend_ranges)) + blend_ranges
    extra += pascal_name(name) + blocks
    out += struct.pack(">I", len(extra)) + extra
    return out


def layer_info_body(records, count=None):
    """records: list of (record bytes, [channel blocks])."""
    n = len(records) if count is None else count
    body = struct.pack(">h", n) + b"".join(r for r, _ in records)
    body += b"".join(b for _, blocks in records for b in blocks)
    if len(body) % 2:
        body += b"\0"
    return body


def length_field(n, version):
    return struct.pack(">Q", n) if version == 2 else struct.pack(">I", n)


def layer_section(records, version=1, count=None, info=True, section_blocks=b""):
    body = layer_info_body(records, count) if info else b""
    out = length_field(len(body), version) + body
    out += struct.pack(">I", 0) + section_blocks
    return length_field(len(out), version) + out


def layered(w, h, section, depth=8, mode=3, version=1, channels=3, resources=b"", merged_compression=0):
    out = b"8BPS" + struct.pack(">H", version) + b"\0" * 6
    out += struct.pack(">HIIHH", channels, h, w, depth, mode)
    out += struct.pack(">I", 0)
    out += struct.pack(">I", len(resources)) + resources
    out += section
    rows = [[b"\0" * (w * (depth // 8))] * h for _ in range(channels)]
    out += base.image_data(version, depth, w, h, rows, merged_compression)
    return out


def rgb_layer(l, rect, ids=(-1, 0, 1, 2), compression=0, depth=8, version=1, **kw):
    top, left, bottom, right = rect
    w, h = right - left, bottom - top
    chans = []
    for cid in ids:
        if cid == -1:
            fn = alpha
        elif cid in (-2, -3):
            fn = maskv
        else:
            fn = lambda x, y, c=cid: colour(c, l, x, y)
        rw, rh = (w, h)
        if cid in (-2, -3) and "mask_size" in kw:
            rw, rh = kw["mask_size"]
        chans.append((cid, channel_block(plane_rows(fn, rw, rh, depth), rw, rh, depth, compression, version)))
    kw.pop("mask_size", None)
    rec = record(rect, chans, version=version, **kw)
    return rec, [c for _, c in chans]


def hue2_colorized(h, s, l):
    return struct.pack(">HBB", 2, 1, 0) + struct.pack(">hhh", h, s, l) + b"\0" * 90


def hue2_ranges():
    out = struct.pack(">HBB", 2, 0, 0) + struct.pack(">hhh", 0, 0, 0) + struct.pack(">hhh", 30, -20, 10)
    for r in range(6):
        out += struct.pack(">7h", 315 + r, 345 + r, 15 + r, 45 + r, r * 10, -r * 5, r * 3)
    return out


# ---- descriptors ----
def d_key(k):
    return struct.pack(">I", 0) + k if len(k) == 4 else struct.pack(">I", len(k)) + k


def d_unicode(text):
    return struct.pack(">I", len(text)) + text.encode("utf-16-be")


def d_object(cls, items):
    """items: list of (key, type code, payload bytes)."""
    out = d_unicode("") + d_key(cls) + struct.pack(">I", len(items))
    for k, t, payload in items:
        out += d_key(k) + t + payload
    return out


def d_bool(k, v):
    return (k, b"bool", bytes([1 if v else 0]))


def d_unit(k, unit, v):
    return (k, b"UntF", unit + struct.pack(">d", v))


def d_obj(k, cls, items):
    return (k, b"Objc", d_object(cls, items))


def d_enum(k, t, v):
    return (k, b"enum", d_key(t) + d_key(v))


def rgbc(r, g, b):
    return d_obj(b"Clr ", b"RGBC", [(b"Rd  ", b"doub", struct.pack(">d", r)),
                                   (b"Grn ", b"doub", struct.pack(">d", g)),
                                   (b"Bl  ", b"doub", struct.pack(">d", b))])


def effects_block(distance, overlay=False):
    items = [d_unit(b"Scl ", b"#Prc", 100.0), d_bool(b"masterFXSwitch", True),
             d_obj(b"DrSh", b"DrSh", [d_bool(b"enab", True), d_enum(b"Md  ", b"BlnM", b"Mltp"), rgbc(255, 0, 0),
                                      d_unit(b"Opct", b"#Prc", 50.0), d_unit(b"Dstn", b"#Pxl", distance),
                                      d_unit(b"blur", b"#Pxl", 9.0)])]
    if overlay:
        items.append(d_obj(b"SoFi", b"SoFi", [d_bool(b"enab", True), d_enum(b"Md  ", b"BlnM", b"Nrml"),
                                              rgbc(0, 0, 255), d_unit(b"Opct", b"#Prc", 100.0)]))
    return struct.pack(">II", 0, 16) + d_object(b"null", items)


def d_list(k, objects):
    """A list item of objects: (class, items) pairs."""
    body = struct.pack(">I", len(objects))
    for cls, items in objects:
        body += b"Objc" + d_object(cls, items)
    return (k, b"VlLs", body)


def fx(cls, enabled=True, *extra):
    """An effect object's class and items: its switch and the extra items."""
    return cls, [d_bool(b"enab", enabled)] + list(extra)


def fx_item(key, effect):
    return d_obj(key, effect[0], effect[1])


def fx_block(items):
    return struct.pack(">II", 0, 16) + d_object(b"null", [d_unit(b"Scl ", b"#Prc", 100.0),
                                                          d_bool(b"masterFXSwitch", True)] + items)


def legacy_solid_fill():
    body = struct.pack(">I", 2) + b"8BIMnorm" + struct.pack(">H4H", 0, 0, 65535, 0, 0) + bytes([200, 1])
    body += struct.pack(">H4H", 0, 0, 65535, 0, 0)
    rec = b"8BIMsofi" + struct.pack(">I", len(body)) + body
    return struct.pack(">HH", 0, 1) + rec


def selected_ids(ids):
    return base.block(1069, struct.pack(">H", len(ids)) + b"".join(struct.pack(">I", i) for i in ids))


def target_layer(index):
    return base.block(1024, struct.pack(">h", index))


def fixtures():
    f = {}
    W, H = 8, 6

    # Three plain layers: an opaque background without transparency, a
    # multiplied half-opaque layer and a hidden PackBits layer with a
    # Unicode name, a mask and blending ranges.
    bg = rgb_layer(0, (0, 0, H, W), ids=(0, 1, 2))
    red = rgb_layer(1, (1, 2, 5, 6), blend=b"mul ", opacity=128, name=b"Red",
                    blocks=luni("Red"))
    packed = rgb_layer(2, (2, 1, 6, 4), ids=(-1, 0, 1, 2, -2), compression=1, flags=2, name=b"Packed",
                       mask=mask_data((3, 2, 5, 5), color=255, flags=0), mask_size=(3, 2),
                       blend_ranges=ranges((10, 5, 200, 100), (0, 0, 255, 255), [((0, 0, 255, 255), (0, 0, 255, 255))] * 4),
                       blocks=luni("P\u00e4ck\u00ebd"))
    f["layers_rgb.psd"] = layered(W, H, layer_section([bg, red, packed]))
    f["layers_zip.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, H, W), compression=2, name=b"Zip"),
        rgb_layer(1, (1, 1, 4, 7), compression=3, name=b"Predicted", blend=b"scrn", opacity=200)]))

    # Layer counts.
    three = [rgb_layer(i, (0, i, 2, i + 2), name=b"L%d" % i) for i in range(3)]
    f["count_minus3.psd"] = layered(W, H, layer_section(three, count=-3))
    f["count_min.psd"] = layered(W, H, layer_section([], count=-32768))
    f["empty_section.psd"] = layered(W, H, struct.pack(">I", 0))
    f["empty_info.psd"] = layered(W, H, layer_section([], info=False))

    # Channels -1, 0, 1, 2, -2, -3 with and without the real-mask flag.
    for name, mflags in (("realmask_on.psd", 0x8), ("realmask_off.psd", 0x0)):
        top, left, bottom, right = 1, 1, 5, 5
        chans = []
        for cid in (-1, 0, 1, 2):
            fn = alpha if cid == -1 else (lambda x, y, c=cid: colour(c, 0, x, y))
            chans.append((cid, channel_block(plane_rows(fn, 4, 4), 4, 4)))
        chans.append((-2, channel_block(plane_rows(lambda x, y: 11, 2, 2), 2, 2)))
        chans.append((-3, channel_block(plane_rows(maskv, 3, 3), 3, 3)))
        md = mask_data((2, 2, 4, 4), flags=mflags, length=36, real=(0x1, 255, (1, 1, 4, 4)))
        rec = record((top, left, bottom, right), chans, mask=md, name=b"Masks")
        f[name] = layered(W, H, layer_section([(rec, [c for _, c in chans])]))

    # The real user mask with mask parameters (flags 0x18), in Photoshop's
    # order (real flags, colour and rectangle, then the parameters) with a
    # user density of 255, and in the documentation's order (parameters
    # first) with a density of 128 and a feather of 2.5; padded to 4 bytes.
    real = struct.pack(">BB", 0x1, 255) + struct.pack(">iiii", 1, 1, 4, 4)
    for name, params, photoshop in (("realmask_params.psd", b"\x01\xff", True),
                                    ("realmask_params_doc_order.psd", b"\x03\x80" + struct.pack(">d", 2.5), False)):
        chans = []
        for cid in (-1, 0, 1, 2):
            fn = alpha if cid == -1 else (lambda x, y, c=cid: colour(c, 0, x, y))
            chans.append((cid, channel_block(plane_rows(fn, 4, 4), 4, 4)))
        chans.append((-2, channel_block(plane_rows(lambda x, y: 11, 2, 2), 2, 2)))
        chans.append((-3, channel_block(plane_rows(maskv, 3, 3), 3, 3)))
        md = struct.pack(">iiiiBB", 2, 2, 4, 4, 0, 0x18) + (real + params if photoshop else params + real)
        md += b"\0" * (-len(md) % 4)
        rec = record((1, 1, 5, 5), chans, mask=md, name=b"Masks")
        f[name] = layered(W, H, layer_section([(rec, [c for _, c in chans])]))

    # A layer without pixels stored with the rectangle Photoshop gives an
    # empty fill layer (bottom -1), over a background; the same rectangle
    # with pixel data is damaged.
    empty = [(cid, struct.pack(">H", 0)) for cid in (-1, 0, 1, 2)]
    f["empty_rect_minus1.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, H, W), ids=(0, 1, 2)),
        (record((0, 0, -1, 0), empty, name=b"Empty"), [c for _, c in empty])]))
    filled = [(cid, struct.pack(">H", 0) + b"\7" * 4) for cid in (-1, 0, 1, 2)]
    f["inverted_rect_pixels.psd"] = layered(W, H, layer_section([
        (record((0, 0, -1, 4), filled, name=b"Inverted"), [c for _, c in filled])]))

    # Mask data of 20 and 36 bytes and blending ranges of 40 and 56 bytes.
    f["mask20_ranges40.psd"] = layered(W, H, layer_section([rgb_layer(
        0, (0, 0, 4, 4), ids=(-1, 0, 1, 2, -2), mask=mask_data((1, 1, 3, 4), color=255, flags=0x2),
        mask_size=(3, 2),
        blend_ranges=ranges((10, 5, 200, 100), (1, 2, 3, 4), [((9, 8, 7, 6), (0, 10, 250, 255))] * 4),
        name=b"M20")]))
    f["mask36_ranges56.psd"] = layered(W, H, layer_section([rgb_layer(
        0, (0, 0, 4, 4), ids=(-1, 0, 1, 2, -2), mask=mask_data((0, 0, 1, 1), flags=0x8, length=36,
                                                                 real=(0x4, 255, (1, 0, 3, 2))),
        mask_size=(2, 2),
        blend_ranges=ranges((0, 0, 255, 255), (0, 0, 255, 255),
                            [((i, i + 1, 250, 251), (0, 0, 255, 255)) for i in range(6)]),
        name=b"M36")]))

    # A legacy Invert adjustment clipping with the plain layer below it,
    # both with "clbl"; a hue2 adjustment on top.
    clbl = tagged(b"clbl", b"\1\0\0\0")
    f["nvrt_clbl.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, H, W), ids=(0, 1, 2)),
        rgb_layer(1, (0, 0, 2, 2), name=b"Plain", flags=2, blocks=clbl),
        rgb_layer(2, (0, 0, 0, 0), ids=(), name=b"Invert", blocks=clbl + tagged(b"nvrt", b"")),
        rgb_layer(3, (0, 0, 0, 0), ids=(), name=b"Hue", blocks=tagged(b"hue2", hue2_ranges())),
        rgb_layer(4, (0, 0, 0, 0), ids=(), name=b"Colorize", blocks=tagged(b"hue2", hue2_colorized(120, 75, -20))),
    ]))

    # Groups: an open and a closed group, one inside the other.
    div = lambda: rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"</Layer group>",
                            blocks=tagged(b"lsct", struct.pack(">I", 3)))
    bare_div = lambda: rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"</Layer group>")
    grp = lambda name, t: rgb_layer(0, (0, 0, 0, 0), ids=(), name=name,
                                    blocks=tagged(b"lsct", struct.pack(">I", t) + b"8BIMdiff"),
                                    opacity=100)
    f["groups.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, H, W), ids=(0, 1, 2)),
        div(),
        rgb_layer(1, (1, 1, 3, 3), name=b"Inner"),
        div(),
        rgb_layer(2, (2, 2, 4, 4), name=b"Deep"),
        grp(b"Closed", 2),
        grp(b"Open", 1),
        rgb_layer(3, (0, 0, 2, 2), name=b"Top"),
    ]))
    f["top_level_close.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"Alone"), grp(b"Stray", 1)]))
    # The only layer an empty group.
    f["empty_group_only.psd"] = layered(W, H, layer_section([div(), grp(b"Empty group", 1)]))
    f["unclosed_group.psd"] = layered(W, H, layer_section([bare_div(), rgb_layer(0, (0, 0, 2, 2), name=b"Inside")]))

    # Lr16 in a 16-bit PSB (8-byte block length) and the same layers in an
    # 8-bit PSD's layer info.
    def lr16_layers(depth, version):
        return [rgb_layer(0, (0, 0, 3, 4), depth=depth, version=version, name=b"Deep0", compression=1),
                rgb_layer(1, (1, 2, 4, 5), depth=depth, version=version, name=b"Deep1", opacity=77)]
    body = layer_info_body(lr16_layers(16, 2))
    lr16 = b"8BIM" + b"Lr16" + struct.pack(">Q", len(body)) + body
    while len(lr16) % 4:
        lr16 += b"\0"
    f["lr16.psb"] = layered(W, H, layer_section([], version=2, info=False, section_blocks=lr16), depth=16,
                            version=2)
    f["lr16_same.psd"] = layered(W, H, layer_section(lr16_layers(8, 1)))

    # A record whose first block carries "8B64", then a valid record.
    b64 = tagged(b"luni", struct.pack(">I", 3) + "One".encode("utf-16-be"), sig=b"8B64")
    f["sig8b64.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"first", blocks=b64 + tagged(b"lnsr", b"shap")),
        rgb_layer(1, (0, 0, 2, 2), name=b"Two")]))

    # A "luni" count beyond its block.
    f["luni_count.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"bytes", blocks=luni("Abc", count=1000) + tagged(b"lnsr", b"cont"))]))

    # Lock and kind bits, "</Layer group>" names, ids and selection.
    f["records_misc.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), ids=(0, 1, 2), name=b""),
        rgb_layer(1, (0, 0, 2, 2), flags=0x18 | 0x1, name=b"Kind0",
                  blocks=tagged(b"lyid", struct.pack(">I", 5))),
        rgb_layer(2, (0, 0, 2, 2), name=b"Lock5", blocks=tagged(b"lspf", struct.pack(">I", 5)) +
                  tagged(b"lyid", struct.pack(">I", 7))),
        rgb_layer(3, (0, 0, 2, 2), name=b"LockAll", blocks=tagged(b"lspf", struct.pack(">I", 0x80000000)) +
                  tagged(b"brst", struct.pack(">I", 1))),
        rgb_layer(4, (0, 0, 2, 2), clipping=1, name=b"Clipped"),
    ]), resources=target_layer(2))
    # The same records with a selected-id set {5, 7}.
    f["records_selected.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), ids=(0, 1, 2), name=b""),
        rgb_layer(1, (0, 0, 2, 2), name=b"Five", blocks=tagged(b"lyid", struct.pack(">I", 5))),
        rgb_layer(2, (0, 0, 2, 2), name=b"Seven", blocks=tagged(b"lyid", struct.pack(">I", 7))),
        rgb_layer(3, (0, 0, 2, 2), name=b"Nine", blocks=tagged(b"lyid", struct.pack(">I", 9))),
    ]), resources=selected_ids([5, 7]) + target_layer(0))

    # Hostile records.
    big = struct.pack(">iiiiH", 0, 0, 1, 1, 65535)
    f["channels65535.psd"] = layered(W, H, length_field(len(big) + 16, 1) + length_field(len(big) + 8, 1) +
                                     struct.pack(">h", 1) + big + b"\0" * 10)
    f["wide_rect.psd"] = layered(W, H, layer_section([rgb_layer(0, (0, -(1 << 30), 1, (1 << 30)), ids=(),
                                                                name=b"wide")]))
    # A short channel block: the next channel and record still load.
    short = rgb_layer(0, (0, 0, 2, 2), name=b"Short")
    rec, blocks = short
    blocks = [blocks[0][:3]] + blocks[1:]
    # The declared length stays: the block is damaged, not missing.
    f["short_channel.psd"] = layered(W, H, layer_section([(rec, [blocks[0] + b"\0" * (len(short[1][0]) - 3)] +
                                                           blocks[1:]),
                                                          rgb_layer(1, (0, 0, 2, 2), name=b"After")]))
    # A shape record without vector mask.
    f["shape.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"Shape", blocks=tagged(b"lnsr", b"shap"))]))
    # A descriptor block that fails to parse: the layer stays, the block goes.
    bad = struct.pack(">II", 0, 16) + b"\0\0\0\0" + b"\0\0\0\0null" + struct.pack(">I", 1) + b"\0\0\0\0Bad XXXX"
    f["bad_lfx2.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"Effects", blocks=tagged(b"lfx2", bad) + tagged(b"lnsr", b"cont"))]))
    # Effects: "lmfx" wins over "lfx2"; "lfx2" alone; the legacy block alone;
    # an adjustment never takes effects; a group record does.
    f["effects.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (0, 0, 2, 2), name=b"Both", blocks=tagged(b"lmfx", effects_block(7.0)) +
                  tagged(b"lfx2", effects_block(20.0, True))),
        rgb_layer(1, (0, 0, 2, 2), name=b"Lfx2", blocks=tagged(b"lfx2", effects_block(20.0, True))),
        rgb_layer(2, (0, 0, 2, 2), name=b"Legacy", blocks=tagged(b"lrFX", legacy_solid_fill())),
        rgb_layer(3, (0, 0, 0, 0), ids=(), name=b"Adjust", blocks=tagged(b"nvrt", b"") +
                  tagged(b"lfx2", effects_block(3.0))),
        div(),
        rgb_layer(4, (0, 0, 2, 2), name=b"Child"),
        rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"Styled", blocks=tagged(b"lsct", struct.pack(">I", 1)) +
                  tagged(b"lfx2", effects_block(11.0))),
    ]))
    # Effects the layers do not draw, each in a file of one layer "Fx": a
    # gradient overlay, a pattern overlay, an effect of no known kind, a
    # second drop shadow of an "lmfx" list (whose first one is drawn, as
    # the single stroke of its list is); then a file whose effects are all
    # drawn (single objects repeated in one-element lists) and one whose
    # undrawn effects are all switched off.
    shadow = fx(b"DrSh", True, d_unit(b"Dstn", b"#Pxl", 4.0))
    dropped = {
        "fx_gradient.psd": (b"lfx2", [fx_item(b"DrSh", shadow), fx_item(b"GrFl", fx(b"GrFl"))]),
        "fx_pattern.psd": (b"lfx2", [fx_item(b"patternFill", fx(b"patternFill"))]),
        "fx_unknown.psd": (b"lfx2", [fx_item(b"nwFX", fx(b"nwFX"))]),
        "fx_multi.psd": (b"lmfx", [d_list(b"dropShadowMulti", [shadow, fx(b"DrSh", True, d_unit(b"Dstn", b"#Pxl", 9.0))]),
                                   d_list(b"frameFXMulti", [fx(b"FrFX", True, d_unit(b"Sz  ", b"#Pxl", 2.0))])]),
        "fx_drawn.psd": (b"lmfx", [fx_item(b"DrSh", shadow), d_list(b"dropShadowMulti", [shadow]),
                                   fx_item(b"IrSh", fx(b"IrSh")), fx_item(b"OrGl", fx(b"OrGl")),
                                   fx_item(b"IrGl", fx(b"IrGl")), fx_item(b"ebbl", fx(b"ebbl")),
                                   fx_item(b"SoFi", fx(b"SoFi")), d_list(b"solidFillMulti", [fx(b"SoFi")]),
                                   fx_item(b"ChFX", fx(b"ChFX")), fx_item(b"FrFX", fx(b"FrFX"))]),
        "fx_disabled.psd": (b"lmfx", [d_list(b"dropShadowMulti", [shadow, fx(b"DrSh", False)]),
                                      fx_item(b"GrFl", fx(b"GrFl", False)),
                                      d_list(b"gradientFillMulti", [fx(b"GrFl", False)]),
                                      fx_item(b"patternFill", fx(b"patternFill", False)),
                                      fx_item(b"nwFX", fx(b"nwFX", False))]),
    }
    for name, (key, items) in dropped.items():
        f[name] = layered(W, H, layer_section([rgb_layer(0, (0, 0, 2, 2), name=b"Fx",
                                                         blocks=tagged(key, fx_block(items)))]))
    # Vector masks on a 100 x 50 document: a rectangle from (10, 5) to
    # (30, 20); linked and enabled, then unlinked and disabled. The shape
    # record has no pixels (with pixels it would be a rasterized shape).
    vm = lambda flags: tagged(b"vmsk", struct.pack(">II", 3, flags) + base.path_records(100, 50))
    no_pixels = [(cid, struct.pack(">H", 0)) for cid in (-1, 0, 1, 2)]
    f["vmask.psd"] = layered(100, 50, layer_section([
        (record((0, 0, 0, 0), no_pixels, name=b"ShapeVM", blocks=tagged(b"lnsr", b"shap") + vm(0)),
         [c for _, c in no_pixels]),
        rgb_layer(1, (0, 0, 2, 2), name=b"Linked", blocks=vm(0)),
        rgb_layer(2, (0, 0, 2, 2), name=b"Loose", blocks=vm(6)),
    ]), merged_compression=1)
    # Gray and CMYK documents.
    f["layers_gray.psd"] = layered(W, H, layer_section([rgb_layer(0, (0, 0, 3, 3), ids=(-1, 0), name=b"G")]),
                                   mode=1, channels=1)
    f["layers_cmyk.psd"] = layered(W, H, layer_section([rgb_layer(0, (0, 0, 3, 3), ids=(-1, 0, 1, 2, 3),
                                                                  name=b"K")]), mode=4, channels=4)
    # Rectangles far beyond the 8 x 6 document: pixels of one past 2^24
    # samples are not read, one of exactly 2^24 is; channels without data.
    empty = lambda: [(cid, struct.pack(">H", 0)) for cid in (-1, 0, 1, 2)]
    over = record((3, 2, 3 + 46340, 2 + 46340), empty(), name=b"Over")
    at = record((0, 0, 4096, 4096), empty(), name=b"Floor")
    f["huge_rects.psd"] = layered(W, H, layer_section([(over, [c for _, c in empty()]),
                                                       (at, [c for _, c in empty()])]))
    # Layers hanging off the canvas, and wholly beside it: legal, read whole.
    f["off_canvas.psd"] = layered(W, H, layer_section([
        rgb_layer(0, (-2, -3, 4, 5), compression=1, name=b"Hanging"),
        rgb_layer(1, (100, 200, 104, 205), compression=1, name=b"Beside")]))
    # Blocks with nothing after the compression code: a layer without pixels.
    f["no_data.psd"] = layered(W, H, layer_section([(record((1, 1, 5, 5), empty(), name=b"Bare"),
                                                     [c for _, c in empty()])]))
    f.update(damaged_channels())
    return f


def damaged_channels():
    """Channel data a layer's rectangle cannot come from; psd-tools refuses
    to decode each of them."""
    f = {}
    W, H = 8, 6
    rect = (0, 0, 4, 5)  # 5 x 4

    def packed(rows, first=None):
        p = [base.packbits(r) for r in rows]
        if first is not None:
            p[0] = first
        return struct.pack(">H", 1) + b"".join(struct.pack(">H", len(r)) for r in p) + b"".join(p)

    def layer(green):
        rows = lambda c: plane_rows(lambda x, y: colour(c, 0, x, y), 5, 4)
        blocks = [channel_block(plane_rows(alpha, 5, 4), 5, 4, compression=1),
                  channel_block(rows(0), 5, 4, compression=1), green,
                  channel_block(rows(2), 5, 4, compression=1)]
        rec = record(rect, list(zip((-1, 0, 1, 2), blocks)), name=b"Damaged")
        return layered(W, H, layer_section([(rec, blocks)]))

    green = plane_rows(lambda x, y: colour(1, 0, x, y), 5, 4)
    # The first row's run of six crosses the end of its five bytes.
    f["rle_run_past_row.psd"] = layer(packed(green, first=bytes([257 - 6, 7])))
    # The last row needs bytes past the end of its block.
    f["rle_past_block.psd"] = layer(packed(green)[:-2])
    # Raw rows the block holds only half of.
    f["raw_short_block.psd"] = layer(struct.pack(">H", 0) + b"".join(green[:2]))
    # Far larger than the document, with a block that cannot fill it.
    big = [(cid, struct.pack(">H", 1) + b"\0\1" * 4) for cid in (-1, 0, 1, 2)]
    f["huge_short.psd"] = layered(W, H, layer_section([(record((0, 0, 5000, 5000), big, name=b"Huge"),
                                                        [c for _, c in big])]))
    return f


def write_all(made):
    """Writes the files of made (name to bytes) into the folder the command
    line names (the current one without), each smaller than 8 KiB."""
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(made.items()):
        assert len(data) < 8192, (name, len(data))
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(data)


def main():
    write_all(fixtures())


if __name__ == "__main__":
    main()
