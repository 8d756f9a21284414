#!/usr/bin/python3
"""Every program that takes a picture reads it as imgconv does.

A table of small damaged and turned files, made here with Pillow and by hand:
a JPEG cut in its scan, a 24-bit BMP cut in its pixels, an RLE8 BMP with a
run past its row, a JPEG and a WebP photo with EXIF orientation 6 (imgconv
must stand them upright), an RGBA picture whose
colours are all grey, a flat PSD and a Radiance HDR file (which imgconv reads
only with an option, and every program names as imgconv does), and two
drawings in SVG: one holding text (which Qt's reader, without a GUI
application, crashed on) and one sized in millimetres. Each is given to
imgconv (with --svg for the drawings), whose answer is the reference, and to
every image tool. Each tool must answer as imgconv does: load it or refuse it
(with imgconv's reason), say a partial load in exactly one notice line naming
the file, and give the picture imgconv's size (a turned photo stands
upright). resample and transform at the picture's own size, and
pyramid-dump's first level, must give imgconv's pixels and alpha. imgconv's
pictures of the drawings are held to rsvg-convert's: the same size, the same
alpha coverage and a small mean difference (text by other fonts a little
more).

usage: test-picture-reader.py WORKDIR imgconv=PATH TOOL=PATH ...
"""

import os
import shutil
import struct
import subprocess
import sys

from PIL import Image

work = sys.argv[1]
programs = dict(arg.split("=", 1) for arg in sys.argv[2:])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def picture(w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 255) // w, (y * 255) // h, ((x * 7 + y * 13) * 5) % 256) for y in range(h) for x in range(w)])
    return im


def cut(path, fraction):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[: int(len(data) * fraction)])


