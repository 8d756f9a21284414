#!/usr/bin/python3
"""What the tools say about damaged files, under the built-in log rules.

A file that its reader loads only in part (or repairs) gives exactly one line
on standard error, naming the file and the cause, and the same line in the
program log; the tool still writes its output and ends with 0. With the rule
"notice=false" the line is gone. A damaged file that fails to load gives the
tool's own line alone (no libpng text before it, no Qt line about a device),
and a whole file gives nothing. No trace ([dbg]) shows under the built-in
rules. libjpeg's warning is the cause of a cut JPEG: djpeg, over the same
file, prints the same text first.

usage: test-partial-loads.py WORKDIR NAME=PATH...
  NAME=PATH: imgconv, tiffread, cmm-iccinfo and the tools that read their
  images through Qt (resample, pyramid-dump, morph, transform).
"""
import os
import re
import shutil
import struct
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_env import start

# A private home: the program log lies in HOME/.local/log/ILVEX under APPDIR.
work, programs, env = start(sys.argv)
LOG = os.path.join(work, "home/.local/log/ILVEX/ILVEX.log")

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def run(args, rules=None):
    e = dict(env)
    if rules is not None:
        e["ILVEX_LOG_RULES"] = rules
    if os.path.exists(LOG):
        os.remove(LOG)
    p = subprocess.run([programs[args[0]]] + args[1:], env=e, capture_output=True, text=True, timeout=120)
    log = open(LOG).read() if os.path.exists(LOG) else ""
    return p.returncode, p.stderr, log


# ---- fixtures ----------------------------------------------------------------

picture = Image.new("RGB", (256, 192))
pixels = picture.load()
for y in range(192):
    for x in range(256):
        pixels[x, y] = ((x * 3 + (x * y) % 41) % 256, (y * 5) % 256, (x * 7 + y * 13) % 256)
