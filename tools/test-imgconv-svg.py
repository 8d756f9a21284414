#!/usr/bin/python3
"""imgconv --svg against librsvg's rsvg-convert on a set of drawings, and
the drawings saved again as SVG by imgconv, rendered by rsvg-convert and
read back by imgconv, against the first composite.

Each drawing is rendered by both; the composites must cover the same pixels
(alpha IoU at least 0.98) with a small mean colour error where both draw
(at most 12 levels; 2 for the elliptical gradients).
Known differences, left out of the set on purpose: gradientUnits (our
reader always takes gradient coordinates in the element's user space),
spread methods and focal points, dash patterns, markers, clip paths, masks,
filters, patterns and text.

usage: test-imgconv-svg.py IMGCONV WORKDIR
"""
import base64
import io
import os
import subprocess
import sys

from PIL import Image

HEAD = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "


def png_uri(width, height, colour):
    image = Image.new("RGBA", (width, height), colour)
    for x in range(width):
        image.putpixel((x, height // 2), (255, 255, 255, 255))
    data = io.BytesIO()
    image.save(data, "PNG")
    return "data:image/png;base64," + base64.b64encode(data.getvalue()).decode()


DRAWINGS = {
    "shapes": HEAD + "width='120' height='80'><rect x='5' y='5' width='50' height='30' fill='#c03030'/>"
    "<circle cx='80' cy='40' r='25' fill='#3060c0' opacity='0.6'/>"
    "<ellipse cx='40' cy='60' rx='30' ry='12' fill='green'/></svg>",
    "strokes": HEAD + "width='120' height='80'><polyline points='10 70 40 10 70 70 100 10' fill='none' "
    "stroke='black' stroke-width='4' stroke-linejoin='round'/>"
    "<line x1='5' y1='40' x2='115' y2='40' stroke='orange' stroke-width='6' stroke-linecap='square'/></svg>",
    "viewbox": HEAD + "viewBox='0 0 60 40' width='120' height='80'><rect x='10' y='10' width='40' height='20' "
    "rx='6' fill='purple'/></svg>",
    "transforms": HEAD + "width='120' height='120'><g transform='translate(60 60) rotate(30)'>"
    "<rect x='-30' y='-15' width='60' height='30' fill='teal'/></g>"
    "<path d='M10 110 Q60 60 110 110 Z' fill='#808000' fill-rule='evenodd'/></svg>",
    "gradients": HEAD + "width='160' height='80'><defs>"
    "<linearGradient id='h' gradientUnits='userSpaceOnUse' x1='10' y1='0' x2='70' y2='0'>"
    "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='yellow'/></linearGradient>"
    "<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='120' cy='40' r='30'>"
    "<stop offset='0' stop-color='white'/><stop offset='1' stop-color='blue'/></radialGradient></defs>"
    "<rect x='10' y='10' width='60' height='60' fill='url(#h)'/>"
    "<rect x='90' y='10' width='60' height='60' fill='url(#r)'/></svg>",
    "image": HEAD + "width='100' height='60'><image x='10' y='5' width='80' height='50' "
    "preserveAspectRatio='none' xlink:href='" + png_uri(16, 10, (20, 160, 60, 255)) + "'/></svg>",
    # SVG 2's href, without the xlink namespace, reads as xlink:href does.
    "plain-href": HEAD + "width='100' height='60'><rect width='100' height='60' fill='#3366cc'/>"
    "<image x='10' y='5' width='80' height='50' preserveAspectRatio='none' href='"
    + png_uri(16, 10, (200, 40, 40, 255)) + "'/></svg>",
    # The size the root asks for, the view box fitted into it as
    # preserveAspectRatio says (by default uniformly and centred).
    "viewport": HEAD + "width='160' height='130' viewBox='0 0 160 120'>"
    "<rect width='160' height='120' fill='#204080'/><circle cx='80' cy='60' r='30' fill='#ffcc00'/></svg>",
    "viewport-none": HEAD + "width='120' height='90' viewBox='10 10 60 60' preserveAspectRatio='none'>"
    "<rect x='10' y='10' width='60' height='60' fill='#204080'/><circle cx='40' cy='40' r='20' fill='red'/></svg>",
    "viewport-slice": HEAD + "width='120' height='60' viewBox='0 0 60 60' preserveAspectRatio='xMinYMax slice'>"
    "<rect width='60' height='60' fill='#208040'/><rect x='10' y='40' width='20' height='20' fill='black'/></svg>",
    "viewport-width": HEAD + "width='150' viewBox='0 0 60 40'><rect x='5' y='5' width='50' height='30' "
    "fill='purple'/></svg>",
    # A picture fitted into its viewport as preserveAspectRatio says, by the
    # root's fitting: by default uniformly and centred, else at the
    # alignment given; "slice" covers the viewport and is cut to it.
    "image-default": HEAD + "width='100' height='60'><image x='10' y='5' width='80' height='50' "
    "xlink:href='" + png_uri(10, 10, (20, 160, 60, 255)) + "'/></svg>",
    "image-xMaxYMin": HEAD + "width='100' height='60'><image x='10' y='5' width='80' height='50' "
    "preserveAspectRatio='xMaxYMin meet' xlink:href='" + png_uri(10, 10, (20, 60, 160, 255)) + "'/></svg>",
    "image-yMax": HEAD + "width='100' height='100'><image x='10' y='5' width='40' height='80' "
    "preserveAspectRatio='defer xMinYMax' xlink:href='" + png_uri(10, 10, (160, 60, 20, 255)) + "'/></svg>",
    "image-slice": HEAD + "width='100' height='60'><image x='10' y='10' width='80' height='40' "
    "preserveAspectRatio='xMidYMax slice' xlink:href='" + png_uri(10, 20, (120, 20, 160, 255)) + "'/></svg>",
    "image-slice-x": HEAD + "width='100' height='100'><image x='20' y='10' width='40' height='80' "
    "preserveAspectRatio='xMinYMid slice' xlink:href='" + png_uri(20, 10, (200, 120, 20, 255)) + "'/></svg>",
    # What comes before the root and is no element is passed over: a
    # stylesheet link (not read, and said so), a document type with an
    # internal subset, comments and processing instructions.
    "stylesheet-pi": "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<?xml-stylesheet type='text/css' href='missing.css'?>\n" + HEAD + "width='60' height='40'>"
    "<rect x='5' y='5' width='50' height='30' fill='#c03030'/></svg>",
    "doctype": "<?xml version='1.0' standalone='no'?>\n<!-- made by hand -->\n"
    "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' "
    "[ <!ENTITY edge ']>'> <!-- ] --> ]>\n<?other thing?>\n" + HEAD + "width='60' height='40'>"
    "<?inside the root?><!-- a comment --><rect x='5' y='5' width='50' height='30' fill='#3060c0'/></svg>",
    # A comment is no character data: it holds no style rules.
    "style-comment": HEAD + "width='60' height='40'><style><!-- rect { fill: red } -->rect { fill: #3060c0 }"
    "</style><rect x='5' y='5' width='50' height='30'/><circle cx='30' cy='20' r='8' fill='yellow'/></svg>",
    # A percentage of the root's size is of a viewport a file on its own
    # lacks: that side counts as not given.
    "percent-size": HEAD + "width='50%' height='80' viewBox='0 0 60 40'><rect x='5' y='5' width='50' "
    "height='30' fill='purple'/></svg>",
    "percent-both": HEAD + "width='50%' height='200%' viewBox='0 0 60 40'><rect x='5' y='5' width='50' "
    "height='30' fill='teal'/></svg>",
    "nested": HEAD + "width='100' height='100'><g opacity='0.5'><g transform='scale(2)'>"
    "<rect x='5' y='5' width='20' height='20' fill='black'/></g></g>"
    "<svg x='0' y='0'><circle cx='70' cy='70' r='20' fill='red'/></svg></svg>",
    # A nested svg's view box is fitted into its own viewport (x, y, width
    # and height, by default the whole of its parent's) as its
    # preserveAspectRatio says, as the root's is. What lies outside the
    # viewport is not cut off here, so these drawings keep within it.
    "nested-up": HEAD + "width='120' height='100'><svg x='10' y='20' width='80' height='60' viewBox='0 0 40 30'>"
    "<rect width='40' height='30' fill='#204080'/><circle cx='20' cy='15' r='10' fill='#ffcc00'/></svg></svg>",
    "nested-down": HEAD + "width='120' height='100'><svg x='20' y='10' width='50' height='40' "
    "viewBox='10 10 100 80'><rect x='10' y='10' width='100' height='80' fill='#208040'/>"
    "<rect x='30' y='30' width='40' height='40' fill='black'/></svg></svg>",
    "nested-align": HEAD + "width='120' height='100'><svg x='10' y='10' width='100' height='50' "
    "viewBox='0 0 40 40' preserveAspectRatio='xMaxYMin meet'><rect width='40' height='40' fill='#802040'/>"
    "<circle cx='10' cy='30' r='8' fill='white'/></svg></svg>",
    "nested-slice": HEAD + "width='120' height='100'><svg x='10' y='10' width='100' height='50' "
    "viewBox='0 0 40 40' preserveAspectRatio='xMidYMax slice'><rect y='20' width='40' height='20' "
    "fill='#406080'/><circle cx='30' cy='30' r='6' fill='orange'/></svg></svg>",
    "nested-none": HEAD + "width='120' height='100'><svg x='10' y='10' width='100' height='50' "
    "viewBox='0 0 40 40' preserveAspectRatio='none'><rect width='40' height='40' fill='#208080'/>"
    "<circle cx='20' cy='20' r='10' fill='red'/></svg></svg>",
    "nested-whole": HEAD + "width='100' height='80'><svg viewBox='0 0 50 40'><rect x='5' y='5' width='40' "
    "height='30' fill='purple'/></svg></svg>",
    # Entities of the document type's internal subset, as drawing programs
    # export them (the namespace and styles), expanded in attributes; a
    # character reference in an attribute value, as Python's writer puts
    # line ends there; the xlink namespace under another prefix.
    "entity-style": "<?xml version='1.0' encoding='utf-8'?>\n<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
    "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' [\n\t<!ENTITY ns_svg 'http://www.w3.org/2000/svg'>\n"
    "\t<!ENTITY st0 'fill:#3060C0;'>\n\t<!ENTITY st1 'fill:&red;stroke:#000;stroke-width:2'>\n"
    "\t<!ENTITY red '#c03030;'>\n]>\n<svg xmlns='&ns_svg;' width='100' height='60'>"
    "<rect x='5' y='5' width='40' height='30' style='&st0;'/><circle cx='70' cy='30' r='20' style='&st1;'/></svg>",
    "charref-attr": HEAD + "width='100' height='60'><rect x='5' y='5' width='40' height='20' fill='&#35;3060c0'/>"
    "<polygon points='50,5&#10;90,5&#xA;70,40' fill='#c03030' stroke='&#x23;000' stroke-width='2'/></svg>",
    "xlink-prefix": "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='http://www.w3.org/1999/xlink' width='100' "
    "height='60'><defs><rect id='r' width='30' height='20' fill='#208040'/></defs>"
    "<use x:href='#r' x='10' y='10'/><use x:href='#r' x='60' y='30'/></svg>",
}

# Radial gradients that their own or the shape's transforms make ellipses,
# as drawing programs write elliptical gradients: a non-uniform scale, one
# turned, a skew, the shape's group scaled unevenly, and a wide ellipse in
# a narrow shape (its minor axis taken first, the major one being beyond
# the largest gradient scale of a layer). Each is compared more closely
# than the other drawings: an ellipse drawn as a circle is off by far more.
ELLIPSE_STOPS = ("<stop offset='0' stop-color='#ff0'/><stop offset='0.5' stop-color='#c03060'/>"
                 "<stop offset='1' stop-color='#080'/>")


def ellipse_drawing(gradient, shape):
    return (HEAD + "width='200' height='150'><rect width='200' height='150' fill='#ffffff'/><defs>"
            "<radialGradient id='r' gradientUnits='userSpaceOnUse' " + gradient + ">" + ELLIPSE_STOPS +
            "</radialGradient></defs>" + shape + "</svg>")


BOX = "<rect x='10' y='10' width='180' height='130' fill='url(#r)'/>"
ELLIPSES = {
    "ellipse-scale": ellipse_drawing("cx='100' cy='75' r='60' gradientTransform='matrix(1,0,0,0.5,0,37.5)'", BOX),
    "ellipse-turned": ellipse_drawing("cx='100' cy='75' r='50' gradientTransform='translate(100 75) rotate(30) "
                                      "scale(1.6 0.6) translate(-100 -75)'", BOX),
    "ellipse-skew": ellipse_drawing("cx='100' cy='75' r='45' gradientTransform='translate(100 75) skewX(40) "
                                    "translate(-100 -75)'", BOX),
    "ellipse-group": ellipse_drawing("cx='100' cy='75' r='35'",
                                     "<g transform='translate(100 75) scale(2.2 1) translate(-100 -75)'>"
                                     "<rect x='60' y='10' width='80' height='130' fill='url(#r)'/></g>"),
    "ellipse-narrow": ellipse_drawing("cx='100' cy='75' r='40' gradientTransform='translate(100 75) "
                                      "scale(2.5 0.5) translate(-100 -75)'",
                                      "<rect x='80' y='10' width='40' height='130' fill='url(#r)'/>"),
}
DRAWINGS.update(ELLIPSES)


# A linear and a radial gradient through a transform that turns x around
# (a half turn, a mirror): each runs the way its transform says.
def turned_drawing(transform):
    return (HEAD + "width='200' height='150'><rect width='200' height='150' fill='#fff'/><defs>"
            "<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='0' cy='0' r='40' gradientTransform='"
            + transform + "'>" + ELLIPSE_STOPS + "</radialGradient><linearGradient id='l' "
            "gradientUnits='userSpaceOnUse' x1='-40' y1='-10' x2='30' y2='10' gradientTransform='" + transform +
            "'><stop offset='0' stop-color='#ff0'/><stop offset='1' stop-color='#008'/></linearGradient></defs>"
            "<g transform='translate(100 75)'><rect x='-90' y='-65' width='85' height='130' fill='url(#l)'/>"
            "<rect x='5' y='-65' width='85' height='130' fill='url(#r)'/></g></svg>")


TURNED = {
    "gradients-half-turn": turned_drawing("rotate(150)"),
    "gradients-mirrored": turned_drawing("scale(-1 1) rotate(30)"),
}
DRAWINGS.update(TURNED)
# The mean colour error these may have where both draw.
CLOSE = {name: 2.0 for name in list(ELLIPSES) + list(TURNED)}

# Drawings in another encoding than UTF-8: read as rsvg-convert reads them.
UTF16_BODY = (HEAD + "width='100' height='60'><rect width='100' height='60' fill='#dddddd'/>"
              "<rect x='5' y='5' width='40' height='20' fill='#3060c0'/><title>caf\u00e9</title>"
              "<circle cx='75' cy='30' r='15' fill='#30a030'/></svg>")
ENCODED = {
    "utf16le": b"\xff\xfe" + ("<?xml version='1.0' encoding='UTF-16'?>\n" + UTF16_BODY).encode("utf-16-le"),
    "utf16be": ("<?xml version='1.0' encoding='UTF-16'?>\n" + UTF16_BODY).encode("utf-16-be"),
    "latin1": ("<?xml version='1.0' encoding='ISO-8859-1'?>\n" + UTF16_BODY).encode("latin-1"),
}
DRAWINGS.update(ENCODED)

# The one notice line a drawing's load gives; the others give none.
NOTICES = {
    "stylesheet-pi": "stylesheet-pi.svg: loaded partially: SVG linked stylesheet missing.css not read",
}


def compare(ours, theirs, limit=12.0):
    a = Image.open(ours).convert("RGBA")
    b = Image.open(theirs).convert("RGBA")
    if a.size != b.size:
        return "size %s against %s" % (a.size, b.size)
    pa, pb = a.load(), b.load()
    inter = union = 0
    error = count = 0
    for y in range(a.height):
        for x in range(a.width):
            ca, cb = pa[x, y], pb[x, y]
            ina, inb = ca[3] > 127, cb[3] > 127
            inter += ina and inb
            union += ina or inb
            if ina and inb:
                error += sum(abs(ca[i] - cb[i]) for i in range(3)) / 3.0
                count += 1
    iou = inter / union if union else 1.0
    mean = error / count if count else 0.0
    if iou < 0.98 or mean > limit:
        return "alpha IoU %.4f, mean colour error %.2f" % (iou, mean)
    return None


def main():
    imgconv, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, text in DRAWINGS.items():
        svg = os.path.join(work, name + ".svg")
        with open(svg, "wb" if isinstance(text, bytes) else "w") as f:
            f.write(text)
        ours = os.path.join(work, name + ".png")
        theirs = os.path.join(work, name + "-rsvg.png")
        run = subprocess.run([imgconv, "--svg", svg, ours], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append("%s: imgconv failed: %s" % (name, run.stderr.strip()))
            continue
        wanted = NOTICES.get(name)
        said = [line for line in run.stderr.splitlines() if "loaded partially" in line]
        if (wanted and not any(wanted in line for line in said)) or (not wanted and said) or len(said) > 1:
            failures.append("%s: imgconv said %r" % (name, run.stderr.strip()))
        subprocess.run(["rsvg-convert", svg, "-o", theirs], check=True)
        limit = CLOSE.get(name, 12.0)
        problem = compare(ours, theirs, limit)
        print("%-10s %s" % (name, problem or "ok"))
        if problem:
            failures.append("%s: %s" % (name, problem))
        # Saved again as SVG: well-formed, and librsvg's rendering of what we
        # wrote, as well as our own reading of it, match our composite.
        written = os.path.join(work, name + "-saved.svg")
        run = subprocess.run([imgconv, "--svg", svg, written], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append("%s: saving as SVG failed: %s" % (name, run.stderr.strip()))
            continue
        lint = subprocess.run(["xmllint", "--noout", written], capture_output=True, text=True)
        if lint.returncode != 0:
            failures.append("%s: written SVG malformed: %s" % (name, lint.stderr.strip()))
            continue
        rendered = os.path.join(work, name + "-saved-rsvg.png")
        subprocess.run(["rsvg-convert", written, "-o", rendered], check=True)
        reread = os.path.join(work, name + "-saved.png")
        run = subprocess.run([imgconv, "--svg", written, reread], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append("%s: reading the written SVG failed: %s" % (name, run.stderr.strip()))
            continue
        for label, other in (("written, rsvg", rendered), ("written, ours", reread)):
            problem = compare(ours, other, limit)
            print("%-10s %-14s %s" % (name, label, problem or "ok"))
            if problem:
                failures.append("%s (%s): %s" % (name, label, problem))
    failures += check_text(imgconv, work)
    failures += check_linked(imgconv, work)
    failures += check_not_well_formed(imgconv, work)
    failures += check_costs(imgconv, work)
    failures += check_long_strokes(imgconv, work)
    failures += check_drawing_memory(imgconv, work)
    failures += check_memory_per_shape(imgconv, work)
    failures += check_positioned_characters(imgconv, work)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


# Text is drawn by our own layout, so it is checked against itself: the dump
# lists the text layer's runs and placement, and the drawing saved as SVG and
# read back composites like the first reading.
TEXT = (HEAD + "width='220' height='80'><text x='10' y='40' font-family='DejaVu Sans' font-size='24' "
        "fill='navy' transform='rotate(5)'>Hello <tspan fill='red'>world</tspan></text></svg>")


def check_text(imgconv, work):
    failures = []
    svg = os.path.join(work, "text.svg")
    with open(svg, "w") as f:
        f.write(TEXT)
    ours = os.path.join(work, "text.png")
    run = subprocess.run([imgconv, "--svg", svg, ours, "--dump"], capture_output=True, text=True)
    if run.returncode != 0:
        return ["text: imgconv failed: " + run.stderr.strip()]
    dump = run.stdout
    for wanted in ("text #1", "angle 5", 'run "Hello " colour #ff000080 font "DejaVu Sans" 18pt',
                   'run "world" colour #ffff0000'):
        if wanted not in dump:
            failures.append("text: the dump lacks %r:\n%s" % (wanted, dump))
    written = os.path.join(work, "text-saved.svg")
    run = subprocess.run([imgconv, "--svg", svg, written], capture_output=True, text=True)
    if run.returncode != 0:
        return failures + ["text: saving as SVG failed: " + run.stderr.strip()]
    reread = os.path.join(work, "text-saved.png")
    run = subprocess.run([imgconv, "--svg", written, reread], capture_output=True, text=True)
    if run.returncode != 0:
        return failures + ["text: reading the written SVG failed: " + run.stderr.strip()]
    problem = compare(ours, reread)
    print("%-10s %-14s %s" % ("text", "written, ours", problem or "ok"))
    if problem:
        failures.append("text (written, ours): " + problem)
    return failures


def check_linked(imgconv, work):
    """A linked file named by a plain href, read with --svg-links."""
    picture = os.path.join(work, "linked-picture.png")
    image = Image.new("RGBA", (16, 10), (200, 40, 40, 255))
    image.save(picture)
    svg = os.path.join(work, "linked.svg")
    with open(svg, "w") as f:
        f.write(HEAD + "width='100' height='60'><rect width='100' height='60' fill='#3366cc'/>"
                "<image x='10' y='5' width='80' height='50' preserveAspectRatio='none' "
                "href='linked-picture.png'/></svg>")
    ours = os.path.join(work, "linked.png")
    theirs = os.path.join(work, "linked-rsvg.png")
    run = subprocess.run([imgconv, "--svg", svg, ours, "--svg-links"], capture_output=True, text=True)
    if run.returncode != 0:
        return ["linked: imgconv failed: " + run.stderr.strip()]
    subprocess.run(["rsvg-convert", svg, "-o", theirs], check=True)
    problem = compare(ours, theirs)
    print("%-10s %s" % ("linked", problem or "ok"))
    return ["linked: " + problem] if problem else []


ROOT = HEAD + "width='40' height='40'>"
LAUGHS = ("<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>"
          + "".join("<!ENTITY %s '%s'>" % (n, ("&%s;" % p) * 10) for p, n in zip("abcdefgh", "bcdefghi"))
          + "]>")
NOT_WELL_FORMED = {
    "not-utf8": ((ROOT + "\n<rect width='40' height='40' fill='blue'/>\n  <g").encode() + b"\xff"
                 + b" id='g'><circle cx='20' cy='20' r='10' fill='red'/></g></svg>",
                 "Not well-formed XML at line 3, column 5: a byte that is not UTF-8"),
    # Damage in the prolog and in the root's start tag, and a character that
    # cannot stand in an attribute name inside.
    "prolog": ("<?xml version='1.0'?\n" + ROOT + "<rect width='40' height='40'/></svg>",
               "Not well-formed XML at line 1, column 20: The XML declaration does not read."),
    "root-tag": (HEAD + "width='40' height='40'<rect width='40' height='40'/></svg>",
                 "Not well-formed XML at line 1, column 106: Expected white space, '>' or '/>', but got '<'."),
    "attribute-name": (ROOT + "\n<rect wi$dth='40' height='40'/></svg>",
                       "Not well-formed XML at line 2, column 9: Expected '=' after an attribute name, but got '$'."),
    "undeclared": (ROOT + "<rect width='40' height='40' style='&st0;'/></svg>",
                   "Not well-formed XML at line 1, column 143: Entity 'st0' not declared."),
    "self-reference": ("<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '&a;'>]>" + ROOT + "<desc>&a;</desc></svg>",
                       "Not well-formed XML at line 1, column 164: Entity 'a' refers to itself."),
    # Refused as a limit of the reader: never fetched, never expanded past
    # a bound in proportion to the file.
    "external": ("<!DOCTYPE svg [<!ENTITY e SYSTEM 'e.txt'>]>" + ROOT + "<desc>&e;</desc></svg>",
                 "External entity 'e' is not read (at line 1, column 156)"),
    "laughs": (LAUGHS + ROOT + "<desc>&i;</desc><rect width='4' height='4'/></svg>",
               "Entity references expand to more than 1048576 bytes, the bound for a file of 549 bytes "
               "(at line 1, column 506)"),
}


def check_not_well_formed(imgconv, work):
    """A file that is not well-formed XML, or whose entities the reader does
    not expand, is refused by both, with the place of the fault."""
    failures = []
    with open(os.path.join(work, "e.txt"), "w") as f:
        f.write("fetched")
    for name, (text, wanted) in NOT_WELL_FORMED.items():
        svg = os.path.join(work, "refused-%s.svg" % name)
        with open(svg, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode())
        out = os.path.join(work, "refused-%s.png" % name)
        run = subprocess.run([imgconv, "--svg", svg, out], capture_output=True, text=True, timeout=60)
        peer = subprocess.run(["rsvg-convert", svg, "-o", out + "-rsvg.png"], capture_output=True, text=True)
        problems = []
        if peer.returncode == 0:
            problems.append("rsvg-convert read it")
        if run.returncode == 0 or wanted not in run.stderr:
            problems.append("imgconv gave %d: %s" % (run.returncode, run.stderr.strip()))
        print("%-10s %s" % ("refused " + name, "; ".join(problems) or "ok"))
        failures += ["refused %s: %s" % (name, p) for p in problems]
    return failures


def measured(command, address_space):
    """Exit code, CPU seconds, peak resident MB and standard error of a run
    under an address-space limit."""
    import resource

    # A sanitizer build maps its shadow memory at start, which no address-
    # space limit leaves room for: there the CPU and resident bounds hold.
    sanitized = "ASAN_OPTIONS" in os.environ

    # Sanitized programs run some four times slower: so does their CPU limit.
    seconds = 80 if sanitized else 20

    def limit():
        if not sanitized:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        resource.setrlimit(resource.RLIMIT_CPU, (seconds, seconds))

    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=limit)
    err = proc.stderr.read().decode("utf-8", "replace")
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, err


def check_costs(imgconv, work):
    """Cost in proportion to the file: many attributes on one element, and
    internal entities whose expansion the reader bounds (in proportion to the
    file, with a fixed ceiling) and refuses past it. Each run has an
    address space of 1 GiB and generous bounds (a normal drawing takes some
    0.05 s and 40 MB); before, 100,000 attributes took more than 30 s and the
    entities asked for 0.5 to 1 GB."""
    root = HEAD + "width='20' height='20'>"
    entity = "<!DOCTYPE svg [<!ENTITY a '%s'>]>" % ("a" * 4000)
    cases = {
        "attributes-100000": (root + "<rect " + " ".join("a%d='%d'" % (i, i) for i in range(100000))
                              + " width='10' height='10'/></svg>", None),
        "entity-4000x100000": (entity + root + "<text>" + "&a;" * 100000 + "</text><rect width='10' height='10'/>"
                               "</svg>", "Entity references expand to more than"),
        "texts-10000": (entity + root + "<text>&a;</text>" * 10000 + "<rect width='10' height='10'/></svg>",
                        "Entity references expand to more than"),
        # Within the bound: 200 references of 4,000 bytes in attributes load.
        "entity-within": (entity + root + "<rect width='10' height='10'/>" + "<desc title='&a;'/>" * 200 + "</svg>",
                          None),
    }
    failures = []
    for name, (text, refusal) in cases.items():
        svg = os.path.join(work, "cost-%s.svg" % name)
        with open(svg, "w") as f:
            f.write(text)
        code, cpu, rss, err = measured([imgconv, "--svg", svg, os.path.join(work, "cost-%s.png" % name)], 1 << 30)
        print("%-10s %.2f s CPU, %.0f MB resident, exit %d" % ("cost " + name, cpu, rss, code))
        if refusal is None and code != 0:
            failures.append("cost %s: exit %d: %s" % (name, code, err.strip()))
        if refusal is not None and (code != 1 or refusal not in err):
            failures.append("cost %s: not refused for its entities: exit %d: %s" % (name, code, err.strip()))
        # The sanitizers make a run several times slower and larger.
        slower = 4 if "ASAN_OPTIONS" in os.environ else 1
        if cpu > 5.0 * slower or rss > 400 * slower:
            failures.append("cost %s: %.2f s CPU, %.0f MB resident" % (name, cpu, rss))
    return failures


def check_long_strokes(imgconv, work):
    """A stroke reaching far beyond a small canvas is drawn where the canvas
    shows it: the same pixels as the same stroke cut short off the canvas, at
    a cost of what it covers. Before, an 8,000-px line took 3.2 s of CPU, a
    500,000-px one 1.5 s and 172 MB, and a 1,000,000-px one refused the file
    as damaged."""
    root = HEAD + "width='200' height='200'>"
    tail = "<circle cx='100' cy='100' r='30' fill='orange'/></svg>"
    cases = {
        # name: (the long form, the short form drawing the same on the canvas)
        "diagonal-8000": ("<path d='M0 0L8000 8000' stroke='blue' fill='none'/>",
                          "<path d='M0 0L400 400' stroke='blue' fill='none'/>"),
        "line-1000000": ("<path d='M-499900 100 L500100 100' stroke='#3060c0' stroke-width='20'/>",
                         "<path d='M-300 100 L500 100' stroke='#3060c0' stroke-width='20'/>"),
        "cross": ("<path d='M-1000000 60 L1000000 60 M140 -1000000 L140 1000000' stroke='green' stroke-width='6' "
                  "stroke-linecap='square' fill='none'/>",
                  "<path d='M-500 60 L700 60 M140 -500 L140 700' stroke='green' stroke-width='6' "
                  "stroke-linecap='square' fill='none'/>"),
        "curve-between": ("<path d='M-400000 150 L50 150 C80 60 120 60 150 150 L400000 150 C400000 -400000 "
                          "500000 -400000 500000 -300000' stroke='red' stroke-width='3' fill='none'/>",
                          "<path d='M-300 150 L50 150 C80 60 120 60 150 150 L500 150' stroke='red' "
                          "stroke-width='3' fill='none'/>"),
    }
    failures = []
    slower = 4 if "ASAN_OPTIONS" in os.environ else 1
    for name, (long_form, short_form) in cases.items():
        pictures = []
        for form, body in (("long", long_form), ("short", short_form)):
            svg = os.path.join(work, "stroke-%s-%s.svg" % (name, form))
            with open(svg, "w") as f:
                f.write(root + body + tail)
            png = os.path.join(work, "stroke-%s-%s.png" % (name, form))
            code, cpu, rss, err = measured([imgconv, "--svg", svg, png], 1 << 30)
            print("%-10s %.2f s CPU, %.0f MB resident, exit %d" % ("stroke %s %s" % (name, form), cpu, rss, code))
            if code != 0:
                failures.append("stroke %s (%s): exit %d: %s" % (name, form, code, err.strip()))
                break
            if form == "long" and (cpu > 1.0 * slower or rss > 200 * slower):
                failures.append("stroke %s: %.2f s CPU, %.0f MB resident" % (name, cpu, rss))
            pictures.append(list(Image.open(png).convert("RGBA").getdata()))
        # The edges of the cut stroke run where they ran: a level of rounding
        # at most where the rasteriser meets them at other ends.
        if len(pictures) == 2:
            worst = max(max(abs(x - y) for x, y in zip(a, b)) for a, b in zip(pictures[0], pictures[1]))
            if worst > 2:
                failures.append("stroke %s: up to %d levels from the short form" % (name, worst))
    return failures


def drawing(paths):
    """A drawing as drawing programs write it: one group of paths, each with
    its own style attribute, relative curves and an id, on 2000 x 1500."""
    import random
    r = random.Random(paths)
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<svg xmlns="http://www.w3.org/2000/svg" '
           'width="2000" height="1500" viewBox="0 0 2000 1500" version="1.1">\n<g id="layer1">\n']
    for i in range(paths):
        d = "m %.3f,%.3f" % (r.uniform(0, 1940), r.uniform(0, 1440))
        for _ in range(r.randint(4, 10)):
            d += " c %.3f,%.3f %.3f,%.3f %.3f,%.3f" % tuple(r.uniform(-15, 15) for _ in range(6))
        out.append('<path style="fill:#%06x;fill-opacity:1;stroke:#%06x;stroke-width:%.2f;stroke-linejoin:round" '
                   'd="%s z" id="path%d"/>\n' % (r.randrange(1 << 24), r.randrange(1 << 24), r.uniform(0.5, 3), d, i))
    out.append("</g>\n</svg>\n")
    return "".join(out)


def check_drawing_memory(imgconv, work):
    """A drawing of 3,000 small shapes loads and composites in 1 GiB of
    address space and well under 700 MB resident (some 240 MB, 70 KB a
    shape; before, every shape layer took some 280 KB, its scene-graph caches
    at document size, and the file failed the limit). Under tighter limits the
    read fails in words, "Not enough memory!": never an abort, nor "Unknown
    exception" (a worker thread whose stack found no memory)."""
    svg = os.path.join(work, "drawing-3000.svg")
    with open(svg, "w") as f:
        f.write(drawing(3000))
    png = os.path.join(work, "drawing-3000.png")
    failures = []
    code, cpu, rss, err = measured([imgconv, "--svg", svg, png], 1 << 30)
    print("%-10s %.2f s CPU, %.0f MB resident, exit %d" % ("drawing 3000 paths", cpu, rss, code))
    slower = 4 if "ASAN_OPTIONS" in os.environ else 1
    if code != 0:
        failures.append("drawing of 3000 paths: exit %d: %s" % (code, err.strip()))
    elif cpu > 10.0 * slower or rss > 700 * slower:
        failures.append("drawing of 3000 paths: %.2f s CPU, %.0f MB resident" % (cpu, rss))
    # The sanitizers' shadow memory cannot live under an address-space limit.
    if "ASAN_OPTIONS" in os.environ:
        return failures
    refused = 0
    for megabytes in (300, 400, 500, 600):
        code, cpu, rss, err = measured([imgconv, "--svg", svg, png], megabytes << 20)
        said = err.strip().splitlines()[-1] if err.strip() else ""
        print("%-10s %d MB address space: exit %d %s" % ("drawing 3000 paths", megabytes, code, said))
        if code == 0:
            continue
        refused += 1
        if code != 1 or said != "imgconv: Not enough memory!":
            failures.append("drawing of 3000 paths in %d MB: exit %d: %s" % (megabytes, code, err.strip()))
    if refused == 0:
        failures.append("drawing of 3000 paths: no address-space limit made it fail")
    return failures


def regions(count):
    """A map as its exports write it: closed outlines of 10 to 30 points in
    relative integer steps, most of them a few pixels across, on 1000 x 800,
    each filled and outlined with the default stroke."""
    import math
    import random
    r = random.Random(count)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="800">\n<g stroke-linejoin="round">\n']
    for _ in range(count):
        radius = min(160.0, r.expovariate(1 / 8.0) + 2)
        cx, cy, n = r.uniform(0, 1000), r.uniform(0, 800), r.randint(10, 30)
        points = []
        for k in range(n):
            d = radius * r.uniform(0.7, 1.0)
            points.append((round(cx + d * math.cos(2 * math.pi * k / n)), round(cy + d * math.sin(2 * math.pi * k / n))))
        steps = " ".join("%d %d" % (b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))
        out.append('<path d="M%d %dl%sz" fill="#%06x" stroke="#%03x"/>\n'
                   % (points[0][0], points[0][1], steps, r.randrange(1 << 24), r.randrange(1 << 12)))
    out.append("</g>\n</svg>\n")
    return "".join(out)


def check_memory_per_shape(imgconv, work):
    """What a drawing of many shapes costs in resident memory beyond a
    drawing of one stays in proportion to what its shapes cover: each
    layer's own pixels on their tiles, not copies of them on the document's
    tile grid for every layer. 8,000 map regions (one layer each, most on
    one tile) take some 24 KB a shape (before: 85 KB); 3,000 paths with
    fractional strokes (a group of fill and outline each) some 70 KB
    (before: 250 KB). The bounds leave room for the allocator; a sanitizer
    build's allocator keeps far more, and is not measured."""
    if "ASAN_OPTIONS" in os.environ:
        return []
    failures = []
    cases = [("regions", 8000, regions(8000), regions(1), 40), ("paths", 3000, drawing(3000), drawing(1), 110)]
    for name, count, many, one, bound in cases:
        rss = []
        for label, text in (("one", one), ("many", many)):
            svg = os.path.join(work, "per-shape-%s-%s.svg" % (name, label))
            with open(svg, "w") as f:
                f.write(text)
            code, cpu, peak, err = measured([imgconv, "--svg", svg, svg[:-4] + ".png"], 1 << 30)
            if code != 0:
                failures.append("per-shape %s %s: exit %d: %s" % (name, label, code, err.strip()))
            rss.append(peak)
        each = (rss[1] - rss[0]) * 1024.0 / count
        print("%-10s %d shapes: %.0f MB resident, %.1f KB a shape" % ("per-shape " + name, count, rss[1], each))
        if each > bound:
            failures.append("per-shape %s: %.1f KB a shape, more than %d" % (name, each, bound))
    return failures


def check_positioned_characters(imgconv, work):
    """One text whose "x" list gives every character its own place: one text
    layer per character, each at its own position. Each layer once cost some
    140 microseconds of CPU and its own layouts of its text, and the layers
    were put on top of their group one by one, moving every sibling each
    time: 10,000 characters took 1.4 s, 40,000 took 6 s, 20,000 some 3 s.
    Now 20,000 take some 1.3 s and 17 KB each."""
    failures = []
    rss = {}
    cpus = {}
    # The sanitizers make each layer some thirty times dearer: there the
    # test takes fewer characters and holds the cost to its proportion
    # (four times the characters, under six times the time; the square
    # would be sixteen).
    sanitized = "ASAN_OPTIONS" in os.environ
    counts = (2000, 8000) if sanitized else (5000, 20000)
    for count in counts:
        svg = os.path.join(work, "positioned-%d.svg" % count)
        with open(svg, "w") as f:
            f.write(HEAD + "width='200' height='200'><text x='" + " ".join(str(i % 200) for i in range(count)) +
                    "'>" + "a" * count + "</text></svg>")
        code, cpu, rss[count], err = measured([imgconv, "--svg", svg, svg[:-4] + ".png"], 1 << 30)
        print("%-10s %.2f s CPU, %.0f MB resident, exit %d" % ("positioned %d" % count, cpu, rss[count], code))
        if code != 0:
            failures.append("positioned %d: exit %d: %s" % (count, code, err.strip()))
        cpus[count] = cpu
        if not sanitized and count == 20000 and cpu > 2.5:
            failures.append("positioned %d: %.2f s CPU" % (count, cpu))
    small, large = counts
    if cpus[large] > 6 * max(cpus[small], 0.05):
        failures.append("positioned %d: %.2f s CPU against %.2f s for %d" % (large, cpus[large], cpus[small], small))
    # Memory in proportion to the characters.
    per = (rss[large] - rss[small]) * 1024.0 / (large - small)
    print("%-10s %.1f KB per character" % ("positioned", per))
    if not sanitized and per > 40:
        failures.append("positioned characters: %.1f KB each" % per)
    return failures


if __name__ == "__main__":
    sys.exit(main())
