#!/usr/bin/python3
"""Layered PSD files for the tests of group blending and fill opacity:
pass-through groups below full opacity, with a mask, nested, hidden, and as
the base of a clipping group whose clipped layer is shown or hidden; an
Invert adjustment in a pass-through group; empty groups as clipping bases;
layers and groups with a fill opacity ("iOpa").
Standard library only; builds on make_psd_mask_fixtures.py.

Usage: make_psd_blend_fixtures.py OUTDIR

Every file is 8 x 8 RGB over a white background without transparency.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_psd_layer_fixtures as L  # noqa: E402
import make_psd_mask_fixtures as M  # noqa: E402

W, H = M.W, M.H
WHOLE = (0, 0, H, W)


def fill_opacity(value):
    """An "iOpa" block: the fill opacity byte and three bytes of padding."""
    return L.tagged(b"iOpa", bytes([value, 0, 0, 0]))


def group(name, children, blend=b"pass", opacity=255, flags=0, blocks=b"", mask=None):
    """A group as Photoshop stores it: its end divider first (bottom), the
    children, then the group's own record carrying the "lsct" kind and the
    mode. The record's own mode field says "norm" for a pass-through
    group."""
    end, end_chans = L.rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"</Layer group>",
                                 blocks=L.tagged(b"lsct", struct.pack(">I", 3)))
    head_blend = b"norm" if blend == b"pass" else blend
    section = L.tagged(b"lsct", struct.pack(">I", 1) + b"8BIM" + blend)
    chans, data = [], b""
    if mask is not None:
        (mtop, mleft, mbottom, mright), value, data = mask
        mw, mh = mright - mleft, mbottom - mtop
        chans.append((-2, L.channel_block(L.plane_rows(lambda x, y, v=value: v, mw, mh), mw, mh)))
    rec = L.record((0, 0, 0, 0), chans, blend=head_blend, opacity=opacity, flags=flags, name=name, mask=data,
                   blocks=L.luni(name.decode()) + section + blocks)
    return [(end, end_chans)] + list(children) + [(rec, [c for _, c in chans])]


def fixtures():
    f = {}
    red, green, blue = (255, 0, 0), (0, 255, 0), (0, 0, 255)
    right_half = (0, W // 2, H, W)
    # A half-transparent blue layer over the left half as the backdrop's
    # second colour, so that a mix with the backdrop shows on two colours.
    under = M.layer(b"Under", (0, 0, H, W // 2), blue, alpha=160)

    # A pass-through group at 50 %, one opaque red layer in it; and the
    # same with a Multiply layer, which reads the backdrop through it.
    f["pass_opacity.psd"] = M.document(under, *group(b"Group", [M.layer(b"Red", (2, 1, 7, 7), red)], opacity=128))
    f["pass_opacity_multiply.psd"] = M.document(under, *group(
        b"Group", [M.layer(b"Dark", (1, 2, 8, 8), (128, 64, 0), blend=b"mul ")], opacity=153))
    # The fill opacity of a pass-through group counts as its opacity does.
    f["pass_fill.psd"] = M.document(under, *group(b"Group", [M.layer(b"Red", (2, 1, 7, 7), red)],
                                                  blocks=fill_opacity(102)))
    # A mask (white over the right half) and 60 %.
    f["pass_opacity_mask.psd"] = M.document(under, *group(
        b"Group", [M.layer(b"Red", (2, 1, 7, 7), red)], opacity=153,
        mask=(right_half, 255, L.mask_data(right_half, color=0))))
    # Nested pass-through groups, 70 % and 50 %.
    inner = group(b"Inner", [M.layer(b"Green", (0, 3, 6, 8), green, blend=b"mul ")], opacity=128)
    f["pass_nested.psd"] = M.document(under, *group(b"Outer", [M.layer(b"Red", (2, 0, 5, 6), red)] + inner,
                                                    opacity=179))
    # A hidden pass-through group.
    f["pass_hidden.psd"] = M.document(under, *group(b"Group", [M.layer(b"Red", WHOLE, red)], opacity=128, flags=2))
    # A pass-through group (one red layer over the middle) as the base of a
    # clipping group: a green layer clipped to it over the right half,
    # shown or hidden; the group at full opacity or at 60 %.
    for suffix, clip_flags in (("", 0), ("_hidden_clip", 2)):
        for opacity_suffix, opacity in (("", 255), ("_60", 153)):
            f["pass_clip_base%s%s.psd" % (opacity_suffix, suffix)] = M.document(
                under, *group(b"Group", [M.layer(b"Red", (1, 1, 7, 7), red)], opacity=opacity),
                M.layer(b"Clip", right_half, green, clipping=1, flags=clip_flags))

    # An Invert adjustment alone in a pass-through group, and over a small
    # red layer in one: what lies below the group is inverted, everywhere.
    invert = L.rgb_layer(0, (0, 0, 0, 0), ids=(), name=b"Invert", blocks=L.luni("Invert") + L.tagged(b"nvrt", b""))
    f["pass_invert_only.psd"] = M.document(under, *group(b"Group", [invert]))
    f["pass_invert_small_layer.psd"] = M.document(under, *group(b"Group", [M.layer(b"Red", (2, 1, 6, 5), red), invert]))
    # An empty group, pass-through or Normal, as the base of a clipping
    # group: the green layer clipped to it is hidden, over the blue layer
    # too; a red layer on top shows.
    for suffix, blend in (("pass", b"pass"), ("norm", b"norm")):
        f["empty_%s_clip_base.psd" % suffix] = M.document(
            under, *group(b"Empty", [], blend=blend), M.layer(b"Clip", WHOLE, green, clipping=1),
            M.layer(b"Top", (5, 5, 7, 7), red))

    # A red layer at fill 50 %; at fill 40 % and opacity 50 %; a
    # Multiply layer at fill 50 %.
    f["fill_50.psd"] = M.document(under, M.layer(b"Red", (2, 1, 7, 7), red, blocks=fill_opacity(128)))
    f["fill_40_opacity_50.psd"] = M.document(under, M.layer(b"Red", (2, 1, 7, 7), red, opacity=128,
                                                            blocks=fill_opacity(102)))
    f["fill_multiply.psd"] = M.document(under, M.layer(b"Dark", (1, 2, 8, 8), (128, 64, 0), blend=b"mul ",
                                                       blocks=fill_opacity(128)))
    # An isolated (Normal) group at fill 50 %.
    f["fill_group.psd"] = M.document(under, *group(b"Group", [M.layer(b"Red", (2, 1, 7, 7), red)], blend=b"norm",
                                                   blocks=fill_opacity(128)))
    # A base at fill 50 % with a layer clipped to it: the whole clipping
    # group at the base's fill, as at its opacity.
    f["fill_clip_base.psd"] = M.document(under, M.layer(b"Red", (1, 1, 7, 7), red, blocks=fill_opacity(128)),
                                         M.layer(b"Clip", right_half, green, clipping=1))
    # A short "iOpa" block (no padding) still gives its byte.
    f["fill_short_block.psd"] = M.document(under, M.layer(b"Red", (2, 1, 7, 7), red,
                                                          blocks=L.tagged(b"iOpa", b"\x80")))
    return f


def main():
    L.write_all(fixtures())


if __name__ == "__main__":
    main()
