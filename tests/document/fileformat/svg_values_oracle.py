#!/usr/bin/python3
# Independent readings of SVG values for the value-parser tests. Modes:
#   colors              every colour keyword as "name rrggbb"
#   transforms          one transform list per stdin line -> "a b c d e f"
#   paths               one path per stdin line -> segments, one per line,
#                       "M x y", "L x y", "Q x1 y1 x y", "C ...", "Z x y",
#                       "A cx cy rx ry rotation t0 dt x0 y0 x1 y1" (arcs with
#                       their centre form), then "END"
#   arcs                one arc per stdin line "x0 y0 rx ry rot large sweep
#                       x1 y1" -> "cx cy theta delta" of svg.path (degrees)
#   css FILE            rules of a style sheet as "selector|name:value;..."
import sys


def colors():
    import webcolors
    for name, value in sorted(webcolors.CSS3_NAMES_TO_HEX.items()):
        print(name, value[1:])


def transforms():
    from svgelements import Matrix
    for line in sys.stdin:
        m = Matrix(line.rstrip("\n"))
        print("%.17g %.17g %.17g %.17g %.17g %.17g" % (m.a, m.b, m.c, m.d, m.e, m.f))


def paths():
    from svgelements import Path, Move, Line, QuadraticBezier, CubicBezier, Arc, Close
    for line in sys.stdin:
        for seg in Path(line.rstrip("\n")):
            if isinstance(seg, Move):
                print("M %.17g %.17g" % (seg.end.x, seg.end.y))
            elif isinstance(seg, Close):
                print("Z %.17g %.17g" % (seg.end.x, seg.end.y))
            elif isinstance(seg, Line):
                print("L %.17g %.17g" % (seg.end.x, seg.end.y))
            elif isinstance(seg, QuadraticBezier):
                print("Q %.17g %.17g %.17g %.17g" % (seg.control.x, seg.control.y, seg.end.x, seg.end.y))
            elif isinstance(seg, CubicBezier):
                print("C %.17g %.17g %.17g %.17g %.17g %.17g" % (seg.control1.x, seg.control1.y, seg.control2.x,
                                                                 seg.control2.y, seg.end.x, seg.end.y))
            elif isinstance(seg, Arc):
                print("A %.17g %.17g %.17g %.17g" % (seg.start.x, seg.start.y, seg.end.x, seg.end.y))
        print("END")
        sys.stdout.flush()


def arcs():
    from svg.path import Arc
    for line in sys.stdin:
        v = [float(x) for x in line.split()]
        arc = Arc(complex(v[0], v[1]), complex(v[2], v[3]), v[4], bool(v[5]), bool(v[6]), complex(v[7], v[8]))
        print("%.17g %.17g %.17g %.17g" % (arc.center.real, arc.center.imag, arc.theta, arc.delta))


def css(path):
    import tinycss2
    rules = tinycss2.parse_stylesheet(open(path).read(), skip_comments=True, skip_whitespace=True)
    for rule in rules:
        if rule.type != "qualified-rule":
            continue
        decls = tinycss2.parse_declaration_list(rule.content, skip_comments=True, skip_whitespace=True)
        body = []
        for d in decls:
            if d.type != "declaration":
                continue
            value = tinycss2.serialize(d.value).strip()
            value = ",".join(" ".join(part.split()) for part in value.split(","))
            if value:
                body.append(d.name + ":" + value)
        if not body:
            continue
        for selector in tinycss2.serialize(rule.prelude).split(","):
            print(selector.strip() + "|" + ";".join(body))


mode = sys.argv[1]
if mode == "colors":
    colors()
elif mode == "transforms":
    transforms()
elif mode == "paths":
    paths()
elif mode == "arcs":
    arcs()
elif mode == "css":
    css(sys.argv[2])
