#!/usr/bin/python3
"""What imgconv --svg draws, against librsvg's rsvg-convert, on drawings
written the way drawing programs, plotting and graph tools and icon sets
write them: compound paths and their fill rules, hidden things, colour
forms and currentColor, styles given on a use, symbols and svg drawn by a
use, the outermost svg's placement and size, one shape far larger than
the canvas, path data with an error, embedded pictures.

Each drawing either matches rsvg's picture (size, alpha coverage and mean
colour error, as test-imgconv-svg.py compares them) and loads without a
word, or loads partially with the one notice line that names what it
leaves out; for a drawing whose left-out part shows in the picture only
the size is compared.

usage: test-imgconv-svg-drawing.py IMGCONV WORKDIR
"""
import base64
import importlib.util
import io
import os
import subprocess
import sys

from PIL import Image

_spec = importlib.util.spec_from_file_location(
    "imgconv_svg", os.path.join(os.path.dirname(os.path.abspath(__file__)), "test-imgconv-svg.py"))
_base = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_base)
HEAD = _base.HEAD
compare = _base.compare

INKSCAPE = ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' "
            "xmlns:sodipodi='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' ")


def png_bytes(width, height, colour):
    image = Image.new("RGBA", (width, height), colour)
    data = io.BytesIO()
    image.save(data, "PNG")
    return data.getvalue()


def without_iend(png):
    """The PNG with its IEND chunk (the last 12 bytes) cut off: the image data whole."""
    assert png[-8:-4] == b"IEND"
    return png[:-12]


