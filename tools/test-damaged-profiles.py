#!/usr/bin/python3
"""Profiles a picture carries that it cannot use, as imgconv reads them.

A profile whose data do not read (random bytes, no 'acsp' signature, a tag
past the end), or one of another colour space than the image's (a grey, CMYK
or Lab profile on an RGB image, an RGB one on a grey or CMYK image), in PNG,
JPEG, TIFF, WebP, PSD and BMP, a JPEG profile marker whose chunk count is 0
and a BMP profile that the end of the file cuts:
the load says so in one notice line naming the file
and the fault, --info says MissingProfile: true, and what is saved from it
carries a profile that lcms2 (through Pillow's ImageCms) opens, of the saved
image's colour space, never the file's own. A profile that fits is kept
without a word.

usage: test-damaged-profiles.py WORKDIR imgconv=PATH cmm-iccinfo=PATH
"""
import io
import os
import re
import struct
import subprocess
import sys

from PIL import Image, ImageCms, features

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_env import start

work, programs, env = start(sys.argv)

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def run(args):
    p = subprocess.run([programs[args[0]]] + args[1:], env=env, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


# ---- profiles ----------------------------------------------------------------


def builtin(name):
    code, _, err = run(["cmm-iccinfo", "--builtin", name, "--out", name + ".icc"])
    if code != 0:
        sys.exit("cannot write the built-in profile " + name + ": " + err)
    return open(name + ".icc", "rb").read()


# lcms2's own sRGB and Lab profiles, the engine's grey and CMYK ones.
srgb = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
lab = ImageCms.ImageCmsProfile(ImageCms.createProfile("LAB")).tobytes()
grey = builtin("Gray_2.2")
cmyk = builtin("CMYK")
garbage = bytes((i * 151 + 17) % 256 for i in range(700))
no_acsp = bytearray(srgb)
no_acsp[36:40] = b"acsq"
no_acsp = bytes(no_acsp)
# The second tag's data said to lie past the end of the profile.
tag_past_end = bytearray(srgb)
struct.pack_into(">I", tag_past_end, 128 + 4 + 12 + 4, len(srgb) + 64)
tag_past_end = bytes(tag_past_end)
tag_count = struct.unpack_from(">I", srgb, 128)[0]
tag_name = srgb[128 + 4 + 12: 128 + 4 + 16].decode("latin-1")

unreadable = [
    ("garbage", garbage, "it does not read (no 'acsp' signature in the header)"),
    ("no-acsp", no_acsp, "it does not read (no 'acsp' signature in the header)"),
    ("tag-past-end", tag_past_end,
     f"it does not read (tag 2 of {tag_count} ('{tag_name}') lies outside the profile's data)"),
]
MODE_NAME = {"RGB": "RGB", "L": "grey", "CMYK": "CMYK"}
OTHER = {
    "RGB": [("grey", grey, "grey"), ("cmyk", cmyk, "CMYK"), ("lab", lab, "Lab")],
    "L": [("rgb", srgb, "RGB")],
    "CMYK": [("rgb", srgb, "RGB")],
}
FITTING = {"RGB": srgb, "L": grey, "CMYK": cmyk}


# ---- pictures ----------------------------------------------------------------


def picture(mode):
    colour = {"RGB": (200, 60, 30), "L": 140, "CMYK": (20, 180, 60, 10)}[mode]
    return Image.new(mode, (24, 16), colour)


def write_psd(path, mode, icc):
    """A flat PSD written by hand: header, an ICC resource, raw planes."""
    im = picture(mode)
    channels = len(im.getbands())
    colour_mode = {"L": 1, "RGB": 3, "CMYK": 4}[mode]
    header = b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, im.height, im.width, 8, colour_mode)
    block = b"8BIM" + struct.pack(">H", 1039) + b"\0\0" + struct.pack(">I", len(icc)) + icc
    if len(icc) % 2:
        block += b"\0"
    planes = b"".join(band.tobytes() for band in im.split())
    if mode == "CMYK":
        planes = bytes(255 - b for b in planes)  # PSD stores CMYK inverted
    data = header + struct.pack(">I", 0) + struct.pack(">I", len(block)) + block + struct.pack(">I", 0)
    open(path, "wb").write(data + struct.pack(">H", 0) + planes)


def write_bmp(path, mode, icc, cut=0):
    """A V5 BMP of 24 bits written by hand, the profile after the pixels;
    cut bytes of the profile left out at the end of the file."""
    im = picture(mode).transpose(Image.FLIP_TOP_BOTTOM)
    stride = (im.width * 3 + 3) & ~3
    rows = b"".join(bytes(c for px in range(im.width) for c in im.getpixel((px, y))[::-1]).ljust(stride, b"\0")
                    for y in range(im.height))
    info = bytearray(124)
    struct.pack_into("<IiiHHIIiiII", info, 0, 124, im.width, im.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    struct.pack_into("<I", info, 56, 0x4D424544)  # 'MBED': embedded profile
    struct.pack_into("<III", info, 108, 4, 124 + len(rows), len(icc))
    data = bytes(info) + rows + icc[: len(icc) - cut]
    open(path, "wb").write(b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, 14 + 124) + data)


