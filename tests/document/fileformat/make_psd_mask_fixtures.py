#!/usr/bin/python3
"""Layered PSD files for the tests of masks and clipping as Photoshop writes
them: user masks with a white default colour, clipping groups over a base
that is partly transparent through its pixels, its opacity or its mask, a
"shap" record with pixels and a vector mask but no fill block, mask
densities and feathers in the mask parameters, empty and wholly black masks,
both masks on one layer, and fill layers with their vector mask on or off. Standard library only;
builds on make_psd_layer_fixtures.py.

Usage: make_psd_mask_fixtures.py OUTDIR

Every file is 8 x 8 RGB over a white background without transparency.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_psd_layer_fixtures as L  # noqa: E402

W = H = 8
CLBL_ON = L.tagged(b"clbl", b"\1\0\0\0")
CLBL_OFF = L.tagged(b"clbl", b"\0\0\0\0")


def layer(name, rect, rgb, alpha=255, mask=None, source=b"layr", blocks=b"", mask_data=b"", real_mask=None,
          mask_rows=None, **kw):
    """A layer of one colour and one transparency over rect (top, left,
    bottom, right); mask is (rect, value, mask data bytes), mask_rows a
    function of (x, y) for its samples instead of the value; mask_data
    alone gives mask data without a mask channel; real_mask (rect, value)
    adds a real user mask channel (-3)."""
    top, left, bottom, right = rect
    w, h = right - left, bottom - top
    chans = []
    for cid in (-1, 0, 1, 2):
        value = alpha if cid == -1 else rgb[cid]
        chans.append((cid, L.channel_block(L.plane_rows(lambda x, y, v=value: v, w, h), w, h)))
    data = mask_data
    if mask is not None:
        (mtop, mleft, mbottom, mright), value, data = mask
        mw, mh = mright - mleft, mbottom - mtop
        fn = mask_rows or (lambda x, y, v=value: v)
        chans.append((-2, L.channel_block(L.plane_rows(fn, mw, mh), mw, mh)))
    if real_mask is not None:
        (mtop, mleft, mbottom, mright), value = real_mask
        mw, mh = mright - mleft, mbottom - mtop
        chans.append((-3, L.channel_block(L.plane_rows(lambda x, y, v=value: v, mw, mh), mw, mh)))
    rec = L.record(rect, chans, name=name, mask=data,
                   blocks=L.luni(name.decode()) + L.tagged(b"lnsr", source) + blocks, **kw)
    return rec, [c for _, c in chans]


def opaque_background():
    chans = [(cid, L.channel_block(L.plane_rows(lambda x, y: 255, W, H), W, H)) for cid in (0, 1, 2)]
    rec = L.record((0, 0, H, W), chans, name=b"Background",
                   blocks=L.luni("Background") + L.tagged(b"lnsr", b"bgnd"))
    return rec, [c for _, c in chans]


def mask_with_parameters(rect, color, present, values, flags=0):
    """Mask data with flag bit 4 (and flags) and the parameter bytes;
    padded to 4."""
    top, left, bottom, right = rect
    out = struct.pack(">iiiiBB", top, left, bottom, right, color, 0x10 | flags) + bytes([present]) + values
    return out + b"\0" * (-len(out) % 4)


# The user mask densities of the ramp files, and the ramp's mask samples by
# column.
DENSITIES = (0, 64, 127, 204, 255)
RAMP = (0, 51, 102, 153, 204, 255)


def ramp_layer(rect, data, opacity=255):
    """A red layer over the document whose mask over rect is RAMP by
    column."""
    return layer(b"Red", (0, 0, H, W), (255, 0, 0), mask=(rect, 0, data), mask_rows=lambda x, y: RAMP[x],
                 opacity=opacity)


def vector_mask(left, top, right, bottom, flags=0):
    """A "vmsk" block of one closed rectangle, in fractions of the
    document, combined with operation 0 (the shape itself over an empty
    mask)."""
    return vector_mask_of([((left, top, right, bottom), 0)], flags)


def vector_mask_of(rectangles, flags=0, initial_fill=0):
    """A "vmsk" block of closed rectangles (left, top, right, bottom in
    fractions of the document), each a subpath with its operation: 0
    exclude, 1 combine, 2 subtract, 3 intersect, -1 one shape with the
    subpath before. The initial fill rule record holds initial_fill (1:
    all pixels, what a mask without subpaths shows)."""
    def fixed(v):
        return struct.pack(">i", int(round(v * (1 << 24))))

    def knot(y, x):
        p = fixed(y) + fixed(x)
        return struct.pack(">H", 2) + p + p + p

    recs = struct.pack(">HH", 6, 1) + b"\0" * 22 + struct.pack(">HH", 8, initial_fill) + b"\0" * 22
    for (left, top, right, bottom), operation in rectangles:
        recs += struct.pack(">HHh", 0, 4, operation) + b"\0" * 20
        for (y, x) in ((top, left), (top, right), (bottom, right), (bottom, left)):
            recs += knot(y, x)
    return L.tagged(b"vmsk", struct.pack(">II", 3, flags) + recs)


def document(*layers):
    return L.layered(W, H, L.layer_section([opaque_background()] + list(layers)))


def fixtures():
    f = {}
    red, green = (255, 0, 0), (0, 255, 0)
    left_half = (0, 0, H, W // 2)

    # A red layer whose mask is black over the left half, its rectangle,
    # with default colour 255 (Photoshop's usual way) and 0.
    for name, color in (("mask_default_white.psd", 255), ("mask_default_black.psd", 0)):
        f[name] = document(layer(b"Red", (0, 0, H, W), red,
                                 mask=(left_half, 0, L.mask_data(left_half, color=color))))
    # The mask rectangle inside a layer that hangs off the canvas.
    f["mask_default_white_offset.psd"] = document(layer(
        b"Red", (-2, 2, H, W + 3), red, mask=((2, 3, 5, 6), 0, L.mask_data((2, 3, 5, 6), color=255))))

    # A green layer clipped to a red base over the right half. The base is
    # partly transparent through its pixels' alpha, its opacity or a user
    # mask; "clbl" on, off or absent; the clipped layer opaque, half
    # transparent or hidden.
    right_half = (0, W // 2, H, W)
    bases = {
        "alpha": dict(alpha=128),
        "opacity": dict(opacity=128),
        "mask": dict(mask=((0, 0, H, W), 128, L.mask_data((0, 0, H, W)))),
    }
    clipped = {
        "": dict(),
        "_half": dict(alpha=128),
        "_hidden": dict(flags=2),
    }
    for base_kind, base_kw in bases.items():
        for clip_kind, clip_kw in clipped.items():
            for clbl_kind, clbl in (("_clbl1", CLBL_ON), ("_clbl0", CLBL_OFF)):
                name = "clip_%s%s%s.psd" % (base_kind, clip_kind, clbl_kind)
                f[name] = document(layer(b"Base", (0, 0, H, W), red, blocks=clbl, **base_kw),
                                   layer(b"Clipped", right_half, green, clipping=1, blocks=clbl, **clip_kw))

    # A rasterized shape: "shap", a vector mask over the right half, magenta
    # pixels over the whole layer, no fill block.
    f["shap_vmsk_pixels_nofill.psd"] = document(layer(
        b"Shape 1", (0, 0, H, W), (255, 0, 255), source=b"shap", blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))

    # Mask densities: a white user mask at density 128; a vector mask over
    # the right half at density 128 beside a white user mask; a user mask
    # with a feather of 2 pixels; a vector mask with a feather.
    white = ((0, 0, H, W), 255)
    f["mask_density_50.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, mask=white + (mask_with_parameters((0, 0, H, W), 0, 0x1, b"\x80"),)))
    f["vmask_density_50.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, mask=white + (mask_with_parameters((0, 0, H, W), 0, 0x4, b"\x80"),),
        blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))
    f["mask_feather.psd"] = document(layer(
        b"Red", (0, 0, H, W), red,
        mask=(left_half, 0, mask_with_parameters(left_half, 255, 0x2, struct.pack(">d", 2.0)))))
    f["vmask_feather.psd"] = document(layer(
        b"Red", (0, 0, H, W), red,
        mask=white + (mask_with_parameters((0, 0, H, W), 0, 0x8, struct.pack(">d", 1.5)),),
        blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))

    # User mask densities against hand arithmetic: a mask of 0, 51, 102,
    # 153, 204 and 255 over columns 0 to 5 (its rectangle), columns 6 and 7
    # its default colour, 0 or 255; each density with the layer's opacity
    # 255, and density 204 with opacity 128.
    ramp_rect = (0, 0, H, 6)
    for density in DENSITIES:
        for color in (0, 255):
            for opacity in ((255, 128) if density == 204 else (255,)):
                f["density_%d_default%d_opacity%d.psd" % (density, color, opacity)] = document(ramp_layer(
                    ramp_rect, mask_with_parameters(ramp_rect, color, 0x1, bytes([density])), opacity=opacity))
    # The same through the real user mask (flags 0x18 in the order
    # Photoshop writes: the real mask, then the parameters): white, density
    # 128, the whole layer shown.
    whole = (0, 0, H, W)
    real = struct.pack(">iiiiBB", *whole, 255, 0x18) + struct.pack(">BB", 0, 255) + struct.pack(">iiii", *whole)
    real += b"\x01\x80"
    f["density_real_mask.psd"] = document(layer(
        b"Red", whole, red, mask=(whole, 255, real + b"\0" * (-len(real) % 4)), real_mask=(whole, 255)))
    # A vector mask over the right half at densities 0, 128 and 204,
    # without a user mask; at 128 over a grey user mask (128); at 128 with
    # the user mask disabled (flags 0x2), which cannot carry it.
    for density in (0, 128, 204):
        f["vmask_density_%d.psd" % density] = document(layer(
            b"Red", whole, red, mask_data=mask_with_parameters((0, 0, 0, 0), 255, 0x4, bytes([density])),
            blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))
    f["vmask_density_128_grey_mask.psd"] = document(layer(
        b"Red", whole, red, mask=(whole, 128, mask_with_parameters(whole, 0, 0x4, b"\x80")),
        blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))
    f["vmask_density_128_mask_off.psd"] = document(layer(
        b"Red", whole, red, mask=(whole, 128, mask_with_parameters(whole, 0, 0x4, b"\x80", flags=0x2)),
        blocks=vector_mask(0.5, 0.0, 1.0, 1.0)))

    # A red colour fill whose vector mask of the right half has density
    # 128: the path is the shape's outline, which cannot carry it.
    red_fill = L.tagged(b"SoCo", struct.pack(">I", 16) + L.d_object(b"null", [L.rgbc(255, 0, 0)]))
    f["shape_vmask_density_128.psd"] = document(layer(
        b"Red", whole, red, source=b"shap", mask_data=mask_with_parameters((0, 0, 0, 0), 255, 0x4, b"\x80"),
        blocks=red_fill + vector_mask(0.5, 0.0, 1.0, 1.0)))

    # Empty user mask rectangles: default 0 hides the layer, 255 shows it,
    # 0 at density 128 shows it at half; a rectangle wholly off the canvas
    # with default 0 hides it too.
    for name, color, params in (("mask_empty_default0.psd", 0, None), ("mask_empty_default255.psd", 255, None),
                                ("mask_empty_default0_density128.psd", 0, b"\x80")):
        data = L.mask_data((0, 0, 0, 0), color=color) if params is None else \
            mask_with_parameters((0, 0, 0, 0), color, 0x1, params)
        f[name] = document(layer(b"Red", whole, red, mask=((0, 0, 0, 0), 0, data)))
    off = (20, 20, 24, 24)
    f["mask_off_canvas_default0.psd"] = document(layer(b"Red", whole, red, mask=(off, 255, L.mask_data(off))))
    # The same "hide all" mask switched off (flags bit 1); a wholly black
    # mask over the layer, on and off; a mask white over the left half
    # under a vector mask of the top half (both masks: the top-left quarter
    # shows); a wholly black mask under that vector mask.
    f["mask_empty_default0_off.psd"] = document(layer(
        b"Red", whole, red, mask=((0, 0, 0, 0), 0, L.mask_data((0, 0, 0, 0), color=0, flags=0x2))))
    for name, flags in (("mask_black.psd", 0), ("mask_black_off.psd", 0x2)):
        f[name] = document(layer(b"Red", whole, red, mask=(whole, 0, L.mask_data(whole, flags=flags))))
    top_half = vector_mask(0.0, 0.0, 1.0, 0.5)
    f["mask_left_vmask_top.psd"] = document(layer(
        b"Red", whole, red, mask=(left_half, 255, L.mask_data(left_half)), blocks=top_half))
    f["mask_black_vmask_top.psd"] = document(layer(
        b"Red", whole, red, mask=(whole, 0, L.mask_data(whole)), blocks=top_half))

    # Two rectangles of a vector mask, the left half and the bottom half,
    # the second combined with each operation; the first alone with each
    # operation (subtract and intersect start from a full mask); the left
    # half and a merged second shape over the right eighth, subtracted
    # from the canvas or intersected with it.
    left, bottom, right_eighth = (0.0, 0.0, 0.5, 1.0), (0.0, 0.5, 1.0, 1.0), (0.875, 0.0, 1.0, 1.0)
    for operation, name in ((1, "combine"), (2, "subtract"), (3, "intersect"), (0, "exclude")):
        f["vmask_op_%s.psd" % name] = document(layer(
            b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, 1), (bottom, operation)])))
        f["vmask_first_%s.psd" % name] = document(layer(
            b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, operation)])))
    f["vmask_merged_subtract.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, 2), (right_eighth, -1)])))
    f["vmask_merged_intersect.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, 3), (right_eighth, -1)])))

    # A first subtracting subpath inside the canvas, (3, 2)-(6, 5): a hole
    # in a full mask, the canvas above and left of it shown.
    f["vmask_first_subtract_inner.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, blocks=vector_mask_of([((0.375, 0.25, 0.75, 0.625), 2)])))
    # A later shape of two subpaths (the second merged) intersected with
    # or excluded from the left half: it acts as one shape, their union.
    # Intersected: two bands of the left half, (0, 0)-(2, 4) and
    # (0, 5)-(4, 8). Excluded: two squares overlapping on (2, 2)-(6, 4).
    bands = [((0.0, 0.0, 0.25, 0.5), 3), ((0.0, 0.625, 0.5, 1.0), -1)]
    squares = [((0.25, 0.0, 0.75, 0.5), 0), ((0.25, 0.25, 0.75, 0.75), -1)]
    f["vmask_later_merged_intersect.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, 1)] + bands)))
    f["vmask_later_merged_exclude.psd"] = document(layer(
        b"Red", (0, 0, H, W), red, blocks=vector_mask_of([(left, 1)] + squares)))
    # Vector masks without subpaths: the initial fill rule 0 hides the
    # layer, 1 shows it; on a red pixel layer and on a blue fill layer.
    blue = struct.pack(">I", 16) + L.d_object(b"null", [L.rgbc(0, 0, 255)])
    fill_channels = [(cid, struct.pack(">H", 0)) for cid in (-1, 0, 1, 2)]
    for initial, name in ((0, "hide"), (1, "show")):
        empty = vector_mask_of([], initial_fill=initial)
        f["vmask_empty_%s.psd" % name] = document(layer(b"Red", (0, 0, H, W), red, blocks=empty))
        rec = L.record((0, 0, 0, 0), fill_channels, name=b"Color Fill 1",
                       blocks=L.luni("Color Fill 1") + L.tagged(b"lnsr", b"cont") + L.tagged(b"SoCo", blue) + empty)
        f["vmask_empty_fill_%s.psd" % name] = document((rec, [c for _, c in fill_channels]))
    # A blue fill layer whose vector mask, the square (2, 2)-(6, 6), is on
    # and switched off (flags bit 2): off, the fill covers the document.
    for name, flags in (("fill_vmask_on.psd", 0), ("fill_vmask_off.psd", 0x4)):
        rec = L.record((0, 0, 0, 0), fill_channels, name=b"Color Fill 1",
                       blocks=L.luni("Color Fill 1") + L.tagged(b"lnsr", b"cont") + L.tagged(b"SoCo", blue) +
                       vector_mask(0.25, 0.25, 0.75, 0.75, flags))
        f[name] = document((rec, [c for _, c in fill_channels]))
    return f


def main():
    L.write_all(fixtures())


if __name__ == "__main__":
    main()
