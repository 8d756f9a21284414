"""Skins, icons and cursors of the widget styles, drawn from code.

Each style folder gets its images in the colours of its look (a theme
below); the shapes are shared. SVGs are written as plain text with fixed
number formatting, PNGs through a small writer (zlib + struct), so that a
rerun writes the same bytes.
"""

import math
import os
import struct
import zlib

# ---------------------------------------------------------------------------
# Writers


def _num(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def svg(width, height, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '%s</svg>\n') % (width, height, width, height, "".join("  %s\n" % e for e in body))


def rect(x, y, w, h, fill="none", stroke=None, sw=1, rx=0, opacity=None, dash=None):
    a = '<rect x="%s" y="%s" width="%s" height="%s"' % (_num(x), _num(y), _num(w), _num(h))
    if rx:
        a += ' rx="%s"' % _num(rx)
    return a + _paint(fill, stroke, sw, opacity, dash) + "/>"


def circle(cx, cy, r, fill="none", stroke=None, sw=1, opacity=None):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (_num(cx), _num(cy), _num(r), _paint(fill, stroke, sw, opacity))


def path(d, fill="none", stroke=None, sw=1, opacity=None, cap="round", join="round", dash=None, evenodd=False):
    a = '<path d="%s"%s' % (d, _paint(fill, stroke, sw, opacity, dash))
    if evenodd:
        # Inner sub-paths cut holes: a cut-out that shows what lies behind.
        a += ' fill-rule="evenodd"'
    if stroke:
        a += ' stroke-linecap="%s" stroke-linejoin="%s"' % (cap, join)
    return a + "/>"


def group(body, scale=1, dx=0, dy=0):
    """Elements drawn moved by (dx, dy) and scaled about the origin: a glyph
    of one size reused at another, line weights growing with it."""
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (_num(dx), _num(dy), _num(scale), "".join(body))


def _paint(fill, stroke, sw, opacity, dash=None):
    a = ' fill="%s"' % fill
    if stroke:
        a += ' stroke="%s" stroke-width="%s"' % (stroke, _num(sw))
        if dash:
            a += ' stroke-dasharray="%s"' % " ".join(_num(v) for v in dash)
    if opacity is not None:
        a += ' opacity="%s"' % _num(opacity)
    return a


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def png_rgba(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def png_indexed(width, height, palette, indices):
    """palette: (r, g, b, a) entries; indices: rows of palette indices (8 bit)."""
    raw = b"".join(b"\0" + bytes(row) for row in indices)
    plte = b"".join(struct.pack("BBB", *p[:3]) for p in palette)
    trns = bytes(p[3] for p in palette)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", plte) + _chunk(b"tRNS", trns)
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def _hex(c):
    return "#%02x%02x%02x" % c


def _rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


# ---------------------------------------------------------------------------
# Looks. Each style draws the shared shapes in its own colours:
#   frame/box/boxHover/boxPressed: the indicator's outline and fill,
#   mark: tick, dot and glyph colour, accent: the checked fill,
#   off: the disabled grey, ink/inkHover: window-title glyphs and icons,
#   close: the close button's hover fill, corner: rounded corner radius.

THEMES = {
    "IlvexStyle": dict(frame="#7a8594", box="#ffffff", boxHover="#e8f0fb", boxPressed="#cddcf0", mark="#1f3f6e",
                       accent="#ffffff", off="#b4b9c0", ink="#3a4350", inkHover="#10151c", close="#d9534f",
                       corner=1.5, grip=(96, 104, 116)),
    "DarkStyle": dict(frame="#8a8a8a", box="#3a3a3a", boxHover="#474747", boxPressed="#2c2c2c", mark="#f0a030",
                      accent="#3a3a3a", off="#5c5c5c", ink="#d0d0d0", inkHover="#ffffff", close="#c0392b",
                      corner=1.5, grip=(200, 200, 200)),
    "MidStyle": dict(frame="#5d6166", box="#8c9096", boxHover="#9aa0a6", boxPressed="#7c8086", mark="#10161e",
                     accent="#8c9096", off="#6e7276", ink="#1e2328", inkHover="#000000", close="#b03a2e",
                     corner=1.5, grip=(40, 44, 48)),
    "ModernStyle": dict(frame="#8f8f8f", box="#fbfbfb", boxHover="#eef4fc", boxPressed="#dde8f6", mark="#ffffff",
                        accent="#2f7be0", off="#c8c8c8", ink="#4a4a4a", inkHover="#111111", close="#e04343",
                        corner=3, grip=(90, 90, 90)),
    "ModernGray": dict(frame="#9a9a9a", box="#5a5a5a", boxHover="#666666", boxPressed="#4e4e4e", mark="#ffffff",
                       accent="#3d8ee8", off="#6c6c6c", ink="#dcdcdc", inkHover="#ffffff", close="#d64040",
                       corner=3, grip=(210, 210, 210)),
    "ModernDarkShadow": dict(frame="#6f7378", box="#2b2d30", boxHover="#36393d", boxPressed="#232528",
                             mark="#ffffff", accent="#2d7fe6", off="#4a4d52", ink="#c8cbd0", inkHover="#ffffff",
                             close="#e0484f", corner=3.5, grip=(190, 194, 200)),
    "ModernLightShadow": dict(frame="#a3a7ad", box="#ffffff", boxHover="#f0f5fc", boxPressed="#e2ebf7",
                              mark="#ffffff", accent="#2d7fe6", off="#d2d5d9", ink="#50545a", inkHover="#15181c",
                              close="#e0484f", corner=3.5, grip=(80, 84, 90)),
    "ModernMidShadow": dict(frame="#7c8086", box="#4f5257", boxHover="#5a5e63", boxPressed="#45484c",
                            mark="#ffffff", accent="#2d7fe6", off="#5e6166", ink="#d6d8dc", inkHover="#ffffff",
                            close="#e0484f", corner=3.5, grip=(200, 204, 210)),
}

# Which skins each folder holds: the base folder the whole set; the dark, mid
# and shadow folders all but the grip handles (those fall back to the base);
# the two plain modern folders only indicators and window-title buttons.
FULL = ["IlvexStyle"]
ALMOST_FULL = ["DarkStyle", "MidStyle", "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"]
INDICATORS_ONLY = ["ModernStyle", "ModernGray"]
MODERN = ["ModernStyle", "ModernGray", "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"]
# Standard icons: the base folder for light styles, the dark folder for the
# dark and mid chains.
STD_FOLDERS = ["IlvexStyle", "DarkStyle"]

CHECK_STATES = ["normal", "normal-hovered", "normal-clicked", "normal-disabled",
                "checked", "checked-hovered", "checked-clicked", "checked-disabled",
                "partial", "partial-hovered", "partial-clicked", "partial-disabled"]
RADIO_STATES = CHECK_STATES[:8]

# ---------------------------------------------------------------------------
# Check boxes and radio buttons (16 x 16)


def _indicator_colours(t, state):
    disabled = state.endswith("disabled")
    on = not state.startswith("normal")
    modern = t["corner"] >= 3
    if disabled:
        fill = t["box"] if not (on and modern) else t["off"]
        return fill, t["off"], (t["box"] if modern else t["off"])
    if on and modern:
        fill = t["accent"]
        if state.endswith("hovered"):
            fill = _lighter(fill, 18)
        elif state.endswith("clicked"):
            fill = _lighter(fill, -22)
        return fill, fill, t["mark"]
    fill = {"hovered": t["boxHover"], "clicked": t["boxPressed"]}.get(state.split("-")[-1], t["box"])
    frame = t["accent"] if modern and state.endswith("hovered") else t["frame"]
    return fill, frame, t["mark"]


def _lighter(h, amount):
    return _hex(tuple(max(0, min(255, c + amount)) for c in _rgb(h)))


def checkbox(t, state):
    fill, frame, mark = _indicator_colours(t, state)
    body = [rect(1.5, 1.5, 13, 13, fill=fill, stroke=frame, rx=t["corner"] - 0.5)]
    if state.startswith("checked"):
        body.append(path("M4.5 8.2 L7 10.7 L11.6 5.3", stroke=mark, sw=1.8))
    elif state.startswith("partial"):
        body.append(rect(4.5, 7, 7, 2, fill=mark, rx=0.5))
    return svg(16, 16, body)


def radiobutton(t, state):
    fill, frame, mark = _indicator_colours(t, state)
    body = [circle(8, 8, 6.5, fill=fill, stroke=frame)]
    if state.startswith("checked"):
        body.append(circle(8, 8, 2.75, fill=mark))
    return svg(16, 16, body)


# ---------------------------------------------------------------------------
# Window-title buttons: state sets of 16 x 16 SVGs


TITLE_GLYPHS = {
    "closew": lambda c: [path("M4.5 4.5 L11.5 11.5 M11.5 4.5 L4.5 11.5", stroke=c, sw=1.5)],
    "maxw": lambda c: [rect(3.5, 3.5, 9, 9, stroke=c, sw=1.2), rect(3.5, 3.5, 9, 2, fill=c)],
    "minw": lambda c: [rect(4, 10.5, 8, 1.6, fill=c)],
    "restoresize": lambda c: [path("M6 3.5 H12.5 V10", stroke=c, sw=1.2, cap="square", join="miter"),
                              rect(3.5, 6, 6.5, 6.5, stroke=c, sw=1.2)],
}


def title_button(t, glyph, state):
    body = []
    ink = t["ink"]
    if state in ("normal-hovered", "normal-clicked"):
        back = t["close"] if glyph == "closew" else t["frame"]
        body.append(rect(0, 0, 16, 16, fill=back, rx=t["corner"] - 1,
                         opacity=0.85 if state == "normal-hovered" else 1))
        ink = "#ffffff" if glyph == "closew" else t["inkHover"]
    elif state == "normal-disabled":
        ink = t["off"]
    return svg(16, 16, body + TITLE_GLYPHS[glyph](ink))


# ---------------------------------------------------------------------------
# Combo and spin arrows of the modern folders (12 x 8)


def arrow_down(t, state):
    c = {"normal": t["ink"], "checked": t["accent"], "disabled": t["off"]}[state]
    return svg(12, 8, [path("M2 2 L6 6 L10 2", stroke=c, sw=1.6)])


# ---------------------------------------------------------------------------
# Standard icons (32 x 32, with hovered and clicked images)


def _std_glyphs(name, t, ink):
    if name.startswith("MessageBox"):
        kind = name[len("MessageBox"):]
        if kind == "Warning":
            return [path("M16 3 L30 28 H2 Z", fill="#f2b01e", stroke="#b07a0a", sw=1.2),
                    rect(14.75, 11, 2.5, 9, fill="#2a2a2a", rx=1), circle(16, 23.5, 1.5, fill="#2a2a2a")]
        colour = {"Information": "#2f7be0", "Critical": "#d64040", "Question": "#3f9a5a"}[kind]
        body = [circle(16, 16, 13.5, fill=colour, stroke=_lighter(colour, -40), sw=1)]
        if kind == "Information":
            body += [circle(16, 9.5, 1.8, fill="#ffffff"), rect(14.6, 13, 2.8, 11, fill="#ffffff", rx=1)]
        elif kind == "Critical":
            body.append(path("M10.5 10.5 L21.5 21.5 M21.5 10.5 L10.5 21.5", stroke="#ffffff", sw=3))
        else:
            body += [path("M11.5 12.5 C11.5 6.5 20.5 6.5 20.5 12 C20.5 15.5 16 15.5 16 19.5", stroke="#ffffff", sw=3),
                     circle(16, 24, 1.8, fill="#ffffff")]
        return body
    if name == "to_parent":
        return [path("M16 25 V9 M9 15 L16 8 L23 15", stroke=ink, sw=2.2), path("M7 27 H25", stroke=ink, sw=1.6)]
    if name == "new_folder":
        return [path("M4 9 H12 L14.5 11.5 H26 V25 H4 Z", fill=t["boxHover"], stroke=ink, sw=1.5),
                path("M22 4 V12 M18 8 H26", stroke=t["accent"] if t["accent"] != t["box"] else ink, sw=2)]
    if name == "view_detail":
        body = []
        for i, y in enumerate((7, 13, 19, 25)):
            body += [rect(5, y - 1.5, 3, 3, fill=ink), path("M11 %d H27" % y, stroke=ink, sw=1.6, cap="butt")]
        return body
    if name == "view_thumb":
        return [rect(x, y, 9, 9, stroke=ink, sw=1.5, rx=1) for y in (5.5, 17.5) for x in (5.5, 17.5)]
    if name == "view_list":
        body = []
        for x in (5, 17):
            for y in (8, 16, 24):
                body += [rect(x, y - 1.5, 3, 3, fill=ink), path("M%d %d H%d" % (x + 5, y, x + 10), stroke=ink, sw=1.6,
                                                                 cap="butt")]
        return body
    if name == "arrow_back":
        return [path("M26 16 H7 M14 8 L6 16 L14 24", stroke=ink, sw=2.4)]
    if name == "arrow_forward":
        return [path("M6 16 H25 M18 8 L26 16 L18 24", stroke=ink, sw=2.4)]
    raise KeyError(name)


STD_ICONS = ["MessageBoxInformation", "MessageBoxWarning", "MessageBoxCritical", "MessageBoxQuestion",
             "to_parent", "new_folder", "view_detail", "view_thumb", "view_list", "arrow_back", "arrow_forward"]


def std_icon(t, name, state):
    ink = {"normal": t["ink"], "normal-hovered": t["inkHover"], "normal-clicked": t["inkHover"]}[state]
    body = []
    if state == "normal-clicked" and not name.startswith("MessageBox"):
        body.append(rect(1, 1, 30, 30, fill=t["boxPressed"], rx=3))
    return svg(32, 32, body + _std_glyphs(name, t, ink))


# ---------------------------------------------------------------------------
# Command and panel icons: history commands, the history brush marker,
# roll-up arrows, dock header buttons and the image view's split modes. SVG
# state sets in the standard icon folders; checkable ones (the expander and
# the split-mode buttons) get checked images on a pressed plate.


def _hl(t):
    """The highlight colour of a look: its accent, or its mark where the
    accent is just the box colour."""
    return t["accent"] if t["accent"] != t["box"] else t["mark"]


def _chevron(direction, cx, cy, r, c, sw=1.6):
    """An open arrow head pointing in direction ("left", "right", "up" or
    "down"), r from its centre to its tip."""
    dx, dy = {"left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1)}[direction]
    tip = (cx + dx * r * 0.5, cy + dy * r * 0.5)
    back = (cx - dx * r * 0.5, cy - dy * r * 0.5)
    wing = (dy * r, dx * r)
    d = "M%s %s L%s %s L%s %s" % (_num(back[0] + wing[0]), _num(back[1] + wing[1]), _num(tip[0]), _num(tip[1]),
                                  _num(back[0] - wing[0]), _num(back[1] - wing[1]))
    return path(d, stroke=c, sw=sw)


def _turn_arrow(mirror, c):
    """A half-turn arrow: the shaft runs over the top and comes back down,
    the head points left (undo) or, mirrored, right (redo)."""
    def x(v):
        return 16 - v if mirror else v
    shaft = "M%s 6 H%s A4.25 4.25 0 0 1 %s 14.5 H%s" % (_num(x(3.5)), _num(x(9.5)), _num(x(9.5)), _num(x(6)))
    if mirror:
        shaft = "M%s 6 H%s A4.25 4.25 0 0 0 %s 14.5 H%s" % (_num(x(3.5)), _num(x(9.5)), _num(x(9.5)), _num(x(6)))
    head = "M%s 2.5 L%s 6 L%s 9.5" % (_num(x(6.5)), _num(x(3)), _num(x(6.5)))
    return [path(shaft, stroke=c, sw=1.6), path(head, stroke=c, sw=1.6)]


def _command_glyphs(name, t, ink):
    hl = _hl(t)
    if name == "components/undo":
        return _turn_arrow(False, ink)
    if name == "components/redo":
        return _turn_arrow(True, ink)
    if name == "components/checkpoint":
        # A small camera: the state is kept as a snapshot.
        return [path("M2 5.5 H5 L6.5 3.5 H9.5 L11 5.5 H14 V13 H2 Z", stroke=ink, sw=1.2),
                circle(8, 9, 2.4, stroke=hl, sw=1.3), rect(11.5, 6.8, 1.3, 1, fill=ink)]
    if name == "components/newdoc":
        return [path("M3.5 1.5 H9 L12.5 5 V14.5 H3.5 Z", stroke=ink, sw=1.2),
                path("M9 1.5 V5 H12.5", stroke=ink, sw=1),
                path("M8 8 V13 M5.5 10.5 H10.5", stroke=hl, sw=1.6, cap="butt")]
    if name == "components/delete":
        return [path("M2.5 4 H13.5 M6 4 V2.5 H10 V4", stroke=ink, sw=1.2),
                path("M4 4 L4.8 14 H11.2 L12 4", stroke=ink, sw=1.2),
                path("M6.7 6.5 V11.5 M9.3 6.5 V11.5", stroke=ink, sw=1, cap="butt")]
    if name == "components/undo_group_up":
        # Out of the group: an arrow leaving an open bracket upwards.
        return [path("M3 8.5 V13.5 H13 V8.5", stroke=ink, sw=1.3),
                path("M8 11 V2.5", stroke=hl, sw=1.6), _chevron("up", 8, 4.5, 3.5, hl)]
    if name == "components/undo_collapse":
        # Rows pushed together: two arrows meeting at a line.
        return [path("M2.5 8 H13.5", stroke=ink, sw=1.4, cap="butt"),
                path("M8 1.5 V5.5 M8 14.5 V10.5", stroke=ink, sw=1.3),
                _chevron("down", 8, 4.5, 2.8, ink, 1.3), _chevron("up", 8, 11.5, 2.8, ink, 1.3)]
    if name == "tools/history_brush":
        # A brush over a turning arrow: paint from an earlier state.
        return _brush(ink, hl) + [path("M8.8 11.8 A3 3 0 1 0 11.8 8.8", stroke=ink, sw=1.2),
                                  path("M13.2 7.3 L11.6 8.8 L13.2 10.3", stroke=ink, sw=1.2)]
    if name.startswith("png/expand_to_"):
        side = name[len("png/expand_to_"):]
        direction = {"left": "left", "right": "right", "top": "up", "bottom": "down"}[side]
        return [_chevron(direction, 8, 8, 5, ink, 1.8)]
    if name == "components/add":
        # A new entry: a plus on a sheet.
        return [rect(2.5, 2.5, 11, 11, stroke=ink, sw=1.2),
                path("M8 5 V11 M5 8 H11", stroke=hl, sw=1.6, cap="butt")]
    if name == "components/load":
        # Read from a file: an arrow into an open folder.
        return [path("M1.5 5 V13.5 H14.5 V6.5 H8 L6.5 4.5 H1.5 Z", stroke=ink, sw=1.2),
                path("M8 1 V10", stroke=hl, sw=1.6), _chevron("down", 8, 8.5, 3, hl)]
    if name == "components/save":
        # Write to a file: an arrow rising out of a tray.
        return [path("M2 9.5 V14 H14 V9.5", stroke=ink, sw=1.3),
                path("M8 11.5 V2.5", stroke=hl, sw=1.6), _chevron("up", 8, 4.5, 3.5, hl)]
    if name == "components/cancel":
        # Stop what is under way: a cross in a ring.
        return [circle(8, 8, 6, stroke=ink, sw=1.2),
                path("M5.5 5.5 L10.5 10.5 M10.5 5.5 L5.5 10.5", stroke=hl, sw=1.6, cap="butt")]
    if name in ("skin/palette-button-minus", "skin/palette-button-plus"):
        # The navigator's zoom steps: a bare minus or plus in a thin ring.
        bar = "M5 8 H11" if name.endswith("minus") else "M5 8 H11 M8 5 V11"
        return [circle(8, 8, 6, stroke=ink, sw=1.1), path(bar, stroke=hl, sw=1.6, cap="butt")]
    if name == "Docking/menu_c":
        return [path("M3.5 %s H12.5" % y, stroke=ink, sw=1.5) for y in ("4.5", "8", "11.5")]
    if name == "Docking/close":
        # Close the floating group: a plain cross in the menu's line width.
        return [path("M4.5 4.5 L11.5 11.5 M11.5 4.5 L4.5 11.5", stroke=ink, sw=1.5)]
    if name == "DocumentFilters/Gradient/reverse_gradient":
        # Turn a gradient end for end: a bar over two opposed arrows.
        return [rect(2.5, 2.5, 11, 4, stroke=ink, sw=1.1),
                path("M3 10 H13 M3 13.5 H13", stroke=hl, sw=1.4, cap="butt"),
                _chevron("right", 11.5, 10, 2, hl, 1.4), _chevron("left", 4.5, 13.5, 2, hl, 1.4)]
    raise KeyError(name)


COMMAND_ICONS = ["components/undo", "components/redo", "components/checkpoint", "components/newdoc",
                 "components/delete", "components/undo_group_up", "components/undo_collapse",
                 "components/add", "components/load", "components/save",
                 "tools/history_brush", "png/expand_to_left", "png/expand_to_right", "png/expand_to_top",
                 "png/expand_to_bottom", "Docking/menu_c", "Docking/close", "skin/palette-button-minus",
                 "skin/palette-button-plus", "components/cancel", "DocumentFilters/Gradient/reverse_gradient"]

# (state, ink key): the plain states of every command icon.
PLAIN_STATES = [("normal", "ink"), ("normal-hovered", "inkHover"), ("normal-disabled", "off")]
CHECKED_STATES = [("checked", "ink"), ("checked-hovered", "inkHover"), ("checked-disabled", "off")]


# ---------------------------------------------------------------------------
# The filter's tool palette: the mark pencils, the eraser, the brushes and
# the selection outlines. 16 x 16 in the command icons' states and line
# weights; a disabled tool dims its colours along with its ink.

# The pencils paint the three marks of the mask; their colour is the mark's
# own, so it stays pure in every look.
PENCIL_MARKS = {"tools/pencil_red": "#ff0000", "tools/pencil_green": "#00ff00", "tools/pencil_blue": "#0000ff"}

# The ants of a selection outline: short enough to read as dashes at 16 px.
ANTS = (1.6, 1.3)


def _along(ox, oy, a, b):
    """A point a along the lower-left to upper-right diagonal from (ox, oy)
    and b across it (towards the lower right)."""
    k = 0.7071
    return "%s %s" % (_num(ox + (a + b) * k), _num(oy + (b - a) * k))


def _slanted_bar(ox, oy, a0, a1, half):
    """The outline of a bar lying on the diagonal from a0 to a1, half wide."""
    return "M%s L%s L%s L%s Z" % (_along(ox, oy, a0, -half), _along(ox, oy, a1, -half),
                                  _along(ox, oy, a1, half), _along(ox, oy, a0, half))


def _pencil(ink, colour, dim):
    # Lying on the diagonal, tip at the lower left: the cone of bare wood,
    # its lead and the painted body in the mark's colour, a cap at the end.
    ox, oy, half = 2, 14, 2.1
    op = 0.45 if dim else None
    body = "M%s L%s L%s L%s Z" % (_along(ox, oy, 4, -half), _along(ox, oy, 11.5, -half),
                                  _along(ox, oy, 11.5, half), _along(ox, oy, 4, half))
    cone = "M%s L%s L%s Z" % (_along(ox, oy, 0, 0), _along(ox, oy, 4, -half), _along(ox, oy, 4, half))
    lead = "M%s L%s L%s Z" % (_along(ox, oy, 0, 0), _along(ox, oy, 1.6, -half * 0.4),
                              _along(ox, oy, 1.6, half * 0.4))
    return [path(body, fill=colour, opacity=op),
            path(body, stroke=ink, sw=1),
            path(cone, stroke=ink, sw=1),
            path(lead, fill=colour, stroke=colour, sw=0.8, opacity=op),
            path(_slanted_bar(ox, oy, 11.5, 13.4, half), fill=ink, stroke=ink, sw=1)]


BRUSH_HANDLE = "M11.5 1.5 L7 6"
BRUSH_TIP = "M7.6 6.6 L5.6 4.6 C3.6 4.6 2.6 5.8 2.6 7.6 C2.6 9 2 9.8 1 10.6 C3.6 11.2 6.6 10.6 7.6 6.6 Z"


def _brush(ink, fill):
    """The brush all brush tools share: handle to the upper right, a loaded
    tip at the left, leaving the lower right for what the brush does."""
    return [path(BRUSH_HANDLE, stroke=ink, sw=1.6), path(BRUSH_TIP, fill=fill, stroke=ink, sw=1)]


def _sparkle(cx, cy, r, c):
    """A four-pointed star with pinched sides."""
    w = r * 0.28
    d = "M%s %s" % (_num(cx), _num(cy - r))
    for px, py, qx, qy in ((cx + w, cy - w, cx + r, cy), (cx + w, cy + w, cx, cy + r),
                           (cx - w, cy + w, cx - r, cy), (cx - w, cy - w, cx, cy - r)):
        d += " L%s %s L%s %s" % (_num(px), _num(py), _num(qx), _num(qy))
    return path(d + " Z", fill=c, stroke=c, sw=0.6)


def _tool_glyphs(name, t, ink, dim):
    hl = _hl(t)
    if name in PENCIL_MARKS:
        return _pencil(ink, PENCIL_MARKS[name], dim)
    if name == "tools/erase":
        # A block of rubber lying on the diagonal, its working end shaded,
        # over the line it has rubbed out.
        ox, oy, half = 3.2, 12.4, 3
        return [path(_slanted_bar(ox, oy, 0, 4.6, half), fill=hl, opacity=0.45 if dim else None),
                path(_slanted_bar(ox, oy, 0, 11, half), stroke=ink, sw=1.1),
                path("M%s L%s" % (_along(ox, oy, 4.6, -half), _along(ox, oy, 4.6, half)), stroke=ink, sw=1.1),
                path("M8.5 14.5 H14.5", stroke=ink, sw=1.2)]
    if name == "tools/smart_brush":
        # The brush grows a selection: dashed outline around where it went.
        return _brush(ink, hl) + [path("M9.5 8.5 C12.5 6.5 15 8.5 14.5 11.5 C14 14.5 10.5 15.5 8 13.8 "
                                       "C6 12.4 7 10 9.5 8.5 Z", stroke=ink, sw=1.1, cap="butt", dash=ANTS)]
    if name == "tools/brush_refine":
        # The refine brush adds edge detail: a plus beside the brush.
        return _brush(ink, hl) + [path("M11.5 8.6 V14.4 M8.6 11.5 H14.4", stroke=ink, sw=1.5, cap="butt")]
    if name == "tools/magic_brush":
        return _brush(ink, hl) + [_sparkle(11.8, 11.3, 3.7, hl), _sparkle(14.2, 6.4, 1.5, ink)]
    if name == "tools/blur":
        # A water drop, with the glint on its side.
        return [path("M8 1.5 C9.6 4 12.8 7.2 12.8 10.2 C12.8 12.9 10.7 14.6 8 14.6 "
                     "C5.3 14.6 3.2 12.9 3.2 10.2 C3.2 7.2 6.4 4 8 1.5 Z", fill=hl, stroke=ink, sw=1.2),
                path("M5.4 9.4 C5.2 10.9 5.9 12.1 7.2 12.6", stroke=t["box"], sw=1)]
    if name == "tools/recolor_brush":
        # The swatch is half in colour and half grey: colour taken away.
        swatch = [rect(8.5, 8.5, 3, 6, fill="#e0483c", opacity=0.45 if dim else None),
                  rect(11.5, 8.5, 3, 6, fill="#8c8c8c", opacity=0.45 if dim else None),
                  rect(8.5, 8.5, 6, 6, stroke=ink, sw=1)]
        return _brush(ink, hl) + swatch
    if name == "tools/rectangle_selection":
        return [rect(2.5, 3.5, 11, 9, stroke=ink, sw=1.2, dash=ANTS)]
    if name == "tools/ellipse_selection":
        return [path("M1.5 8 A6.5 4.8 0 1 0 14.5 8 A6.5 4.8 0 1 0 1.5 8 Z", stroke=ink, sw=1.2, cap="butt",
                     dash=ANTS)]
    if name == "tools/freelines_selection":
        # A freehand lasso: a drawn loop, and the rope's end hanging from it.
        return [path("M5.5 11 C2 10 1 6.5 3.5 4.2 C6 2 11 1.8 13.5 4 C15.6 6 14.2 9.6 10.5 10.6 "
                     "C9 11 7 11.2 5.5 11", stroke=ink, sw=1.2, cap="butt", dash=ANTS),
                circle(5.5, 11, 1.2, fill=ink),
                path("M5.5 11 C5.2 12.8 3.8 13.8 1.5 14.3", stroke=ink, sw=1.2)]
    if name == "tools/polylines_selection":
        # A polygonal lasso: straight dashed runs between clicked corners.
        corners = [(2.5, 7), (6.5, 2.5), (13.5, 4.5), (12, 11), (6, 13.5)]
        d = "M" + " L".join("%s %s" % (_num(x), _num(y)) for x, y in corners) + " Z"
        return [path(d, stroke=ink, sw=1.2, cap="butt", join="miter", dash=ANTS)] + [
            rect(x - 1.1, y - 1.1, 2.2, 2.2, fill=hl, stroke=ink, sw=0.8) for x, y in corners]
    raise KeyError(name)


TOOL_ICONS = ["tools/pencil_red", "tools/pencil_green", "tools/pencil_blue", "tools/erase", "tools/smart_brush",
              "tools/magic_brush", "tools/blur", "tools/recolor_brush", "tools/rectangle_selection",
              "tools/ellipse_selection", "tools/freelines_selection", "tools/polylines_selection", "tools/brush_refine"]


# ---------------------------------------------------------------------------
# The magic brush's three mode buttons: checkable, so each comes in the plain
# and the checked states, the checked on a pressed plate as the split-mode
# buttons are. The modes differ in what a stroke may do to the mask's
# opacity, and that is all the sign beside the brush tells: a minus where
# the mask only loses opacity, a plus-minus where it is computed both ways,
# a plus where it only gains.

MAGIC_MODES = {"brush/magic_clear": "minus", "brush/magic_calc": "plusminus", "brush/magic_repair": "plus"}


def _shrunk(d, s, cx, cy):
    """Path data whose every coordinate pair (M, L and C only) is drawn s
    times its distance from (cx, cy): a smaller copy of a shape at the same
    line weights."""
    out, pair = [], []
    for token in d.split():
        if token[0].isalpha():
            out.append(token[0])
            token = token[1:]
            if not token:
                continue
        pair.append(float(token))
        if len(pair) == 2:
            out.append("%s %s" % (_num(cx + s * (pair[0] - cx)), _num(cy + s * (pair[1] - cy))))
            pair = []
    return " ".join(out).replace("M ", "M").replace("L ", "L").replace("C ", "C")


def _mode_brush(ink, fill, opacity):
    """The tool's brush, a little smaller so that it keeps clear of the
    checked plate's rim and leaves the lower right to the sign."""
    handle = _shrunk(BRUSH_HANDLE, 0.82, 6, 5)
    tip = _shrunk(BRUSH_TIP, 0.82, 6, 5)
    # A dimmed fill must not dim the outline, so the two are separate paths.
    return [path(handle, stroke=ink, sw=1.6),
            path(tip, fill=fill, opacity=opacity), path(tip, stroke=ink, sw=1)]


def _mode_sign(kind, c):
    # Bars on pixel centres, so that the sign stays crisp at 16 px. The
    # brush carries no sparkle here: at that size it reads as one more plus.
    if kind == "plus":
        return [path("M8.5 11.5 H14.5 M11.5 8.5 V14.5", stroke=c, sw=1.6, cap="butt")]
    if kind == "minus":
        return [path("M8.5 11.5 H14.5", stroke=c, sw=1.6, cap="butt")]
    # Plus over minus: shorter and thinner bars, with a clear row between.
    return [path("M9 9.5 H14 M11.5 7 V12 M9 13.5 H14", stroke=c, sw=1.2, cap="butt")]


def magic_mode_icon(t, name, state):
    ink = t[dict(PLAIN_STATES + CHECKED_STATES)[state]]
    disabled = state.endswith("disabled")
    body = []
    if state.startswith("checked"):
        body.append(rect(0.5, 0.5, 15, 15, fill=t["boxPressed"], stroke=t["frame"], sw=1, rx=2))
    body += _mode_brush(ink, _hl(t), 0.45 if disabled else None)
    return svg(16, 16, body + _mode_sign(MAGIC_MODES[name], ink if disabled else _hl(t)))


# ---------------------------------------------------------------------------
# The quick-selection brush's three mode buttons, checkable like the magic
# brush's and drawn in the same states. The modes differ only in what a
# stroke does to the selection there is, so all three show the same dashed
# selection in the same place and the sign alone tells them apart: none where
# the stroke makes a new selection, a plus where it adds, a minus where it
# takes away, a cross where it keeps only what both cover.

SELECT_MODES = {"tools/new_select": None, "tools/add_select": "plus", "tools/sub_select": "minus",
                "tools/and_select": "cross"}

# The selection's corners; the sign takes the place of the lower-right one.
_SEL_L, _SEL_T, _SEL_R, _SEL_B = 2.5, 2.5, 13.5, 12.5


def _selection_outline(kind, ink):
    if kind is None:
        return [rect(_SEL_L, _SEL_T, _SEL_R - _SEL_L, _SEL_B - _SEL_T, stroke=ink, sw=1.2, dash=ANTS)]
    # With a sign the outline stops short of it: ants running into the bars
    # would merge with them at 16 px and the sign would no longer read.
    d = "M7 %s H%s V%s H%s V7" % (_num(_SEL_B), _num(_SEL_L), _num(_SEL_T), _num(_SEL_R))
    return [path(d, stroke=ink, sw=1.2, cap="butt", join="miter", dash=ANTS)]


def _select_sign(kind, c):
    # The sign is all that tells the modes apart, so its bars are two pixels
    # wide between pixel edges: at 16 px they come out solid, where a thinner
    # bar on pixel centres smears into a faint three-pixel band. One pixel
    # stays clear inside the checked plate's rim.
    if kind == "cross":
        # The diagonals end on pixel corners, so both strokes stay as wide
        # as the other signs' bars look.
        return [path("M8 8 L14 14 M8 14 L14 8", stroke=c, sw=1.8, cap="butt")]
    bars = "M8 11 H14" if kind == "minus" else "M8 11 H14 M11 8 V14"
    return [path(bars, stroke=c, sw=2, cap="butt")]


def select_mode_icon(t, name, state):
    ink = t[dict(PLAIN_STATES + CHECKED_STATES)[state]]
    body = []
    if state.startswith("checked"):
        body.append(rect(0.5, 0.5, 15, 15, fill=t["boxPressed"], stroke=t["frame"], sw=1, rx=2))
    kind = SELECT_MODES[name]
    body += _selection_outline(kind, ink)
    if kind:
        body += _select_sign(kind, ink if state.endswith("disabled") else _hl(t))
    return svg(16, 16, body)


# The guidelines panel's row and column icons: a guideline (in the
# highlight colour) that is vertical, horizontal or at an angle, with the
# arrows of the coordinate that places it, or the arc of its angle.
GUIDE_ICONS = ["other/guide_x", "other/guide_y", "other/guide_a"]


def _guide_glyphs(name, t, ink):
    hl = _hl(t)
    if name == "other/guide_x":
        return [path("M8 1.5 V14.5", stroke=hl, sw=1.4, dash=(2, 1.2)),
                path("M1.5 8 H5.5 M3.3 6.2 L1.5 8 L3.3 9.8", stroke=ink, sw=1.1),
                path("M14.5 8 H10.5 M12.7 6.2 L14.5 8 L12.7 9.8", stroke=ink, sw=1.1)]
    if name == "other/guide_y":
        return [path("M1.5 8 H14.5", stroke=hl, sw=1.4, dash=(2, 1.2)),
                path("M8 1.5 V5.5 M6.2 3.3 L8 1.5 L9.8 3.3", stroke=ink, sw=1.1),
                path("M8 14.5 V10.5 M6.2 12.7 L8 14.5 L9.8 12.7", stroke=ink, sw=1.1)]
    if name == "other/guide_a":
        return [path("M2 14 L14.5 2.5", stroke=hl, sw=1.4, dash=(2, 1.2)),
                path("M2 14 H14.5", stroke=ink, sw=1.1),
                path("M9.5 14 A7.5 7.5 0 0 0 7.5 8.9", stroke=ink, sw=1.1)]
    raise KeyError(name)


def command_icon(t, name, state):
    ink = t[dict(PLAIN_STATES)[state]]
    if name in GUIDE_ICONS:
        return svg(16, 16, _guide_glyphs(name, t, ink))
    if name in TOOL_ICONS:
        return svg(16, 16, _tool_glyphs(name, t, ink, state.endswith("disabled")))
    return svg(16, 16, _command_glyphs(name, t, ink))


def expander(t, state):
    """The fold button of boxes and dock groups: checked is unfolded (the
    arrow offers to fold up), unchecked folded (it offers to open down)."""
    ink = t[dict(PLAIN_STATES + CHECKED_STATES)[state]]
    return svg(16, 16, [_chevron("up" if state.startswith("checked") else "down", 8, 8, 4.5, ink, 1.8)])


def _picture(x, y, w, h, c, hl):
    """A framed picture: a hill and a sun inside a rectangle."""
    return [rect(x, y, w, h, stroke=c, sw=1.1),
            path("M%s %s L%s %s L%s %s L%s %s L%s %s" % (
                _num(x + 0.6), _num(y + h - 0.6), _num(x + w * 0.38), _num(y + h * 0.45),
                _num(x + w * 0.6), _num(y + h * 0.72), _num(x + w * 0.75), _num(y + h * 0.58),
                _num(x + w - 0.6), _num(y + h - 0.6)), fill=hl, opacity=0.8),
            circle(x + w * 0.75, y + h * 0.3, min(w, h) * 0.1, fill=c)]


def _split_glyphs(name, t, ink):
    hl = _hl(t)
    if name == "split_tabs":
        return [path("M2.5 6.5 V3.5 H8.5 V6.5", stroke=ink, sw=1.1),
                path("M9 6.5 V4.5 H13.5 V6.5", stroke=ink, sw=1, opacity=0.6)] + _picture(2.5, 6.5, 15, 10.5, ink, hl)
    if name in ("split_vert1", "split_hor1"):
        # One picture, halved by the divider: original on one side, result on the other.
        body = _picture(2.5, 3.5, 15, 13, ink, hl)
        if name == "split_vert1":
            body += [rect(2.5, 3.5, 7.5, 13, fill=ink, opacity=0.25), path("M10 2 V18", stroke=hl, sw=1.5)]
        else:
            body += [rect(2.5, 3.5, 15, 6.5, fill=ink, opacity=0.25), path("M1 10 H19", stroke=hl, sw=1.5)]
        return body
    if name == "split_vert2":
        return _picture(1.5, 5, 8, 10, ink, hl) + _picture(10.5, 5, 8, 10, ink, hl)
    if name == "split_hor2":
        return _picture(4, 1.5, 12, 8, ink, hl) + _picture(4, 10.5, 12, 8, ink, hl)
    if name == "split_swap":
        return [path("M3 7 H16 M13 4 L16 7 L13 10", stroke=ink, sw=1.6),
                path("M17 13 H4 M7 10 L4 13 L7 16", stroke=hl, sw=1.6)]
    if name.startswith("split_back_"):
        kind = name[len("split_back_"):]
        if kind == "custom":
            colours = ["#e0483c", "#f2b01e", "#3f9a5a", "#2f7be0"]
            body = [rect(3 + 7 * (i % 2), 3 + 7 * (i // 2), 7, 7, fill=c) for i, c in enumerate(colours)]
        else:
            fill = {"white": "#ffffff", "gray": "#888888", "black": "#000000"}[kind]
            body = [rect(3, 3, 14, 14, fill=fill)]
        return body + [rect(2.5, 2.5, 15, 15, stroke=ink, sw=1, rx=1)]
    raise KeyError(name)


SPLIT_ICONS = ["split_tabs", "split_vert1", "split_vert2", "split_hor1", "split_hor2", "split_swap",
               "split_back_white", "split_back_gray", "split_back_black", "split_back_custom"]


def _plated(t, state, side, glyphs, rx=2):
    """A square icon of a checkable button: its checked images lie on a
    pressed plate; glyphs(ink, disabled) draws the rest in the state's ink."""
    ink = t[dict(PLAIN_STATES + CHECKED_STATES)[state]]
    body = []
    if state.startswith("checked"):
        body.append(rect(0.5, 0.5, side - 1, side - 1, fill=t["boxPressed"], stroke=t["frame"], sw=1, rx=rx))
    return svg(side, side, body + glyphs(ink, state.endswith("disabled")))


def split_icon(t, name, state):
    """20 x 20; the mode and colour buttons are checkable, the swap button is not."""
    return _plated(t, state, 20, lambda ink, dim: _split_glyphs(name, t, ink))


# ---------------------------------------------------------------------------
# The main window: the top bar's commands (24 x 24), the tools the palette
# adds to the brushes and pencils (16 x 16, in the command icons' states),
# the image view's four mask modes (20 x 20, checkable like the split modes)
# and the selection command button of the top bar (24 x 24). Checkable
# buttons get checked images on a pressed plate.

# Colours that mean the same in every look: the preset star, the keying
# green, the subject and backdrop of the mask-mode pictures and the
# checkerboard of transparency.
STAR = ("#f2b01e", "#b07a0a")
KEY_GREEN = ("#3fae4a", "#23782d")
SUBJECT = "#3a78d8"
SOLID_BACK = "#f2b01e"
CHECKER = ("#ffffff", "#c4c4c4")


def _points(pts):
    return "M" + " L".join("%s %s" % (_num(x), _num(y)) for x, y in pts) + " Z"


def _star(cx, cy, r, fill, edge, opacity=None):
    """A five-pointed star, one point up."""
    pts = []
    for i in range(10):
        a = math.pi * (i / 5.0 - 0.5)
        k = r if i % 2 == 0 else r * 0.45
        pts.append((cx + k * math.cos(a), cy + k * math.sin(a)))
    return path(_points(pts), fill=fill, stroke=edge, sw=0.8, opacity=opacity)


def _circle_path(cx, cy, r):
    """A circle as path data, for sub-paths of a cut-out."""
    return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        _num(cx - r), _num(cy), _num(r), _num(r), _num(cx + r), _num(cy), _num(r), _num(r), _num(cx - r), _num(cy))


def _folder(ink, fill):
    """An open folder: the back with its tab, the front flap tilted open."""
    return [path("M3 19 V5.5 H9 L11 7.5 H18.5 V10", stroke=ink, sw=1.5),
            path("M3 19 L6.5 10.5 H21.5 L18 19 Z", fill=fill, stroke=ink, sw=1.5)]


def _disk(ink, fill):
    """A diskette: the shutter at the top, the label below."""
    return [path("M3.5 5 C3.5 4 4 3.5 5 3.5 H17 L20.5 7 V19 C20.5 20 20 20.5 19 20.5 H5 C4 20.5 3.5 20 3.5 19 Z",
                 stroke=ink, sw=1.5),
            path("M7.5 3.5 V8.5 H15.5 V3.5", stroke=ink, sw=1.3),
            rect(12.5, 4.8, 1.6, 2.4, fill=ink),
            rect(7, 12.5, 10, 8, fill=fill, stroke=ink, sw=1.3)]


def _gear(cx, cy, outer, inner, hole, teeth):
    """A gear with a round hole: teeth as flat-topped trapezoids."""
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for da, r in ((-0.3, inner), (-0.17, outer), (0.17, outer), (0.3, inner)):
            pts.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    return _points(pts) + " " + _circle_path(cx, cy, hole)


def _topbar_glyphs(name, t, ink, dim):
    # Disabled, the highlight greys out with the ink; fixed colours dim.
    hl = ink if dim else _hl(t)
    op = 0.45 if dim else None
    if name == "topbar/click_me":
        # A pointer clicking: the arrow with a burst at its tip.
        return [path("M9 7.5 V20.5 L12.2 17.4 L14.6 22 L16.8 21 L14.5 16.4 H19 Z", fill=t["box"], stroke=ink,
                     sw=1.3, join="miter"),
                path("M9 1.8 V4.3 M3.3 7.5 H5.8 M5 3.5 L6.7 5.2 M13 3.5 L11.3 5.2", stroke=hl, sw=1.6)]
    if name == "topbar/open":
        return _folder(ink, t["boxHover"])
    if name == "topbar/save":
        return _disk(ink, t["boxHover"])
    if name == "topbar/print":
        return [path("M7 9 V3.5 H17 V9", stroke=ink, sw=1.4),
                rect(3, 9, 18, 8.5, stroke=ink, sw=1.5, rx=1.5),
                rect(7, 14, 10, 7, fill=t["box"], stroke=ink, sw=1.4),
                path("M9.2 16.8 H14.8 M9.2 19 H13", stroke=ink, sw=1, cap="butt"),
                circle(17.8, 11.7, 1, fill=hl)]
    if name in ("topbar/load_preset", "topbar/save_preset"):
        # The file command, a little smaller, and the star of a preset in
        # the corner it leaves free.
        body = _folder(ink, t["boxHover"]) if name.endswith("load_preset") else _disk(ink, t["boxHover"])
        return [group(body, 0.82, 0, 4.3), _star(18.2, 5.8, 5, STAR[0], STAR[1], op)]
    if name == "topbar/strokes":
        # The three marks as the canvas shows them, one stroke each.
        return [path("M3.5 %s C7 %s 9.5 %s 12.5 %s C15.5 %s 18 %s 20.5 %s" % (
            _num(y), _num(y - 4), _num(y + 3), _num(y), _num(y - 3), _num(y + 2), _num(y - 1.5)),
            stroke=c, sw=2.4, opacity=op) for y, c in ((6.5, PENCIL_MARKS["tools/pencil_red"]),
                                                       (12.5, PENCIL_MARKS["tools/pencil_green"]),
                                                       (18.5, PENCIL_MARKS["tools/pencil_blue"]))]
    if name in ("topbar/undo", "topbar/redo"):
        return [group(_turn_arrow(name.endswith("redo"), ink), 1.5, 0, 0.6)]
    if name == "topbar/run":
        return [path("M8 4.5 L19.5 12 L8 19.5 Z", fill=hl, stroke=hl, sw=1.6)]
    if name in ("topbar/ok", "red_topbar/ok"):
        return [path("M4.5 12.5 L9.8 17.8 L19.8 6.5", stroke=hl, sw=3)]
    if name == "red_topbar/cancel":
        # Leave the panel without its changes: a cross of the tick's weight.
        return [path("M6 6 L18 18 M18 6 L6 18", stroke=ink, sw=3)]
    if name == "topbar/info":
        return [circle(12, 12, 9.2, stroke=ink, sw=1.6),
                circle(12, 7.4, 1.5, fill=hl), rect(10.8, 10.3, 2.4, 8.2, fill=hl, rx=0.8)]
    if name == "topbar/help":
        return [circle(12, 12, 9.2, stroke=ink, sw=1.6),
                path("M8.8 9.6 C8.8 5.6 15.2 5.6 15.2 9.4 C15.2 12.1 12 12.3 12 15", stroke=hl, sw=2.2),
                circle(12, 18, 1.4, fill=hl)]
    if name == "topbar/settings":
        return [path(_gear(12, 12, 9.8, 7, 3, 8), fill=ink, evenodd=True)]
    if name == "topbar/learning":
        # A mortarboard: the board, the cap below it, the tassel hanging.
        return [path("M6.5 11 V15.8 C6.5 18.3 17.5 18.3 17.5 15.8 V11", stroke=ink, sw=1.6),
                path("M12 4 L22 8.6 L12 13.2 L2 8.6 Z", fill=ink, stroke=ink, sw=1),
                path("M12 8.6 L19.8 10.4 V16.5", stroke=hl, sw=1.3),
                circle(19.8, 17.6, 1.5, fill=hl)]
    if name == "topbar/refine":
        # A feathered edge: a solid region that dissolves into ever fainter
        # and sparser specks towards the right.
        body = [path("M3 5 C3 3.9 3.9 3 5 3 H10.5 V21 H5 C3.9 21 3 20.1 3 19 Z", fill=hl)]
        for k, opacity in enumerate((0.75, 0.5, 0.3, 0.15)):
            x = 11.2 + 2.6 * k
            for j in range(7):
                if (j + k) % 2 and k:
                    continue
                body.append(rect(x, 3.2 + 2.6 * j, 2, 2, fill=hl, opacity=opacity))
        return body
    if name == "topbar/chromakey":
        # A green backdrop with the subject cut out of it.
        d = ("M3 4.5 C3 3.6 3.6 3 4.5 3 H19.5 C20.4 3 21 3.6 21 4.5 V21 H3 Z "
             + _circle_path(12, 9.3, 3.3) + " M6.3 21 C6.3 16.2 8.8 14 12 14 C15.2 14 17.7 16.2 17.7 21 Z")
        return [path(d, fill=KEY_GREEN[0], stroke=KEY_GREEN[1], sw=1, evenodd=True, opacity=op)]
    if name == "select/select_apply":
        # The selection and the pointer that applies a command to it.
        return [rect(2.5, 3.5, 16, 12, stroke=ink, sw=1.6, dash=(2.4, 1.9)),
                path("M13 11 V22.5 L15.9 19.8 L18 23.5 L20 22.5 L18 18.8 H21.8 Z", fill=hl, stroke=ink, sw=1.1,
                     join="miter")]
    raise KeyError(name)


TOPBAR_ICONS = ["topbar/click_me", "topbar/open", "topbar/save", "topbar/print", "topbar/load_preset",
                "topbar/save_preset", "topbar/strokes", "topbar/undo", "topbar/redo", "topbar/run", "topbar/ok",
                "topbar/info", "topbar/help", "topbar/settings", "topbar/learning", "topbar/refine",
                "topbar/chromakey", "select/select_apply", "red_topbar/ok", "red_topbar/cancel"]
# The top bar's toggles: stroke display, the run button, the learning page.
TOPBAR_CHECKABLE = ["topbar/strokes", "topbar/run", "topbar/learning"]


def topbar_icon(t, name, state):
    return _plated(t, state, 24, lambda ink, dim: _topbar_glyphs(name, t, ink, dim), rx=2.5)


def _palette_glyphs(name, t, ink, dim):
    hl = _hl(t)
    op = 0.45 if dim else None
    if name == "tools/quick_selection":
        # A selection grown around the round brush still in it: the brush as
        # the canvas shows it, a ring with its centre marked, clear of the
        # ants so that the mark stays readable.
        return [path("M2 7.8 C2 4.2 4.8 1.8 8.4 1.8 C12.2 1.8 14.4 4.6 14.2 8.4 C14 12.2 11.6 14.4 8 14.2 "
                     "C4.4 14 2 11.4 2 7.8 Z", stroke=ink, sw=1.2, cap="butt", dash=ANTS),
                circle(8.6, 8.4, 3.3, fill=hl, opacity=0.2 if dim else 0.35),
                circle(8.6, 8.4, 3.3, stroke=ink, sw=1.1),
                path("M7.1 8.4 H10.1 M8.6 6.9 V9.9", stroke=ink, sw=1, cap="butt")]
    if name == "tools/hand":
        # An open hand: an outline stroke under a narrower one in the fill
        # colour, so fingers and palm merge into one outlined shape.
        fingers = "M4.3 8.2 V4.6 M6.8 7.5 V2.7 M9.3 7.5 V3.2 M11.8 8 V4.8"
        palm = "M4.3 8.5 H11.8 V10.5 C11.8 13 10.3 14.4 8 14.4 C6 14.4 4.9 13.5 4 12 L1.9 8.9"
        return [path(fingers, stroke=ink, sw=3.4), path(palm, fill=ink, stroke=ink, sw=1.9),
                path("M12 10 L14 7.4", stroke=ink, sw=3.4),
                path(fingers, stroke=t["box"], sw=1.3), path(palm, fill=t["box"]),
                path("M12 10 L14 7.4", stroke=t["box"], sw=1.3)]
    if name == "tools/zoom":
        return [circle(6.7, 6.7, 4.6, stroke=ink, sw=1.5), path("M10.2 10.2 L14.3 14.3", stroke=ink, sw=2.4),
                path("M4.6 6.7 H8.8 M6.7 4.6 V8.8", stroke=hl, sw=1.4, cap="butt")]
    if name == "tools/eyedropper":
        # A pipette on the diagonal: bulb at the upper right, collar, glass
        # tube holding the colour it took, tip at the lower left.
        ox, oy = 1.6, 14.4
        return [path(_slanted_bar(ox, oy, 1.4, 8, 1.3), fill=hl, opacity=op),
                path(_slanted_bar(ox, oy, 1.4, 8, 1.3), stroke=ink, sw=1),
                path("M%s L%s" % (_along(ox, oy, 0, 0), _along(ox, oy, 1.4, 0)), stroke=ink, sw=1.2),
                path(_slanted_bar(ox, oy, 8, 9.6, 2.6), fill=ink, stroke=ink, sw=1),
                path("M%s L%s" % (_along(ox, oy, 9.6, 0), _along(ox, oy, 13.4, 0)), stroke=ink, sw=3.6)]
    raise KeyError(name)


PALETTE_ICONS = ["tools/quick_selection", "tools/hand", "tools/zoom", "tools/eyedropper"]


def palette_icon(t, name, state):
    ink = t[dict(PLAIN_STATES)[state]]
    return svg(16, 16, _palette_glyphs(name, t, ink, state.endswith("disabled")))


# A bust as the picture's subject: head and shoulders.
_BUST = _circle_path(10, 7.6, 2.9) + " M4.8 17 C4.8 13.2 7 11.5 10 11.5 C13 11.5 15.2 13.2 15.2 17 Z"


def _mask_mode_glyphs(name, t, ink, dim):
    op = 0.45 if dim else None
    x0, y0, side = 3, 3, 14
    if name == "modes/mask_alpha":
        # The subject over the checkerboard that stands for transparency.
        body = [rect(x0, y0, side, side, fill=CHECKER[0], opacity=op)]
        body += [rect(x0 + 3.5 * i, y0 + 3.5 * j, 3.5, 3.5, fill=CHECKER[1], opacity=op)
                 for j in range(4) for i in range(4) if (i + j) % 2]
        body.append(path(_BUST, fill=SUBJECT, opacity=op))
    elif name == "modes/mask_color":
        body = [rect(x0, y0, side, side, fill=SOLID_BACK, opacity=op), path(_BUST, fill=SUBJECT, opacity=op)]
    elif name == "modes/mask_gray":
        # The mask as grey levels: black where dropped, light on the subject,
        # a mid grey along its soft edge.
        body = [rect(x0, y0, side, side, fill="#000000", opacity=op),
                path(_BUST, fill="#d8d8d8", stroke="#6e6e6e", sw=1.2, opacity=op)]
    elif name == "modes/mask_3map":
        # The three areas in the marks' colours: dropped red, transition
        # green along the edge, kept blue.
        body = [rect(x0, y0, side, side, fill=PENCIL_MARKS["tools/pencil_red"], opacity=op),
                path(_BUST, fill=PENCIL_MARKS["tools/pencil_blue"], stroke=PENCIL_MARKS["tools/pencil_green"],
                     sw=1.6, opacity=op)]
    else:
        raise KeyError(name)
    return body + [rect(2.5, 2.5, 15, 15, stroke=ink, sw=1, rx=1)]


MASK_MODES = ["modes/mask_alpha", "modes/mask_color", "modes/mask_gray", "modes/mask_3map"]


def mask_mode_icon(t, name, state):
    return _plated(t, state, 20, lambda ink, dim: _mask_mode_glyphs(name, t, ink, dim))


# ---------------------------------------------------------------------------
# Rasters


def size_grip(t, state):
    """13 x 18: the grip's 13 x 13 square sits below 5 rows of headroom."""
    r, g, b = t["grip"]
    alpha = {"": 150, "-hover": 230, "-clicked": 255, "-disabled": 70}[state]
    if state == "-clicked":
        r, g, b = _rgb(t["accent"]) if t["accent"] != t["box"] else (r, g, b)
    w, h = 13, 18
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    # Dots on three diagonals towards the bottom-right corner.
    for d in range(3):
        for k in range(d + 1):
            x = w - 3 - 4 * (d - k)
            y = h - 3 - 4 * k
            for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                rows[y + dy][x + dx] = (r, g, b, alpha)
    return png_rgba(w, h, rows)


def toolbar_handle():
    """4 x 4 tile of one raised 2 x 2 dot; entries 1-3 are recoloured by the
    style (shadow, mid, light), entry 0 stays transparent."""
    palette = [(0, 0, 0, 0), (120, 120, 120, 255), (180, 180, 180, 255), (255, 255, 255, 255)]
    idx = [[0, 0, 0, 0], [0, 3, 2, 0], [0, 2, 1, 0], [0, 0, 0, 0]]
    return png_indexed(4, 4, palette, idx)


def toolbar_handle_simple():
    """3 x 3 dot for splitter grips, stacked with 2 pixels between copies."""
    palette = [(0, 0, 0, 0), (120, 120, 120, 255), (180, 180, 180, 255), (255, 255, 255, 255)]
    idx = [[3, 2, 2], [2, 2, 1], [2, 1, 1]]
    return png_indexed(3, 3, palette, idx)


def old_slider(kind):
    """The legacy slider's pieces, 8 pixels high."""
    blue = [(38, 92, 170), (58, 120, 205), (90, 150, 225), (120, 175, 235),
            (110, 165, 230), (80, 140, 215), (56, 112, 195), (40, 90, 165)]
    grey = [(120, 120, 120), (150, 150, 150), (190, 190, 190), (214, 214, 214),
            (206, 206, 206), (180, 180, 180), (156, 156, 156), (128, 128, 128)]
    if kind == "blue":
        return png_rgba(1, 8, [[c + (255,)] for c in blue])
    if kind == "grey":
        return png_rgba(1, 8, [[c + (255,)] for c in grey])
    if kind == "left":
        return png_rgba(2, 8, [[(0, 0, 0, 0) if y in (0, 7) else (70, 70, 70, 255), blue[y] + (255,)]
                               for y in range(8)])
    if kind == "right":
        return png_rgba(2, 8, [[grey[y] + (255,), (0, 0, 0, 0) if y in (0, 7) else (70, 70, 70, 255)]
                               for y in range(8)])
    # The handle: a 3 x 8 bar, dark rim around a light core.
    rows = []
    for y in range(8):
        edge = (48, 48, 48, 255)
        core = (250, 250, 250, 255) if 0 < y < 7 else edge
        rows.append([edge, core, edge])
    return png_rgba(3, 8, rows)


def help_icon(t, hover):
    """The extra title button of the gray look: a 16 x 16 question mark."""
    r, g, b = _rgb(t["inkHover"] if hover else t["ink"])
    w = 16
    rows = [[(0, 0, 0, 0)] * w for _ in range(w)]
    ring = [(x, y) for y in range(w) for x in range(w) if 5.2 <= ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5 < 7.2]
    for x, y in ring:
        rows[y][x] = (r, g, b, 255)
    for x, y in ((6, 5), (7, 4), (8, 4), (9, 5), (9, 6), (8, 7), (7, 8), (7, 9), (7, 11)):
        rows[y][x] = (r, g, b, 255)
    return png_rgba(w, w, rows)


# ---------------------------------------------------------------------------
# Cursors (32 x 32; black outlines under white fills, readable on any image)


def _outlined(d, sw=1.5):
    return [path(d, stroke="#000000", sw=sw + 2), path(d, stroke="#ffffff", sw=sw)]


def _arrow_pointer():
    d = "M3.5 1.5 L3.5 19 L8 14.5 L11 21 L13.5 20 L10.5 13.5 L16.5 13.5 Z"
    return [path(d, fill="#ffffff", stroke="#000000", sw=1, join="miter")]


def _plus_badge(x, y):
    return [rect(x - 5, y - 5, 10, 10, fill="#ffffff", stroke="#000000", sw=1),
            path("M%s %s H%s M%s %s V%s" % (_num(x - 3), _num(y), _num(x + 3), _num(x), _num(y - 3), _num(y + 3)),
                 stroke="#000000", sw=1.4, cap="butt")]


def _double_arrow(horizontal):
    if horizontal:
        d = "M5 16 H27 M9 12 L5 16 L9 20 M23 12 L27 16 L23 20"
    else:
        d = "M16 5 V27 M12 9 L16 5 L20 9 M12 23 L16 27 L20 23"
    return _outlined(d)


def _split(horizontal):
    # Two bars with arrows leaving them: "hor" moves a vertical line sideways.
    if horizontal:
        bars = "M14 6 V26 M18 6 V26"
        arrows = "M12 16 H4 M7 13 L4 16 L7 19 M20 16 H28 M25 13 L28 16 L25 19"
    else:
        bars = "M6 14 H26 M6 18 H26"
        arrows = "M16 12 V4 M13 7 L16 4 L19 7 M16 20 V28 M13 25 L16 28 L19 25"
    return _outlined(bars, 1.2) + _outlined(arrows, 1.4)


def _rotate():
    return _outlined("M24 12 A9 9 0 1 0 25 19") + [path("M21 10 L25 12.5 L26.5 7.5", fill="#ffffff", stroke="#000000",
                                                         sw=1, join="miter")]


def cursor(name):
    base = name[:-len("_cursor.svg")]
    copy = "_copy" in base or base.startswith("copy")
    core = base.replace("_copy", "").replace("copy_", "")
    if core in ("copy", "move"):
        body = _arrow_pointer()
    elif core == "move_pivot":
        body = _arrow_pointer() + [circle(22, 22, 4.5, fill="#ffffff", stroke="#000000", sw=1),
                                   circle(22, 22, 1.5, fill="#000000")]
    elif core == "size_hor":
        body = _double_arrow(True)
    elif core == "size_ver":
        body = _double_arrow(False)
    elif core == "split_hor":
        body = _split(True)
    elif core == "split_ver":
        body = _split(False)
    elif core == "rotate":
        body = _rotate()
    elif core == "slider":
        # A thin horizontal double arrow above the text caret (hot spot 18, 6).
        body = _outlined("M10 6 H26 M13 3 L10 6 L13 9 M23 3 L26 6 L23 9", 1.2) + _outlined("M18 11 V27 M15 11 H21 M15 27 H21", 1.2)
    else:
        raise KeyError(name)
    if copy:
        body += _plus_badge(25, 25)
    return svg(32, 32, body)


CURSORS = ["copy_cursor.svg", "copy_rotate_cursor.svg", "move_cursor.svg", "move_pivot_cursor.svg",
           "rotate_cursor.svg", "size_hor_copy_cursor.svg", "size_hor_cursor.svg", "size_ver_copy_cursor.svg",
           "size_ver_cursor.svg", "slider_cursor.svg", "split_hor_copy_cursor.svg", "split_hor_cursor.svg",
           "split_ver_copy_cursor.svg", "split_ver_cursor.svg"]

OLD_SLIDER = {"slider_brush.png": "handle", "slider_blue_brush.png": "blue", "slider_grey_brush.png": "grey",
              "slider_left_brush.png": "left", "slider_right_brush.png": "right"}

# ---------------------------------------------------------------------------


# The Curves panel's mode buttons and its four eyedroppers: 16 x 16 in the
# command icons' states, checkable. The eyedroppers are the palette's
# pipette with the colour it sets in its tube (black, middle gray, white) or
# a plus beside it for a new curve point.
CURVE_PANEL_ICONS = ["DocumentFilters/Curve/spline_mode", "DocumentFilters/Curve/pen_mode",
                     "DocumentFilters/black-eyedropper", "DocumentFilters/gray-eyedropper",
                     "DocumentFilters/white-eyedropper", "DocumentFilters/point-eyedropper"]
_PICKED = {"black": "#000000", "gray": "#808080", "white": "#ffffff"}


def _curve_panel_glyphs(name, t, ink, dim):
    hl = _hl(t)
    if name == "DocumentFilters/Curve/spline_mode":
        # A smooth curve through three square handles.
        return [path("M2 14 C5 13 6 4 14 2", stroke=ink, sw=1.3),
                rect(1, 12.5, 3, 3, fill=hl, stroke=ink, sw=0.8), rect(6.5, 6.5, 3, 3, fill=hl, stroke=ink, sw=0.8),
                rect(12.5, 0.5, 3, 3, fill=hl, stroke=ink, sw=0.8)]
    if name == "DocumentFilters/Curve/pen_mode":
        # A pencil drawing a wavy line.
        return [path("M1.5 14 C3.5 10 5 14 7 10", stroke=hl, sw=1.3),
                path("M6.5 11.5 L13 5 L15 7 L8.5 13.5 L6 14 Z", stroke=ink, sw=1.1),
                path("M11.5 6.5 L13.5 8.5", stroke=ink, sw=1)]
    kind = name[len("DocumentFilters/"):-len("-eyedropper")]
    ox, oy = 1.6, 14.4
    tube = _PICKED.get(kind, hl)
    body = [path(_slanted_bar(ox, oy, 1.4, 8, 1.3), fill=tube, opacity=0.45 if dim else None),
            path(_slanted_bar(ox, oy, 1.4, 8, 1.3), stroke=ink, sw=1),
            path("M%s L%s" % (_along(ox, oy, 0, 0), _along(ox, oy, 1.4, 0)), stroke=ink, sw=1.2),
            path(_slanted_bar(ox, oy, 8, 9.6, 2.6), fill=ink, stroke=ink, sw=1),
            path("M%s L%s" % (_along(ox, oy, 9.6, 0), _along(ox, oy, 13.4, 0)), stroke=ink, sw=3.6)]
    if kind == "point":
        body.append(path("M11 10 V15 M8.5 12.5 H13.5", stroke=hl, sw=1.5, cap="butt"))
    return body


def curve_panel_icon(t, name, state):
    ink = t[dict(PLAIN_STATES + CHECKED_STATES)[state]]
    return svg(16, 16, _curve_panel_glyphs(name, t, ink, state.endswith("disabled")))


def files():
    """Every file as (relative path, bytes or str)."""
    out = []
    for style, t in sorted(THEMES.items()):
        folder = "Styles/%s/" % style
        for state in CHECK_STATES:
            out.append((folder + "skin/checkbox-%s.svg" % state, checkbox(t, state)))
        for state in RADIO_STATES:
            out.append((folder + "skin/radiobutton-%s.svg" % state, radiobutton(t, state)))
        for glyph in sorted(TITLE_GLYPHS):
            for state in ("normal", "normal-hovered", "normal-clicked", "normal-disabled"):
                out.append((folder + "skin/top-icon-%s-%s.svg" % (glyph, state), title_button(t, glyph, state)))
        if style in FULL or style in ALMOST_FULL:
            for state in ("", "-hover", "-clicked", "-disabled"):
                out.append((folder + "skin/statusbar-resizeico%s.png" % state, size_grip(t, state)))
        if style in FULL:
            out.append((folder + "skin/toolbar-handle.png", toolbar_handle()))
            out.append((folder + "skin/toolbar-handle-simple.png", toolbar_handle_simple()))
        if style == "ModernGray":
            out.append((folder + "skin/top-icon-help.png", help_icon(t, False)))
            out.append((folder + "skin/top-icon-help-hover.png", help_icon(t, True)))
        if style in MODERN:
            for state in ("checked", "normal", "disabled"):
                out.append((folder + "components/arrow_down-%s.svg" % state, arrow_down(t, state)))
        if style in STD_FOLDERS:
            for name in STD_ICONS:
                for state in ("normal", "normal-hovered", "normal-clicked"):
                    out.append((folder + "std/%s-%s.svg" % (name, state), std_icon(t, name, state)))
            for name in COMMAND_ICONS + TOOL_ICONS + GUIDE_ICONS:
                for state, _ in PLAIN_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), command_icon(t, name, state)))
            for state, _ in PLAIN_STATES + CHECKED_STATES:
                out.append((folder + "Docking/expander-%s.svg" % state, expander(t, state)))
            for name in sorted(MAGIC_MODES):
                for state, _ in PLAIN_STATES + CHECKED_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), magic_mode_icon(t, name, state)))
            for name in sorted(SELECT_MODES):
                for state, _ in PLAIN_STATES + CHECKED_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), select_mode_icon(t, name, state)))
            for name in SPLIT_ICONS:
                states = PLAIN_STATES if name == "split_swap" else PLAIN_STATES + CHECKED_STATES
                for state, _ in states:
                    out.append((folder + "splitmodes/%s-%s.svg" % (name, state), split_icon(t, name, state)))
            for name in TOPBAR_ICONS:
                states = PLAIN_STATES + CHECKED_STATES if name in TOPBAR_CHECKABLE else PLAIN_STATES
                for state, _ in states:
                    out.append((folder + "%s-%s.svg" % (name, state), topbar_icon(t, name, state)))
            for name in PALETTE_ICONS:
                for state, _ in PLAIN_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), palette_icon(t, name, state)))
            for name in MASK_MODES:
                for state, _ in PLAIN_STATES + CHECKED_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), mask_mode_icon(t, name, state)))
            for name in CURVE_PANEL_ICONS:
                for state, _ in PLAIN_STATES + CHECKED_STATES:
                    out.append((folder + "%s-%s.svg" % (name, state), curve_panel_icon(t, name, state)))
    for name, kind in sorted(OLD_SLIDER.items()):
        out.append(("OldStyle/skin/" + name, old_slider(kind)))
    for name in CURSORS:
        out.append(("cursors/" + name, cursor(name)))
    return out


def generate(outdir):
    written = []
    for rel, data in files():
        target = os.path.join(outdir, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(data, str):
            with open(target, "w", newline="\n", encoding="utf-8") as f:
                f.write(data)
        else:
            with open(target, "wb") as f:
                f.write(data)
        written.append(rel)
    return written