FORMATS = [
    ("png", ["RGB", "L"]),
    ("jpg", ["RGB", "L", "CMYK"]),
    ("tif", ["RGB", "L", "CMYK"]),
    ("webp", ["RGB"]),
    ("psd", ["RGB", "L", "CMYK"]),
    ("bmp", ["RGB"]),
]
if not features.check("webp"):
    print("Pillow writes no WebP: the WebP cases are left out")
    FORMATS = [f for f in FORMATS if f[0] != "webp"]


def write(path, ext, mode, icc):
    if ext == "psd":
        write_psd(path, mode, icc)
        return
    if ext == "bmp":
        write_bmp(path, mode, icc)
        return
    options = {"icc_profile": icc}
    if ext == "webp":
        options["lossless"] = True
    picture(mode).save(path, **options)


def saved_profile(path, mode, label, bad):
    """The profile of a saved file: none, or one lcms2 opens of the mode."""
    im = Image.open(path)
    icc = im.info.get("icc_profile")
    if not icc:
        return
    if bad is not None and icc == bad:
        fail(f"{label}: {path} carries the file's own profile")
        return
    try:
        profile = ImageCms.ImageCmsProfile(io.BytesIO(icc))
    except Exception as e:  # lcms2 refuses it
        fail(f"{label}: {path} carries a profile lcms2 does not open ({len(icc)} bytes): {e}")
        return
    want = {"RGB": "RGB", "L": "GRAY", "CMYK": "CMYK"}[im.mode]
    if profile.profile.xcolor_space.strip() != want:
        fail(f"{label}: {path} ({im.mode}) carries a {profile.profile.xcolor_space!r} profile")


NOTICE = re.compile(r"^\[\d+\] \[\d\d:\d\d:\d\d\] \[main\] \[wrn\] \[notice\] (.*)$")
cases = 0
for ext, modes in FORMATS:
    for mode in modes:
        rows = [(n, b, c, True) for n, b, c in unreadable]
        rows += [(n, b, f"its colour space is {space}, the image's is {MODE_NAME[mode]}", False)
                 for n, b, space in OTHER[mode]]
        rows.append(("fitting", FITTING[mode], None, False))
        if ext == "jpg" and mode != "CMYK":
            # A profile marker whose chunk count is 0 holds no part of a
            # profile. (The fitting CMYK profile is the default one: what is
            # saved could not tell them apart.)
            rows.append(("count0", FITTING[mode], "it does not read (its ICC marker gives a chunk count of 0)", True))
        if ext == "bmp":
            # The file ends one byte before the profile does.
            rows.append(("cut", FITTING[mode], "it does not read (the end of the file cuts it)", True))
        for name, icc, cause, broken in rows:
            cases += 1
            stem = f"{ext}-{mode.lower()}-{name}"
            path = stem + "." + ext
            write(path, ext, mode, icc)
            if name == "cut":
                write_bmp(path, mode, icc, 1)
            if name == "count0":
                data = bytearray(open(path, "rb").read())
                at = data.find(b"ICC_PROFILE\0")
                while at >= 0:
                    data[at + 13] = 0  # the count after the sequence number
                    at = data.find(b"ICC_PROFILE\0", at + 1)
                open(path, "wb").write(bytes(data))
            label = f"{path}"
            outs = [stem + "-out.png", stem + "-out.tif"]
            for i, out in enumerate(outs):
                args = ["imgconv"] + (["--psd"] if ext == "psd" else []) + [path, out]
                if i == 0:
                    args.append("--info")
                code, stdout, err = run(args)
                if code != 0 or not os.path.exists(out):
                    fail(f"{label} -> {out}: exit {code}\n{err}")
                    continue
                lines = err.splitlines()
                if cause is None:
                    if err:
                        fail(f"{label}: a profile that fits, yet standard error says:\n{err}")
                elif len(lines) != 1 or not NOTICE.match(lines[0]):
                    fail(f"{label}: not one notice line on standard error:\n{err}")
                else:
                    text = NOTICE.match(lines[0]).group(1)
                    want = f"{path}: loaded partially: ICC profile dropped: {cause}; the default profile ("
                    if not text.startswith(want):
                        fail(f"{label}: the line\n  {text}\nbegins otherwise than\n  {want}")
                if "--info" in args:
                    missing = re.search(r"MissingProfile: (\w+)", stdout)
                    expected = "false" if cause is None else "true"
                    if not missing or missing.group(1) != expected:
                        fail(f"{label}: --info says {missing.group(0) if missing else 'no MissingProfile'}, "
                             f"expected MissingProfile: {expected}")
                saved_profile(out, mode, label, icc if cause is not None else None)

print(f"{len(failures)} failed checks over {cases} cases")
sys.exit(1 if failures else 0)