def jpeg_cut(width, height):
    image = Image.new("RGB", (width, height), (40, 120, 200))
    for x in range(width):
        image.putpixel((x, x % height), (250, 250, 250))
    data = io.BytesIO()
    image.save(data, "JPEG", quality=90)
    whole = data.getvalue()
    return whole[:len(whole) * 2 // 3]


def uri(kind, data):
    return "data:image/%s;base64,%s" % (kind, base64.b64encode(data).decode())


# name: (svg, the notice's cause or None, whether the picture is compared[,
# the file the peer draws instead, where it reads the drawing wrong])
DRAWINGS = {
    # Compound paths: one outline under its fill rule. A ring as Inkscape
    # writes a circle with a hole (nonzero, the hole running the other
    # way), a square with a square hole under evenodd, a letter turned to
    # a path with its counter, and an icon of a ring in a 24 unit view box.
    "inkscape-ring": (INKSCAPE + "width='200' height='150' viewBox='0 0 200 150'>"
                      "<g inkscape:label='Layer 1' inkscape:groupmode='layer' id='layer1'>"
                      "<path style='fill:#336699;fill-opacity:1;fill-rule:nonzero;stroke:none' "
                      "d='m 100,15 a 60,60 0 0 1 60,60 60,60 0 0 1 -60,60 60,60 0 0 1 -60,-60 60,60 0 0 1 60,-60 z "
                      "m 0,30 a 30,30 0 0 0 -30,30 30,30 0 0 0 30,30 30,30 0 0 0 30,-30 30,30 0 0 0 -30,-30 z' "
                      "id='path1' inkscape:connector-curvature='0'/></g></svg>", None, True),
    "evenodd-hole": (HEAD + "width='200' height='150' viewBox='0 0 200 150'><rect width='200' height='150' "
                     "fill='#ffffff'/><path d='M20,20 H180 V130 H20 Z M60,50 H140 V100 H60 Z' "
                     "style='fill:#336699;fill-rule:evenodd'/></svg>", None, True),
    "letter-to-path": (INKSCAPE + "width='120' height='120' viewBox='0 0 120 120'>"
                       "<g aria-label='O' style='font-size:96px;fill:#202020;stroke:none' id='text1'>"
                       "<path d='M 60,10 C 85,10 100,32 100,60 100,88 85,110 60,110 35,110 20,88 20,60 20,32 35,10 "
                       "60,10 Z M 60,26 C 45,26 38,40 38,60 38,80 45,94 60,94 75,94 82,80 82,60 82,40 75,26 60,26 Z' "
                       "id='path2'/></g></svg>", None, True),
    "icon-ring": (HEAD + "viewBox='0 0 24 24' width='96' height='96'><path fill='#1a73e8' "
                  "d='M12 3a9 9 0 1 0 0 18 9 9 0 1 0 0-18zm0 16a7 7 0 1 1 0-14 7 7 0 1 1 0 14z'/></svg>",
                  None, True),
    # Hidden things: display none in a style, in a style sheet, on a use;
    # an Inkscape layer hidden; visibility hidden, inherited, and visible
    # again on a child.
    "style-display-none": (HEAD + "width='100' height='80'><rect width='100' height='80' fill='#ffffff'/>"
                           "<g style='display:none'><rect x='10' y='10' width='80' height='60' fill='#00ff00'/>"
                           "</g></svg>", None, True),
    "sheet-display-none": (HEAD + "width='100' height='80'><style>.off { display: none }</style>"
                           "<rect width='100' height='80' fill='#ffffff'/><rect class='off' x='10' y='10' width='80' "
                           "height='60' fill='red'/><circle cx='50' cy='40' r='15' fill='#204080'/></svg>", None, True),
    "inkscape-hidden-layer": (INKSCAPE + "width='160' height='100' viewBox='0 0 160 100'>"
                              "<sodipodi:namedview id='base' inkscape:current-layer='layer1'/>"
                              "<g inkscape:groupmode='layer' id='layer1' inkscape:label='Background'>"
                              "<rect style='fill:#e0e0e0;stroke:none' id='rect1' width='160' height='100' x='0' y='0'/>"
                              "</g><g inkscape:groupmode='layer' id='layer2' inkscape:label='Sketch' "
                              "style='display:none'><rect style='fill:#ff0000;fill-opacity:1' id='rect2' width='120' "
                              "height='60' x='20' y='20'/></g><g inkscape:groupmode='layer' id='layer3' "
                              "inkscape:label='Ink'><circle style='fill:#203060' id='c1' cx='80' cy='50' r='20'/></g>"
                              "</svg>", None, True),
    "use-display-none": (HEAD + "width='100' height='80'><defs><rect id='r' width='40' height='40' fill='red'/>"
                         "</defs><rect width='100' height='80' fill='white'/><use xlink:href='#r' x='10' y='10' "
                         "style='display:none'/><use xlink:href='#r' x='50' y='30' fill='blue'/></svg>", None, True),
    "visibility": (HEAD + "width='120' height='80'><rect width='120' height='80' fill='white'/>"
                   "<g visibility='hidden'><rect x='5' y='5' width='50' height='30' fill='red'/>"
                   "<rect x='60' y='5' width='50' height='30' fill='#208040' visibility='visible'/></g>"
                   "<g style='visibility:hidden'><circle cx='30' cy='60' r='15' fill='red'/></g>"
                   "<rect x='60' y='45' width='50' height='30' fill='#404080' style='visibility:visible'/></svg>",
                   None, True),
    # Colours: currentColor for fill and stroke (an icon set's outline
    # icon), the colour forms with alpha, inherit, and a style on a use
    # (matplotlib's markers).
    "currentcolor": (HEAD + "width='200' height='150' viewBox='0 0 200 150'><rect width='200' height='150' "
                     "fill='#ffffff'/><g color='#0080ff'><rect x='20' y='20' width='160' height='110' "
                     "fill='currentColor'/></g></svg>", None, True),
    "icon-outline": (HEAD + "width='96' height='96' viewBox='0 0 24 24' fill='none' stroke='currentColor' "
                     "stroke-width='2' stroke-linecap='round' stroke-linejoin='round' style='color:#c03060'>"
                     "<rect x='3' y='3' width='18' height='18' rx='2'/><line x1='8' y1='12' x2='16' y2='12'/>"
                     "<circle cx='12' cy='12' r='2' fill='currentColor' style='color:#208040'/></svg>", None, True),
    "colour-forms": (HEAD + "width='200' height='150'><rect width='200' height='150' fill='#ffffff'/>"
                     "<rect x='10' y='10' width='40' height='40' fill='rgb(255,0,0)'/>"
                     "<rect x='60' y='10' width='40' height='40' fill='#0f08'/>"
                     "<rect x='110' y='10' width='40' height='40' fill='hsl(240,100%,50%)'/>"
                     "<rect x='160' y='10' width='30' height='40' fill='hsla(120, 100%, 25%, 0.5)'/>"
                     "<rect x='10' y='60' width='40' height='40' fill='rgba(0,0,0,0.5)'/>"
                     "<rect x='60' y='60' width='40' height='40' fill='#80008040'/>"
                     "<rect x='110' y='60' width='40' height='40' fill='none' stroke='rgba(0,0,255,0.5)' "
                     "stroke-width='8'/><rect x='10' y='110' width='180' height='30' fill='Orange'/></svg>",
                     None, True),
    "fill-inherit": (HEAD + "width='120' height='60'><g fill='#c03030' stroke='#203080' stroke-width='4'>"
                     "<rect x='10' y='10' width='40' height='40' fill='#30c030' style='fill:inherit'/>"
                     "<rect x='70' y='10' width='40' height='40' fill='#30c030' stroke='inherit'/></g></svg>",
                     None, True),
    # The element's own presentation attribute over what its parent's
    # style gives it.
    "own-over-inherited": (HEAD + "width='120' height='60'><g style='fill:#c03030'><rect x='10' y='10' "
                           "width='40' height='40' fill='#3030c0'/><rect x='70' y='10' width='40' height='40'/></g>"
                           "</svg>", None, True),
    "matplotlib-markers": (HEAD + "width='160' height='120' viewBox='0 0 160 120' version='1.1'>"
                           "<defs><style type='text/css'>*{stroke-linejoin: round; stroke-linecap: butt}</style>"
                           "</defs><g id='figure_1'><g id='patch_1'><path d='M 0 120 L 160 120 L 160 0 L 0 0 z' "
                           "style='fill: none'/></g><g id='axes_1'><g id='line2d_1'><defs>"
                           "<path id='m0a1b2c3d4e' d='M 0 5 C 1.326 5 2.598 4.473 3.536 3.536 C 4.473 2.598 5 1.326 "
                           "5 0 C 5 -1.326 4.473 -2.598 3.536 -3.536 C 2.598 -4.473 1.326 -5 0 -5 C -1.326 -5 -2.598 "
                           "-4.473 -3.536 -3.536 C -4.473 -2.598 -5 -1.326 -5 0 C -5 1.326 -4.473 2.598 -3.536 3.536 "
                           "C -2.598 4.473 -1.326 5 0 5 z' style='stroke: #1f77b4'/></defs><g>"
                           "<use xlink:href='#m0a1b2c3d4e' x='30' y='90' style='fill: #1f77b4; stroke: #1f77b4'/>"
                           "<use xlink:href='#m0a1b2c3d4e' x='80' y='60' style='fill: #1f77b4; stroke: #1f77b4'/>"
                           "<use xlink:href='#m0a1b2c3d4e' x='130' y='30' style='fill: #ff7f0e; fill-opacity: 0.5; "
                           "stroke: #ff7f0e'/></g></g></g></g></svg>", None, True),
    "use-style": (HEAD + "width='200' height='150'><rect width='200' height='150' fill='#ffffff'/><defs>"
                  "<circle id='c' cx='0' cy='0' r='30'/></defs><use xlink:href='#c' x='60' y='75' "
                  "style='fill:#ff0000;fill-opacity:0.5'/><use xlink:href='#c' x='140' y='75' fill='#0000ff'/>"
                  "</svg>", None, True),
    "stop-colours": (HEAD + "width='160' height='60'><defs><linearGradient id='g' gradientUnits='userSpaceOnUse' "
                     "x1='10' y1='0' x2='150' y2='0'><stop offset='0' stop-color='rgba(255,0,0,0.5)'/>"
                     "<stop offset='1' style='stop-color:hsl(240,100%,50%)'/></linearGradient></defs>"
                     "<rect width='160' height='60' fill='white'/><rect x='10' y='10' width='140' height='40' "
                     "fill='url(#g)'/></svg>", None, True),
    # Graphviz: scaled and moved graph group, nodes and edges, a node
    # wrapped in a link.
    "graphviz": (HEAD + "width='62pt' height='116pt' viewBox='0.00 0.00 62.00 116.00'>"
                 "<g id='graph0' class='graph' transform='scale(1 1) rotate(0) translate(4 112)'><title>G</title>"
                 "<polygon fill='white' stroke='none' points='-4,4 -4,-112 58,-112 58,4 -4,4'/>"
                 "<g id='node1' class='node'><title>a</title><ellipse fill='lightblue' stroke='black' cx='27' "
                 "cy='-90' rx='27' ry='18'/></g><g id='a_node2'><a xlink:href='https://example.org/b' "
                 "xlink:title='b'><g id='node2' class='node'><title>b</title><ellipse fill='#ffd080' "
                 "stroke='black' cx='27' cy='-18' rx='27' ry='18'/></g></a></g>"
                 "<g id='edge1' class='edge'><title>a&#45;&gt;b</title><path fill='none' stroke='black' "
                 "d='M27,-71.7C27,-63.98 27,-54.71 27,-46.11'/><polygon fill='black' stroke='black' "
                 "points='30.5,-46.1 27,-36.1 23.5,-46.1 30.5,-46.1'/></g></g></svg>", None, True),
    # Numbers joined by their sign or a second dot, as icon themes write
    # them: in transforms, gradient transforms, points and view boxes.
    "breeze-sign-joined": (HEAD + "width='48' height='48'><defs><linearGradient id='a' y1='543.77' x1='407.63' "
                           "y2='504.13' x2='407.69' gradientUnits='userSpaceOnUse'><stop stop-color='#c6cdd1'/>"
                           "<stop offset='1' stop-color='#2972a7'/></linearGradient></defs>"
                           "<g transform='translate(-384.57-499.8)'><rect width='40' x='388.57' y='503.8' "
                           "fill='url(#a)' rx='3' height='40'/><g transform='translate(384.57 499.8)'>"
                           "<path fill='#292c2f' opacity='.5' d='m4 40v1c0 1.662 1.338 3 3 3h34c1.662 0 3-1.338 "
                           "3-3v-1c0 1.662-1.338 3-3 3h-34c-1.662 0-3-1.338-3-3'/></g>"
                           "<path fill='#8e44ad' d='m412.22 516.23l-.861 4.291 5.211 3.256-6.705 3.977-2.215-6.02z'/>"
                           "</g></svg>", None, True),
    "sign-joined-lists": (HEAD + "width='120' height='80' viewBox='0-10 60 40'><rect y='-10' width='60' height='40' "
                          "fill='#eee'/><g transform='scale(1-1)rotate(90-20 20)'><rect x='-30' y='10' width='8' "
                          "height='6' fill='#c03030'/></g><polygon points='5-5 25-5 15.5.5' fill='#3060c0'/>"
                          "<g transform='translate(.5.5)'><polyline points='30,0 40-8 50,0' fill='none' "
                          "stroke='#208040' stroke-width='2'/></g><defs><linearGradient id='g' "
                          "gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='20' y2='0' "
                          "gradientTransform='translate(30-0)scale(1.5-1)'><stop offset='0' stop-color='#ff0'/>"
                          "<stop offset='1' stop-color='#800'/></linearGradient></defs>"
                          "<rect x='30' y='10' width='30' height='15' fill='url(#g)'/></svg>", None, True),
    # Style sheets: "!important" in a sheet and in a style, at-rules passed
    # over with the rule after them read, "*" and compound classes matched;
    # a linked sheet and selectors with combinators named.
    "css-important": (HEAD + "width='120' height='40'><rect width='120' height='40' fill='#eee'/><style>"
                      ".a{fill:#c03030 !important} .b{fill:#3060c0} #i{fill:#000}</style><rect class='b' x='5' "
                      "y='5' width='30' height='30'/><rect x='45' y='5' width='30' height='30' "
                      "style='fill:#208040 !important'/><rect id='i' class='a' x='85' y='5' width='30' "
                      "height='30' style='fill:#000'/></svg>", None, True),
    "css-media-then-rule": (HEAD + "width='120' height='40'><style>@media (min-width: 10px) { circle{fill:red} } "
                            "@font-face { font-family: 'a;b'; src: url(x.woff) } rect.k{fill:#3060c0} "
                            "*{stroke:#000;stroke-width:2} .p.q{fill:#a030a0}</style><rect class='k' x='10' y='5' "
                            "width='40' height='30'/><rect class='q p' x='70' y='5' width='40' height='30'/></svg>",
                            None, True),
    "css-import-then-rule": (HEAD + "width='120' height='40'><style>@import url(\"theme.css\"); "
                             "rect.k{fill:#3060c0}</style><rect class='k' x='10' y='5' width='100' height='30'/>"
                             "</svg>", "SVG linked stylesheet theme.css not read", True),
    "css-selectors-named": (HEAD + "width='120' height='40'><style>g rect{fill:#c08030} svg > circle{fill:#3060c0} "
                            "[data-on]{fill:#208040} rect:first-child{fill:red}</style><g><rect x='5' y='5' "
                            "width='30' height='30'/></g></svg>",
                            "style rules of selectors with combinators, attributes or pseudo-classes not read", False),
    # Paint: CSS colour keywords, a fallback after a reference to nothing,
    # for fill and stroke ("none" as fallback paints nothing). (A colour
    # followed by an ICC colour keeps the colour, as SVG says where ICC
    # colours are not read; rsvg paints it black, so it is left out here.)
    "paint-forms": (HEAD + "width='160' height='40'><rect width='160' height='40' fill='#eee'/>"
                    "<rect x='5' y='5' width='30' height='30' fill='rebeccapurple'/>"
                    "<rect x='45' y='5' width='30' height='30' fill='url(#none) #208040'/>"
                    "<rect x='85' y='5' width='30' height='30' fill='url(#none) none' stroke='url(#nothing) Tomato' "
                    "stroke-width='4'/><rect x='125' y='5' width='30' height='30' fill='url(\"#gone\") "
                    "rgb(10,20,200)'/></svg>", None, True),
    # Paint on text that a text layer cannot draw is named.
    "text-paint": (HEAD + "width='120' height='80'><rect width='120' height='80' fill='#eee'/>"
                   "<linearGradient id='g' x1='0' x2='120' gradientUnits='userSpaceOnUse'><stop offset='0' "
                   "stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient><text x='5' y='35' "
                   "font-size='32' font-family='DejaVu Sans' fill='url(#g)' stroke='#000' stroke-width='1.5'>Paint"
                   "</text><text x='5' y='70' font-size='28' font-family='DejaVu Sans' fill='#3060c0' "
                   "fill-opacity='0.3'>faint</text></svg>",
                   "SVG not drawn: text paint other than a colour, text strokes, text fill opacity", False),
    # matplotlib's hatched bars: clip paths in a first definitions block,
    # the hatch patterns in a second; both named. Definitions and style
    # sheets after the first are read as the first.
    "matplotlib-hatched-bars": (HEAD + "width='120' height='80'><defs><style type='text/css'>*{stroke-linecap:butt}"
                                "</style></defs><g id='figure_1'><g id='patch_2'><path d='M 10 70 L 30 70 L 30 20 "
                                "L 10 20 z' clip-path='url(#p1)' style='fill: url(#h1); stroke: #000'/></g></g><defs>"
                                "<clipPath id='p1'><rect x='5' y='5' width='110' height='70'/></clipPath></defs>"
                                "<defs><pattern id='h1' patternUnits='userSpaceOnUse' width='72' height='72'>"
                                "<rect width='72' height='72' fill='#1f77b4'/><path d='M0 72 L72 0' "
                                "style='stroke:#000'/></pattern></defs></svg>",
                                "SVG not drawn: clip paths, patterns", False),
    "second-defs-and-style": (HEAD + "width='120' height='40'><defs><clipPath id='c'><rect width='1' height='1'/>"
                              "</clipPath></defs><style>.a{fill:#c03030}</style><style>.b{fill:url(#g)}</style>"
                              "<rect class='a' x='5' y='5' width='50' height='30'/><rect class='b' x='65' y='5' "
                              "width='50' height='30'/><defs><linearGradient id='g' gradientUnits='userSpaceOnUse' "
                              "x1='65' x2='115'><stop offset='0' stop-color='#ff0'/><stop offset='1' "
                              "stop-color='#008'/></linearGradient></defs></svg>", None, True),
    # A gradient longer than 1.5 half-widths of its shape's box comes out
    # shortened: said. One within it is drawn without a word.
    "gradient-longer-than-shape": (HEAD + "width='120' height='60'><defs><linearGradient id='g' "
                                   "gradientUnits='userSpaceOnUse' x1='0' x2='400'><stop offset='0' stop-color='#000'/>"
                                   "<stop offset='1' stop-color='#fff'/></linearGradient><linearGradient id='k' "
                                   "gradientUnits='userSpaceOnUse' x1='60' x2='110'><stop offset='0' "
                                   "stop-color='#f00'/><stop offset='1' stop-color='#00f'/></linearGradient></defs>"
                                   "<rect x='5' y='5' width='50' height='50' fill='url(#g)'/><rect x='60' y='5' "
                                   "width='50' height='50' fill='url(#k)'/></svg>",
                                   "SVG not drawn: gradients longer than 1.5 times their shape", False),
    "gradient-within-shape": (HEAD + "width='120' height='60'><defs><linearGradient id='k' "
                              "gradientUnits='userSpaceOnUse' x1='40' x2='110'><stop offset='0' stop-color='#f00'/>"
                              "<stop offset='1' stop-color='#00f'/></linearGradient></defs><rect x='60' y='5' "
                              "width='50' height='50' fill='url(#k)'/></svg>", None, True),
    # A switch draws its first child whose conditions hold: a language
    # the reader does not have, an extension, then the fallback.
    "switch-shapes": (HEAD + "width='90' height='30'><rect width='90' height='30' fill='#eee'/><switch>"
                      "<rect systemLanguage='fr-CA,de' width='30' height='30' fill='red'/>"
                      "<g requiredExtensions='http://example.org/ext'><rect x='30' width='30' height='30' "
                      "fill='red'/></g><rect x='30' width='30' height='30' fill='#208040'/>"
                      "<rect x='60' width='30' height='30' fill='red'/></switch></svg>", None, True),
    # Symbols and svg drawn by a use: nested viewports of the use's size.
    "symbol-sprite": (HEAD + "width='200' height='150'><rect width='200' height='150' fill='#ffffff'/><defs>"
                      "<symbol id='icon-dot' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4' fill='#c00'/>"
                      "</symbol><symbol id='icon-bar' viewBox='0 0 24 12' preserveAspectRatio='xMinYMin meet'>"
                      "<rect x='2' y='2' width='20' height='8'/></symbol></defs>"
                      "<use xlink:href='#icon-dot' x='20' y='20' width='60' height='60'/>"
                      "<use xlink:href='#icon-dot' x='110' y='50' width='80' height='80'/>"
                      "<use xlink:href='#icon-bar' x='10' y='90' width='90' height='50' fill='#206020'/></svg>",
                      None, True),
    "symbol-only": (HEAD + "width='64' height='64'><symbol id='s' viewBox='0 0 16 16'><path "
                    "d='M8 1 L15 15 L1 15 Z' fill='#3060c0'/></symbol><use href='#s' width='64' height='64'/></svg>",
                    None, True),
    # rsvg-convert 2.54 gives an svg drawn by a use its own size whatever
    # the use says, so the peer draws the same viewports written inline.
    "use-svg-size": (HEAD + "width='120' height='80'><defs><svg id='inner' width='10' height='10' "
                     "viewBox='0 0 10 10'><rect width='10' height='10' fill='#804020'/><circle cx='5' cy='5' r='3' "
                     "fill='#f0d000'/></svg></defs><use xlink:href='#inner' x='10' y='10' width='60' height='60'/>"
                     "<use xlink:href='#inner' x='80' y='20'/></svg>", None, True,
                     HEAD + "width='120' height='80'><svg x='10' y='10' width='60' height='60' viewBox='0 0 10 10'>"
                     "<rect width='10' height='10' fill='#804020'/><circle cx='5' cy='5' r='3' fill='#f0d000'/></svg>"
                     "<svg x='80' y='20' width='10' height='10' viewBox='0 0 10 10'><rect width='10' height='10' "
                     "fill='#804020'/><circle cx='5' cy='5' r='3' fill='#f0d000'/></svg></svg>"),
    # A radial gradient placed and scaled evenly by its transform (as
    # Inkscape writes a moved gradient) is drawn, and so is one it makes an
    # ellipse (as drawing programs write elliptical gradients).
    "radial-transform-uniform": (HEAD + "width='200' height='150'><defs><radialGradient id='r' cx='50' cy='40' "
                                 "r='30' gradientUnits='userSpaceOnUse' gradientTransform='matrix(2,0,0,2,0,-5)'>"
                                 "<stop offset='0' stop-color='#ff0'/><stop offset='1' stop-color='#080'/>"
                                 "</radialGradient></defs><rect x='10' y='10' width='180' height='130' "
                                 "fill='url(#r)'/></svg>", None, True),
    "radial-transform-ellipse": (HEAD + "width='200' height='150'><defs><radialGradient id='r' cx='100' cy='75' "
                                 "r='60' fx='100' fy='75' gradientUnits='userSpaceOnUse' "
                                 "gradientTransform='matrix(1,0,0,0.5,0,37.5)'><stop offset='0' stop-color='#ff0'/>"
                                 "<stop offset='1' stop-color='#080'/></radialGradient></defs><rect x='10' y='10' "
                                 "width='180' height='130' fill='url(#r)'/></svg>", None, True),
    # What is not drawn is said, once, in one line.
    "matplotlib-clip-dash": (HEAD + "width='160' height='120'><defs><clipPath id='p1'><rect x='20' y='10' "
                             "width='120' height='90'/></clipPath></defs><g id='line2d_1'><path d='M 20 100 L 60 40 "
                             "L 100 70 L 140 10' clip-path='url(#p1)' style='fill: none; stroke-dasharray: 5.55,2.4; "
                             "stroke-dashoffset: 0; stroke: #1f77b4; stroke-width: 1.5'/></g></svg>",
                             "SVG not drawn: clip paths, dashes", False),
    "inkscape-effects": (INKSCAPE + "width='160' height='120'><defs><filter id='filter1' "
                         "style='color-interpolation-filters:sRGB'><feGaussianBlur stdDeviation='2'/></filter>"
                         "<marker style='overflow:visible' id='Arrow1' refX='0' refY='0' orient='auto'>"
                         "<path d='M 0,0 5,-5 -12.5,0 5,5 Z' style='fill:context-stroke'/></marker>"
                         "<pattern id='stripes' width='8' height='8' patternUnits='userSpaceOnUse'><rect width='4' "
                         "height='8' fill='#000'/></pattern><mask id='m1'><rect width='160' height='60' "
                         "fill='white'/></mask><linearGradient id='bbox' x1='0' y1='0' x2='1' y2='0'>"
                         "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                         "</defs><g inkscape:groupmode='layer' id='layer1'>"
                         "<rect style='fill:#4060a0;filter:url(#filter1)' x='10' y='10' width='40' height='30'/>"
                         "<path style='fill:none;stroke:#000000;stroke-width:2;marker-end:url(#Arrow1)' "
                         "d='m 60,20 h 40'/><rect style='fill:url(#stripes)' x='110' y='10' width='40' height='30'/>"
                         "<rect mask='url(#m1)' x='10' y='60' width='40' height='40' fill='green'/>"
                         "<rect style='mix-blend-mode:multiply;fill:#c08040' x='60' y='60' width='40' height='40'/>"
                         "<rect fill='url(#bbox)' x='110' y='60' width='40' height='40'/></g></svg>",
                         "SVG not drawn: filters, markers, patterns, masks, blend modes, bounding-box gradients",
                         False),
    # Every cause in the one line.
    "stylesheet-and-clip": ("<?xml version='1.0'?>\n<?xml-stylesheet type='text/css' href='missing.css'?>\n" + HEAD
                            + "width='60' height='40'><clipPath id='c'><rect width='30' height='40'/></clipPath>"
                            "<rect x='5' y='5' width='50' height='30' fill='#c03030' clip-path='url(#c)'/></svg>",
                            "stylesheet-and-clip.svg: loaded partially: SVG linked stylesheet missing.css not read; "
                            "not drawn: clip paths", False),
    "nested-overflow": (HEAD + "width='120' height='100'><svg x='10' y='10' width='50' height='40' "
                        "viewBox='0 0 50 40'><circle cx='50' cy='40' r='20' fill='#802040'/></svg></svg>",
                        "SVG not drawn: the clipping of nested viewports", False),
    # Pictures: a PNG without IEND whose data are whole is read (as rsvg
    # and Pillow read it); one that does not decode is said, and so is a
    # damaged JPEG, in the SVG file's name.
    "embedded-no-iend": (HEAD + "width='60' height='40'><rect width='60' height='40' fill='#ddd'/>"
                         "<image x='10' y='10' width='40' height='20' href='"
                         + uri("png", without_iend(png_bytes(40, 20, (20, 160, 60, 255)))) + "'/></svg>", None, True),
    "embedded-garbage": (HEAD + "width='60' height='40'><rect width='60' height='40' fill='#ddd'/>"
                         "<image x='10' y='10' width='40' height='20' href='"
                         + uri("png", b"\x89PNG not a picture at all") + "'/></svg>",
                         "SVG embedded picture that does not decode left out", True),
    "embedded-cut-jpeg": (HEAD + "width='60' height='40'><image x='0' y='0' width='60' height='40' href='"
                          + uri("jpeg", jpeg_cut(60, 40)) + "'/></svg>", "embedded-cut-jpeg.svg: loaded partially",
                          False),
    # Path data draw up to their first error.
    "path-error": (HEAD + "width='60' height='40'><rect width='60' height='40' fill='#ddd'/><path "
                   "d='M5 5 L55 5 L55*35 L5 35 Z' fill='#3060c0'/></svg>",
                   "SVG not drawn: path data past an error", True),
    "path-error-late": (HEAD + "width='60' height='40'><path d='M5 5 L55 5 L30 35 Z M 10 10 L x 20' "
                        "fill='#3060c0'/></svg>", "SVG not drawn: path data past an error", True),
    # A picture's size "auto" is its own, as a size not given is.
    "image-width-auto": (HEAD + "width='60' height='40'><rect width='60' height='40' fill='#ddd'/>"
                         "<image x='10' y='10' width='auto' height='auto' href='"
                         + uri("png", png_bytes(40, 20, (200, 60, 20, 255))) + "'/></svg>", None, True),
    # The outermost svg: its x and y move nothing; a size in em is of its
    # font size; one shape far larger than the canvas is drawn.
    "root-xy": (HEAD + "x='20' y='30' width='90' height='60' viewBox='0 0 60 40'><rect width='60' height='40' "
                "fill='#3060c0'/></svg>", None, True),
    "root-em": (HEAD + "width='2em' height='1em' font-size='20px' viewBox='0 0 48 24'><path fill='#000' "
                "d='M12 2L2 22h20z'/></svg>", None, True),
    "root-ex": (HEAD + "width='4ex' height='2ex' style='font-size:30px' viewBox='0 0 48 24'><path fill='#000' "
                "d='M12 2L2 22h20z'/></svg>", None, True),
    "big-shape": (HEAD + "width='100' height='100'><rect x='-5000' y='-5000' width='10000' height='10000' "
                  "fill='#3060c0'/><circle cx='50' cy='50' r='20000' fill='none' stroke='red' stroke-width='4'/>"
                  "<path d='M -9000 -9000 L 9050 9050 L -9000 9050 Z' fill='#c0c020' stroke='#000' "
                  "stroke-width='2'/></svg>", None, True),
}


# Text, which rsvg sets with another engine: each drawing is drawn exactly
# as our reader draws the same text written in forms it already reads (the
# second text), and its ink box lies within a few pixels of rsvg's, which
# shows the font family and size are those rsvg takes.
TEXT_DRAWINGS = {
    # matplotlib's labels with svg.fonttype none: the CSS font shorthand.
    "matplotlib-font-shorthand": (
        HEAD + "width='200' height='60'><rect width='200' height='60' fill='#fff'/><g id='text_1'>"
        "<text style='font: 400 18px \"DejaVu Sans\"; text-anchor: start' x='10' y='25'>0.25</text>"
        "<text style='font: italic bold 20px DejaVu Serif, serif; fill: #804000' x='80' y='50'>Label</text></g></svg>",
        HEAD + "width='200' height='60'><rect width='200' height='60' fill='#fff'/><g id='text_1'>"
        "<text font-size='18px' font-family='DejaVu Sans' x='10' y='25'>0.25</text>"
        "<text font-style='italic' font-weight='bold' font-size='20px' font-family='DejaVu Serif' fill='#804000' "
        "x='80' y='50'>Label</text></g></svg>"),
    # Sizes in em, ex and percent of the parent's size, in a sheet, a style
    # and inherited.
    "font-size-relative": (
        HEAD + "width='200' height='90'><style>.big { font-size: 150% }</style><rect width='200' height='90' "
        "fill='#eee'/><g font-size='12' font-family='DejaVu Sans'><text x='5' y='25' font-size='1.5em'>em size</text>"
        "<text x='5' y='50' class='big'>150 %</text><g style='font-size:4ex'><text x='5' y='80'>ex</text>"
        "<text x='100' y='80' font-size='50%'>half</text></g></g></svg>",
        HEAD + "width='200' height='90'><rect width='200' height='90' fill='#eee'/><g font-size='12' "
        "font-family='DejaVu Sans'><text x='5' y='25' font-size='18'>em size</text>"
        "<text x='5' y='50' font-size='18'>150 %</text><g font-size='24'><text x='5' y='80'>ex</text>"
        "<text x='100' y='80' font-size='12'>half</text></g></g></svg>"),
    # A diagram translated as Inkscape writes it: one text per language
    # in a switch, the untagged one last.
    "switch-text": (
        HEAD + "width='160' height='50'><rect width='160' height='50' fill='#eee'/><switch>"
        "<text systemLanguage='fr' x='10' y='30' font-size='20' font-family='DejaVu Sans'>Bonjour</text>"
        "<text systemLanguage='de' x='10' y='30' font-size='20' font-family='DejaVu Sans'>Hallo</text>"
        "<text x='10' y='30' font-size='20' font-family='DejaVu Sans'>Hello</text></switch></svg>",
        HEAD + "width='160' height='50'><rect width='160' height='50' fill='#eee'/>"
        "<text x='10' y='30' font-size='20' font-family='DejaVu Sans'>Hello</text></svg>"),
    # Graphviz sets every label in "Times,serif"; lists whose first family
    # is not installed take the next, or the generic family.
    "graphviz-font-list": (
        HEAD + "width='220' height='100'><g id='graph0' class='graph' transform='translate(4 96)'>"
        "<polygon fill='white' stroke='none' points='-4,4 -4,-96 216,-96 216,4 -4,4'/>"
        "<text text-anchor='start' x='6' y='-60' font-family='Times,serif' font-size='28.00'>Hamburg</text>"
        "<text text-anchor='start' x='6' y='-20' font-family='Nonesuch Sans, \"DejaVu Sans Mono\", serif' "
        "font-size='24.00'>node_a</text></g></svg>", None),
}


# Strokes of every width, drawn with the coverage rsvg gives them: the ink
# (darkness summed over the picture) within 3 % of rsvg's and a mean colour
# error under 2 levels. Widths of 0 draw nothing, widths under a pixel and
# between pixels their exact share, and a transform that stretches unevenly
# stretches the pen.
STROKES = {
    "stroke-widths": (HEAD + "width='120' height='80'><rect width='120' height='80' fill='#eee'/>"
                      "<path d='M10 5 V75' stroke='#000' stroke-width='0'/><path d='M30 5 V75' stroke='#000' "
                      "stroke-width='0.1'/><path d='M50 5 V75' stroke='#000' stroke-width='0.5'/>"
                      "<path d='M70 5 V75' stroke='#000' stroke-width='1.5'/><g transform='scale(1 3)'>"
                      "<path d='M85 12 H115' stroke='#c03030' stroke-width='2'/></g></svg>"),
    # openclipart's hairline art: thin strokes over fills, under a group's
    # scale and rotation, with an opacity over both.
    "hairline-star": (HEAD + "width='100' height='100' viewBox='0 0 200 200'><rect width='200' height='200' "
                      "fill='#fff'/><g transform='rotate(10 100 100) scale(1.1)'><path d='M100 10 L125 80 L195 80 "
                      "L140 120 L160 190 L100 150 L40 190 L60 120 L5 80 L75 80 Z' fill='#f0c020' stroke='#000' "
                      "stroke-width='0.3' opacity='0.8'/></g><g transform='scale(2 0.5)'><circle cx='25' cy='340' "
                      "r='15' fill='none' stroke='#2040a0' stroke-width='1.25' stroke-linejoin='round'/></g>"
                      "<polyline points='120,150 150,190 180,150' fill='none' stroke='#000' stroke-width='4' "
                      "stroke-linecap='round' stroke-linejoin='bevel' transform='skewX(15)'/></svg>"),
}


def ink(path):
    image = Image.open(path).convert("RGBA")
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    grey = Image.alpha_composite(white, image).convert("L")
    return sum(255 - v for v in grey.getdata())


def run_stroke(imgconv, work, name, text):
    svg = os.path.join(work, name + ".svg")
    with open(svg, "w") as f:
        f.write(text)
    ours = os.path.join(work, name + ".png")
    theirs = os.path.join(work, name + "-rsvg.png")
    run = subprocess.run([imgconv, "--svg", svg, ours], capture_output=True, text=True)
    if run.returncode != 0 or "loaded partially" in run.stderr:
        return "imgconv said %r" % run.stderr.strip()
    subprocess.run(["rsvg-convert", svg, "-o", theirs], check=True)
    problem = compare(ours, theirs, 2.0)
    if problem:
        return problem
    a, b = ink(ours), ink(theirs)
    if abs(a - b) > 0.03 * b:
        return "ink %d against rsvg's %d" % (a, b)
    return None


def ink_box(path):
    image = Image.open(path).convert("RGBA")
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    grey = Image.alpha_composite(white, image).convert("L")
    return grey.point(lambda v: 255 if v < 128 else 0).getbbox()


def run_text(imgconv, work, name, text, same):
    svg = os.path.join(work, name + ".svg")
    with open(svg, "w") as f:
        f.write(text)
    ours = os.path.join(work, name + ".png")
    theirs = os.path.join(work, name + "-rsvg.png")
    run = subprocess.run([imgconv, "--svg", svg, ours], capture_output=True, text=True)
    if run.returncode != 0 or "loaded partially" in run.stderr:
        return "imgconv said %r" % run.stderr.strip()
    if same:
        other = os.path.join(work, name + "-same.svg")
        with open(other, "w") as f:
            f.write(same)
        other_png = os.path.join(work, name + "-same.png")
        subprocess.run([imgconv, "--svg", other, other_png], check=True, capture_output=True)
        if Image.open(ours).convert("RGBA").tobytes() != Image.open(other_png).convert("RGBA").tobytes():
            return "drawn otherwise than the same text in longhand"
    subprocess.run(["rsvg-convert", svg, "-o", theirs], check=True)
    a, b = ink_box(ours), ink_box(theirs)
    if not a or not b or max(abs(a[i] - b[i]) for i in range(4)) > 4:
        return "ink box %s against rsvg's %s" % (a, b)
    return None


def run_one(imgconv, work, name, text, notice, drawn, peer=None):
    svg = os.path.join(work, name + ".svg")
    with open(svg, "w") as f:
        f.write(text)
    peer_svg = svg
    if peer:
        peer_svg = os.path.join(work, name + "-peer.svg")
        with open(peer_svg, "w") as f:
            f.write(peer)
    ours = os.path.join(work, name + ".png")
    theirs = os.path.join(work, name + "-rsvg.png")
    run = subprocess.run([imgconv, "--svg", svg, ours], capture_output=True, text=True)
    if run.returncode != 0:
        return "imgconv failed: " + run.stderr.strip()
    said = [line for line in run.stderr.splitlines() if "loaded partially" in line]
    if len(said) > 1 or (notice and not any(notice in line for line in said)) or (not notice and said):
        return "imgconv said %r" % run.stderr.strip()
    if "(input in memory)" in run.stderr:
        return "a notice names no file: %r" % run.stderr.strip()
    subprocess.run(["rsvg-convert", peer_svg, "-o", theirs], check=True)
    if drawn:
        return compare(ours, theirs)
    a, b = Image.open(ours), Image.open(theirs)
    return None if a.size == b.size else "size %s against %s" % (a.size, b.size)


def main():
    imgconv, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, case in DRAWINGS.items():
        problem = run_one(imgconv, work, name, *case)
        print("%-26s %s" % (name, problem or "ok"))
        if problem:
            failures.append("%s: %s" % (name, problem))
    for name, text in STROKES.items():
        problem = run_stroke(imgconv, work, name, text)
        print("%-26s %s" % (name, problem or "ok"))
        if problem:
            failures.append("%s: %s" % (name, problem))
    for name, (text, same) in TEXT_DRAWINGS.items():
        problem = run_text(imgconv, work, name, text, same)
        print("%-26s %s" % (name, problem or "ok"))
        if problem:
            failures.append("%s: %s" % (name, problem))
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