def rle8_bmp(path):
    """An 8 x 4 RLE8 BMP whose first row holds a run of 12 (past its end)."""
    w, h = 8, 4
    palette = b"".join(bytes([b, g, r, 0]) for r, g, b in [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)])
    data = bytes([12, 1, 0, 0, 8, 2, 0, 0, 8, 3, 0, 0, 8, 1, 0, 1])
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(data), 2835, 2835, 4, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def fixtures():
    files = {}
    p = os.path.join(work, "cut.jpg")
    picture(160, 120).save(p, quality=95)
    cut(p, 0.3)
    files["cut JPEG"] = p
    # Cut in its header: no format reads it, and the words are imgconv's.
    p = os.path.join(work, "head.jpg")
    picture(160, 120).save(p, quality=95)
    cut(p, 0.01)
    files["JPEG cut in its header"] = p
    p = os.path.join(work, "cut.bmp")
    picture(40, 30).save(p)
    cut(p, 0.6)
    files["cut BMP"] = p
    p = os.path.join(work, "rle8.bmp")
    rle8_bmp(p)
    files["RLE8 run past its row"] = p
    p = os.path.join(work, "turned.jpg")
    exif = Image.Exif()
    exif[0x0112] = 6
    picture(24, 16).save(p, quality=95, exif=exif.tobytes())
    files["orientation 6"] = p
    # Qt calls a picture grey by its colours alone; its alpha must stay.
    p = os.path.join(work, "grey-alpha.png")
    im = Image.new("RGBA", (12, 8))
    im.putdata([(v, v, v, (x * 255) // 11) for y in range(8) for x in range(12) for v in [(y * 255) // 7]])
    im.save(p)
    files["grey colours with alpha"] = p
    # Formats imgconv reads only with their option: every program names
    # the format as imgconv does.
    p = os.path.join(work, "flat.psd")
    header = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 4, 6, 8, 3)
    with open(p, "wb") as f:
        f.write(header + struct.pack(">III", 0, 0, 0) + struct.pack(">H", 0) + bytes(range(72)))
    files["flat PSD"] = p
    p = os.path.join(work, "small.hdr")
    with open(p, "wb") as f:
        f.write(b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 3 +X 4\n" + bytes([128, 64, 32, 129]) * 12)
    files["Radiance HDR"] = p
    p = os.path.join(work, "text.svg")
    with open(p, "w") as f:
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='60'><rect width='100' height='60' "
                "fill='#fff'/><text x='10' y='40' font-family='DejaVu Sans' font-size='20'>Hi</text></svg>")
    files["SVG with text"] = p
    p = os.path.join(work, "millimetres.svg")
    with open(p, "w") as f:
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm' viewBox='0 0 20 10'>"
                "<rect x='2' y='2' width='10' height='5' fill='#c03030'/>"
                "<circle cx='15' cy='5' r='3' fill='#3060c0'/></svg>")
    files["SVG in millimetres"] = p
    p = os.path.join(work, "turned.webp")
    picture(24, 16).save(p, quality=95, exif=exif.tobytes())
    files["WebP orientation 6"] = p
    return files


def against_rsvg(svg, ours):
    """imgconv's picture of a drawing against rsvg-convert's."""
    theirs = ours + ".rsvg.png"
    subprocess.run(["rsvg-convert", svg, "-o", theirs], check=True, timeout=60)
    with Image.open(ours) as a, Image.open(theirs) as b:
        a, b = a.convert("RGBA"), b.convert("RGBA")
        if a.size != b.size:
            return "imgconv gives %dx%d, rsvg-convert %dx%d" % (a.size + b.size)
        pa, pb = list(a.getdata()), list(b.getdata())
    cover_a = sum(p[3] > 127 for p in pa) / len(pa)
    cover_b = sum(p[3] > 127 for p in pb) / len(pb)
    mean = sum(abs(x[i] - y[i]) for x, y in zip(pa, pb) for i in range(4)) / (4.0 * len(pa))
    if abs(cover_a - cover_b) > 0.02 or mean > 6.0:
        return "coverage %.3f against %.3f, mean difference %.2f" % (cover_a, cover_b, mean)
    return None


def run(args):
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return r.returncode, r.stderr.decode("utf-8", "replace")


def notices(err, path):
    lines = [l for l in err.splitlines() if "loaded partially" in l]
    for l in lines:
        if path not in l:
            fail("a notice that does not name %s: %s" % (path, l))
    return len(lines)


def size_of(path):
    with Image.open(path) as im:
        return im.size


def pixels_of(path, mode="RGB"):
    """The pixels; with alpha, a colour under alpha 0 counts as black (it is
    not seen, and premultiplying kernels drop it)."""
    with Image.open(path) as im:
        pixels = list(im.convert(mode).getdata())
    return [p if len(p) < 4 or p[3] else (0, 0, 0, 0) for p in pixels]


# The tools that write the picture itself, and where: their output keeps
# imgconv's alpha.
def picture_out(name, out):
    return os.path.join(out + ".levels", "level-0.png") if name == "pyramid-dump" else out



identity_lut = os.path.join(work, "identity.cube")

# A tool's command line for input i and output o, and whether its output
# has the picture's size.
tools = {
    "resample": (lambda i, o, s: [i, o, "--method", "nearest", "--size", "%dx%d" % s], True),
    "transform": (lambda i, o, s: [i, o, "--kernel", "nearest", "--matrix", "1,0,0,0,1,0,0,0,1"], True),
    "morph": (lambda i, o, s: [i, o, "--dilate", "1"], True),
    "compose": (lambda i, o, s: [o, i], True),
    "normal-blend": (lambda i, o, s: [i, i, o], True),
    "mask-mix": (lambda i, o, s: [i, i, i, o], True),
    "mask-segments": (lambda i, o, s: [i, o], True),
    "cmm-convert": (lambda i, o, s: [i, o, "--from", "sRGB", "--to", "sRGB", "--intent", "0"], True),
    "adjust-apply": (lambda i, o, s: [i, o, "Invert"], True),
    "chroma-key": (lambda i, o, s: [i, o, "--key", "0,255,0"], True),
    "lut-apply": (lambda i, o, s: [i, identity_lut, o], True),
    "histogram-dump": (lambda i, o, s: [i], False),
    "pyramid-dump": (lambda i, o, s: [i, o + ".levels"], False),
    "ilvex-demo": (lambda i, o, s: [i, o], False),
}


def main():
    with open(identity_lut, "w") as f:
        f.write("LUT_3D_SIZE 2\n")
        for b in (0, 1):
            for g in (0, 1):
                for r in (0, 1):
                    f.write("%d %d %d\n" % (r, g, b))
    table = []
    for case, path in fixtures().items():
        ref_out = os.path.join(work, "imgconv-%s.png" % os.path.basename(path))
        drawing = path.endswith(".svg")
        code, err = run([programs["imgconv"]] + (["--svg"] if drawing else []) + [path, ref_out])
        loads = code == 0
        ref_notices = notices(err, path)
        ref_lines = len(err.splitlines())
        reason = err.strip().splitlines()[-1].split("imgconv: ", 1)[-1] if not loads else ""
        # imgconv names its option for the format; the others name the format.
        reason = reason.split(": add --", 1)[0]
        size = size_of(ref_out) if loads else (1, 1)
        if drawing:
            if not loads:
                fail("imgconv --svg refuses %s: %s" % (case, err))
            else:
                problem = against_rsvg(path, ref_out)
                if problem:
                    fail("%s: %s" % (case, problem))
        if "orientation 6" in case and size != (16, 24):
            fail("imgconv on %s: %dx%d, not turned upright to 16x24" % (case, size[0], size[1]))
        row = ["%-22s imgconv: %s" % (case, ("%dx%d" % size + (", said" if ref_notices else "")) if loads
                                      else "refused (%s)" % reason)]
        for name, (line, same_size) in tools.items():
            if name not in programs:
                continue
            out = os.path.join(work, "%s-%s.png" % (name, os.path.basename(path)))
            code, err = run([programs[name]] + line(path, out, size))
            what = "%s on %s" % (name, case)
            n = notices(err, path)
            got = size_of(out) if code == 0 and same_size and os.path.exists(out) else None
            answer = ("%dx%d" % got if got else "loaded") + (", said" if n else "") if code == 0 else "refused"
            row.append("%s: %s" % (name, answer))
            if (code == 0) != loads:
                fail("%s: exit %d where imgconv %s: %s" % (what, code, "loads it" if loads else "refuses it", err))
                continue
            if n != ref_notices:
                fail("%s: %d notice lines, imgconv prints %d: %s" % (what, n, ref_notices, err))
            elif code == 0 and len(err.splitlines()) != ref_lines:
                fail("%s: %d lines on standard error, imgconv prints %d: %s"
                     % (what, len(err.splitlines()), ref_lines, err))
            if not loads:
                if reason not in err:
                    fail("%s: refused without imgconv's reason '%s': %s" % (what, reason, err))
                continue
            if same_size:
                if got != size:
                    fail("%s: %s where imgconv gives %dx%d" % (what, answer, size[0], size[1]))
            if name in ("resample", "transform", "pyramid-dump") and code == 0:
                written = picture_out(name, out)
                if pixels_of(written, "RGBA") != pixels_of(ref_out, "RGBA"):
                    fail("%s: other pixels or alpha than imgconv's" % what)
        table.append(row)
    for row in table:
        print(row[0])
        print("    " + ", ".join(row[1:]))
    return 1 if failures else 0


sys.exit(main())