picture.save("whole.jpg", quality=90)
data = open("whole.jpg", "rb").read()
open("cut.jpg", "wb").write(data[: len(data) // 3])
picture.save("whole.png")
data = open("whole.png", "rb").read()
open("cut.png", "wb").write(data[: len(data) // 2])
picture.save("whole.tif", compression="tiff_lzw")
data = open("whole.tif", "rb").read()
open("cut.tif", "wb").write(data[: len(data) // 2])
Image.new("L", (48, 32), 128).save("grey.png")
data = open("grey.png", "rb").read()
open("cut-grey.png", "wb").write(data[: len(data) // 2])


def rle8(path, width, height, codes):
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(codes), 2835, 2835, 256, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(codes), 0, 0, offset)
    open(path, "wb").write(head + info + palette + codes)


# The first stored row's run says 12 pixels where the row has 8: the reader
# takes the rows up again at the end-of-line code.
rle8("damaged-rle.bmp", 8, 4,
     bytes([12, 50, 0, 0]) + b"".join(bytes([8, 100 + 40 * r, 0, 0]) for r in range(3)) + bytes([0, 1]))

# Run-length rows as GIMP writes them: the last row one absolute run whose
# data begin with two zero bytes, closed by the end of the bitmap: whole.
rle8("gimp-rle.bmp", 8, 2, bytes([0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 8, 0, 0, 3, 4, 5, 6, 7, 8, 0, 1]))


def old_style_jpeg(path):
    """Old-style JPEG in the tables form, five strips of 8 rows of raw scan
    data, YCbCr without YCbCrSubSampling: TIFF's 2x2 MCU rows of 16 do not
    fit its strips. (Refused before any table or strip is read.)"""
    body = bytearray()

    def put(data):
        at = 8 + len(body)
        body.extend(data + b"\0" * (len(data) % 2))
        return at

    strips = [put(bytes(20)) for _ in range(5)]
    quant = put(bytes([1]) * 64)
    huffman = put(bytes([0, 1] + [0] * 14 + [0]))
    bits = put(struct.pack("<3H", 8, 8, 8))
    offsets, counts = put(struct.pack("<5I", *strips)), put(struct.pack("<5I", *[20] * 5))
    lists = [put(struct.pack("<3I", t, t, t)) for t in (quant, huffman, huffman)]
    entries = [(256, 3, 1, 45), (257, 3, 1, 37), (258, 3, 3, bits), (259, 3, 1, 6), (262, 3, 1, 6),
               (273, 4, 5, offsets), (277, 3, 1, 3), (278, 3, 1, 8), (279, 4, 5, counts), (284, 3, 1, 1),
               (512, 3, 1, 1), (519, 4, 3, lists[0]), (520, 4, 3, lists[1]), (521, 4, 3, lists[2])]
    ifd = b"".join(struct.pack("<HHI", t, k, n) + (struct.pack("<HH", v, 0) if k == 3 and n == 1 else
                                                   struct.pack("<I", v)) for t, k, n, v in entries)
    open(path, "wb").write(b"II*\0" + struct.pack("<I", 8 + len(body)) + bytes(body)
                           + struct.pack("<H", len(entries)) + ifd + bytes(4))


old_style_jpeg("ojpeg-strips.tif")
OJPEG_REFUSAL = ("Old-style JPEG whose strips of 8 rows cannot hold its MCU rows of 16 (YCbCr subsampling 2x2, "
                 "the default without YCbCrSubSampling) is not supported!")

# An SVG that links a picture by file name: read only when asked.
open("linked.svg", "w").write(
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='30'>"
    "<rect x='2' y='2' width='20' height='10' fill='red'/>"
    "<image x='0' y='0' width='10' height='10' xlink:href='grey.png'/></svg>")

# A PSD of ours whose "luni" layer block says it runs past its record.
for args in (["imgconv", "whole.png", "layers.ilvex"], ["imgconv", "--psd", "layers.ilvex", "layers.psd"]):
    code, err, _ = run(args)
    if code != 0:
        sys.exit("cannot make the PSD fixture: " + err)
psd = bytearray(open("layers.psd", "rb").read())
at = psd.find(b"8BIMluni")
if at < 0:
    sys.exit("the PSD fixture has no luni block")
struct.pack_into(">I", psd, at + 8, struct.unpack_from(">I", psd, at + 8)[0] + 100000)
open("damaged-block.psd", "wb").write(psd)

# A profile whose second tag lies past its end.
code, err, _ = run(["cmm-iccinfo", "--builtin", "sRGB", "--out", "srgb.icc"])
if code != 0:
    sys.exit("cannot write the profile fixture: " + err)
icc = bytearray(open("srgb.icc", "rb").read())
struct.pack_into(">I", icc, 128 + 4 + 12 + 4, len(icc) + 64)
open("bad.icc", "wb").write(icc)
tags = struct.unpack_from(">I", icc, 128)[0]
BAD_ICC_LINE = f"cmm-iccinfo: bad.icc: malformed profile: tag 2 of {tags} ('bXYZ') lies outside the profile's data"

djpeg = shutil.which("djpeg")
jpeg_cause = None
if djpeg:
    said = subprocess.run([djpeg, "-outfile", os.devnull, "cut.jpg"], capture_output=True, text=True).stderr
    jpeg_cause = said.splitlines()[0] if said else None
    if not jpeg_cause:
        fail("djpeg says nothing about the cut JPEG")
else:
    print("djpeg missing: the JPEG cause is not compared")

# ---- partial loads: one line naming the file and the cause ----------------------

LINE = re.compile(r"^\[\d+\] \[\d\d:\d\d:\d\d\] \[main\] \[wrn\] \[notice\] (.*)$")
partial = [
    (["imgconv", "cut.jpg", "cut-jpg.png"], "cut.jpg", jpeg_cause),
    (["imgconv", "cut.jpg", "cut-jpg-2.png", "--reduce", "2"], "cut.jpg", jpeg_cause),
    (["imgconv", "damaged-rle.bmp", "rle.png"], "damaged-rle.bmp",
     "BMP run-length data damaged: rows taken up again at their end-of-line codes"),
    (["imgconv", "--psd", "damaged-block.psd", "psd.png"], "damaged-block.psd",
     "PSD layer block luni runs past its record; it and the blocks after it are left out"),
    (["imgconv", "--svg", "linked.svg", "svg.png"], "linked.svg",
     "SVG linked image grey.png not read (linked files are read only when asked)"),
]
for args, name, cause in partial:
    label = " ".join(args)
    code, err, log = run(args)
    out = [a for a in args[1:] if a.endswith(".png") and a != args[1]][0]
    if code != 0 or not os.path.exists(out):
        fail(f"{label}: exit {code}, output written: {os.path.exists(out)}\n{err}")
        continue
    lines = err.splitlines()
    if len(lines) != 1 or not LINE.match(lines[0]):
        fail(f"{label}: not one notice line on standard error:\n{err}")
        continue
    text = LINE.match(lines[0]).group(1)
    prefix = name + ": loaded partially: "
    if not text.startswith(prefix):
        fail(f"{label}: the line does not name the file: {text}")
    elif cause is not None and text[len(prefix):] != cause:
        fail(f"{label}: cause {text[len(prefix):]!r}, expected {cause!r}")
    if lines[0] + "\n" not in log:
        fail(f"{label}: the line is not in the program log:\n{log}")
    code, err, _ = run(args, "notice=false")
    if code != 0 or err:
        fail(f"{label} with notice=false: exit {code}, standard error:\n{err}")
    # The libraries' traces stay in the log at debug: asked for, they come
    # as debug lines, and the notice stays one line.
    code, err, _ = run(args, "lib.ff=debug")
    if sum(1 for l in err.splitlines() if "[notice]" in l) != 1:
        fail(f"{label} with lib.ff=debug: not one notice line:\n{err}")

# ---- whole files: nothing; failed loads: the tool's own line -------------------

quiet = [
    (["imgconv", "whole.jpg", "whole-jpg.png"], ""),
    (["tiffread", "whole.tif", "whole-tif.png"], ""),
    (["imgconv", "cut.png", "cut-png.png"], "imgconv: Damaged file!\n"),
    (["tiffread", "cut.tif", "cut-tif.png"], None),
    (["imgconv", "cut.tif", "cut-tif-2.png"], None),
    (["imgconv", "gimp-rle.bmp", "gimp-rle.png"], ""),
    # A refusal is the reader's, in every program.
    (["imgconv", "ojpeg-strips.tif", "ojpeg.png"], f"imgconv: {OJPEG_REFUSAL}\n"),
    (["tiffread", "ojpeg-strips.tif", "ojpeg-2.png"], f"tiffread: {OJPEG_REFUSAL}\n"),
    # The tools read their pictures as imgconv does: its reason, in the tool's line.
    (["resample", "cut.png", "r.png", "--method", "bicubic", "--size", "20x15"],
     "resample: cannot read cut.png: Damaged file!\n"),
    (["pyramid-dump", "cut.png", "pyramid"], "pyramid-dump: cannot read image 'cut.png': Damaged file!\n"),
    (["morph", "cut-grey.png", "m.png", "--dilate", "2"], None),
    (["transform", "cut.png", "t.png", "--kernel", "bilinear", "--rotate", "30"], None),
    # The colour engine's traces follow the rules: off for the libraries, the
    # tool's line alone.
    (["cmm-iccinfo", "bad.icc"], BAD_ICC_LINE + "\n", "lib.*=false"),
]
for row in quiet:
    args, expected = row[0], row[1]
    rules = row[2] if len(row) > 2 else None
    label = " ".join(args) + (f" ({rules})" if rules else "")
    if args[0] not in programs:
        fail(f"{label}: no program given")
        continue
    code, err, _ = run(args, rules)
    if expected == "":
        if code != 0 or err:
            fail(f"{label}: exit {code}, standard error:\n{err}")
        continue
    if code == 0:
        fail(f"{label}: a damaged file loaded with exit 0")
    if expected is not None and err != expected:
        fail(f"{label}: standard error\n{err!r}\nexpected\n{expected!r}")
    elif len(err.splitlines()) != 1 or not err.startswith(args[0] + ": ") or "libpng" in err:
        fail(f"{label}: not the tool's one line:\n{err}")

# Under the built-in rules the tool's one line names the file and the fault
# (the tag, not an address); the colour engine's traces come as debug log
# lines when asked for, without empty lines between them.
code, err, _ = run(["cmm-iccinfo", "bad.icc"])
if code != 1 or err != BAD_ICC_LINE + "\n":
    fail(f"cmm-iccinfo bad.icc: exit {code}:\n{err}")
code, err, _ = run(["cmm-iccinfo", "bad.icc"], "lib.cmm=debug")
lines = err.splitlines()
if code != 1 or not lines or lines[-1] != BAD_ICC_LINE:
    fail(f"cmm-iccinfo bad.icc (lib.cmm=debug): exit {code}:\n{err}")
if "" in lines or "\n\n" in err:
    fail(f"cmm-iccinfo bad.icc: empty lines:\n{err!r}")
for line in lines[:-1]:
    if not re.match(r"^\[\d+\] \[\d\d:\d\d:\d\d\] \[main\] \[dbg\] \[lib\.cmm\] ", line):
        fail(f"cmm-iccinfo bad.icc: not a debug log line: {line}")
if not any("Tag 2 of " in l and "('bXYZ')" in l for l in lines) or re.search(r"0x[0-9a-f]{6,}", err):
    fail(f"cmm-iccinfo bad.icc: the tag is not named:\n{err}")
# A write that fails says so once, without Qt's lines about the device.
code, err, _ = run(["cmm-iccinfo", "--builtin", "sRGB", "--out", os.path.join(work, "no-folder", "x.icc")])
if code != 1 or len(err.splitlines()) != 1 or not err.startswith("cmm-iccinfo: "):
    fail(f"cmm-iccinfo --out into a missing folder: exit {code}:\n{err}")

print(f"{len(failures)} failed checks over {len(partial) + len(quiet) + 2} cases")
sys.exit(1 if failures else 0)
