#!/usr/bin/python3
"""Writes drawings of many shapes, for measuring what a drawing costs to read
and composite: N polygons, paths or rectangles, flat (each a child of the
root) or grouped (each in a group of its own), and map-like drawings (random
polygons of 10 to 30 points over 1000 x 800, with fills and strokes).

    make-svg-drawings.py DIR [COUNT...]

writes DIR/{polygons,paths,rects}-{flat,grouped}-COUNT.svg and
DIR/map-COUNT.svg for each count (default 1000 10000 40000)."""

import math
import os
import random
import sys

HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" version="1.1">\n')


def shape(kind, r, w, h):
    style = 'fill="#%06x" stroke="#%06x" stroke-width="%.2f"' % (r.randrange(1 << 24), r.randrange(1 << 24),
                                                                r.uniform(0.5, 3))
    x, y = r.uniform(0, w - 40), r.uniform(0, h - 40)
    if kind == "rects":
        return '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" %s/>' % (x, y, r.uniform(2, 40), r.uniform(2, 40),
                                                                          style)
    if kind == "polygons":
        points = " ".join("%.2f,%.2f" % (x + r.uniform(0, 40), y + r.uniform(0, 40)) for _ in range(r.randint(3, 8)))
        return '<polygon points="%s" %s/>' % (points, style)
    d = "M %.2f,%.2f" % (x, y)
    for _ in range(r.randint(3, 8)):
        d += " c %.2f,%.2f %.2f,%.2f %.2f,%.2f" % tuple(r.uniform(-15, 15) for _ in range(6))
    return '<path d="%s z" %s/>' % (d, style)


def simple(kind, grouped, count):
    r = random.Random(count * 7 + len(kind) + grouped)
    out = [HEAD % (2000, 1500, 2000, 1500)]
    for i in range(count):
        s = shape(kind, r, 2000, 1500)
        out.append('<g id="g%d">%s</g>\n' % (i, s) if grouped else s + "\n")
    out.append("</svg>\n")
    return "".join(out)


def map_like(count):
    """Regions as a map's export writes them: closed outlines of 10 to 30
    points in relative integer steps around a centre, most small and a few
    up to a fifth of the canvas, each filled and outlined."""
    r = random.Random(count)
    out = [HEAD % (1000, 800, 1000, 800), '<g id="regions" stroke-linejoin="round">\n']
    for i in range(count):
        radius = min(160.0, r.expovariate(1 / 8.0) + 2)
        n = r.randint(10, 30)
        cx, cy = r.uniform(0, 1000), r.uniform(0, 800)
        points = []
        for k in range(n):
            a = 2 * math.pi * k / n
            d = radius * r.uniform(0.7, 1.0)
            points.append((round(cx + d * math.cos(a)), round(cy + d * math.sin(a))))
        d = "M%d %dl" % points[0]
        d += " ".join("%d %d" % (b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))
        out.append('<path d="%sz" fill="#%06x" stroke="#%03x"/>\n' % (d, r.randrange(1 << 24), r.randrange(1 << 12)))
    out.append("</g>\n</svg>\n")
    return "".join(out)


def main():
    target = sys.argv[1]
    counts = [int(c) for c in sys.argv[2:]] or [1000, 10000, 40000]
    os.makedirs(target, exist_ok=True)
    for count in counts:
        for kind in ("polygons", "paths", "rects"):
            for grouped in (False, True):
                name = "%s-%s-%d.svg" % (kind, "grouped" if grouped else "flat", count)
                with open(os.path.join(target, name), "w") as f:
                    f.write(simple(kind, grouped, count))
        with open(os.path.join(target, "map-%d.svg" % count), "w") as f:
            f.write(map_like(count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
