#!/usr/bin/python3
"""Independent checks of PDF files and PDF stream data for the PDF tests.

decode FILTER IN OUT      decodes IN as stream data encoded with FILTER
                          (qpdf's decoders through pikepdf) into OUT
inflate IN OUT            zlib-inflates IN into OUT
fixtures DIR              writes encoded streams NAME.enc with their decoded
                          bytes NAME.raw: LZW strips of a TIFF made by
                          tiffcp -c lzw, ASCII85, ASCIIHex and RunLength data
pixels IMAGE OUT          prints mode, width and height of a picture and
                          writes its samples into OUT
inspect PDF JSON IMAGE    facts of the file as JSON (the page size in
                          points among them); the first image's decoded
                          samples into IMAGE
"""
import base64
import binascii
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import zlib

import pikepdf


def decode(filter_name, data, parms=None):
    pdf = pikepdf.new()
    stream = pikepdf.Stream(pdf, b"")
    if parms:
        stream.write(data, filter=pikepdf.Name(filter_name), decode_parms=pikepdf.Dictionary(parms))
    else:
        stream.write(data, filter=pikepdf.Name(filter_name))
    return stream.read_bytes(decode_level=pikepdf.StreamDecodeLevel.specialized)


def run_length(data):
    """PDF run-length encoding: runs of 2 to 128 equal bytes, literals."""
    out = bytearray()
    i = 0
    while i < len(data):
        j = i
        while j < len(data) and j - i < 128 and data[j] == data[i]:
            j += 1
        if j - i >= 2:
            out += bytes([257 - (j - i), data[i]])
            i = j
            continue
        k = i
        while k < len(data) and k - i < 128 and (k + 1 >= len(data) or data[k + 1] != data[k]):
            k += 1
        k = max(k, i + 1)
        out += bytes([k - i - 1]) + data[i:k]
        i = k
    return bytes(out + b"\x80")


def lzw_strips(folder):
    from PIL import Image
    rng = random.Random(7)
    width, height = 97, 61
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            # Smooth areas with noise: long strings and table resets.
            pixels += bytes([(x * 3 + y) & 0xFF, (x ^ y) & 0xFF, rng.randrange(256) if x % 7 == 0 else 40])
    plain = os.path.join(folder, "plain.tif")
    packed = os.path.join(folder, "packed.tif")
    Image.frombytes("RGB", (width, height), bytes(pixels)).save(plain)
    subprocess.run(["tiffcp", "-c", "lzw", "-r", "13", plain, packed], check=True)
    image = Image.open(packed)
    offsets = image.tag_v2[273]
    counts = image.tag_v2[279]
    with open(packed, "rb") as f:
        whole = f.read()
    joined = b""
    for n, (offset, count) in enumerate(zip(offsets, counts)):
        data = whole[offset:offset + count]
        raw = decode("/LZWDecode", data)
        joined += raw
        write_pair(folder, "lzw%d" % n, data, raw)
    assert joined == bytes(pixels), "tiffcp strips do not decode to the image"
    os.remove(plain)
    os.remove(packed)


def write_pair(folder, name, encoded, raw):
    with open(os.path.join(folder, name + ".enc"), "wb") as f:
        f.write(encoded)
    with open(os.path.join(folder, name + ".raw"), "wb") as f:
        f.write(raw)


def fixtures(folder):
    lzw_strips(folder)
    rng = random.Random(11)
    sample = bytes(rng.randrange(256) for _ in range(1000)) + b"\0" * 40 + b"abc" * 50
    for size in (0, 1, 2, 3, 4, 5, 999, len(sample)):
        data = sample[:size]
        a85 = base64.a85encode(data, adobe=True, wrapcol=60)[2:]  # without "<~"
        write_pair(folder, "a85_%d" % size, a85, decode("/ASCII85Decode", a85))
        hexed = binascii.hexlify(data).decode()
        hexed = " \n".join(hexed[i:i + 30] for i in range(0, len(hexed), 30)).encode() + b">"
        write_pair(folder, "ahx_%d" % size, hexed, decode("/ASCIIHexDecode", hexed))
        rl = run_length(data)
        write_pair(folder, "rl_%d" % size, rl, decode("/RunLengthDecode", rl))
    for name in os.listdir(folder):
        if name.endswith(".raw"):
            stem = name[:-4]
            if not stem.startswith("lzw"):
                size = int(stem.split("_")[1])
                with open(os.path.join(folder, name), "rb") as f:
                    assert f.read() == sample[:size], name


def text_of(value):
    return str(value) if value is not None else None


def inspect(path, json_out, image_out):
    with open(path, "rb") as f:
        raw = f.read()
    facts = {}
    # The cross-reference table as written.
    startxref = int(re.search(rb"startxref\n(\d+)\n%%EOF\n$", raw).group(1))
    facts["startxref_at_xref"] = raw[startxref:startxref + 5] == b"xref\n"
    table = raw[startxref:].split(b"trailer")[0]
    lines = table.split(b"\n")
    first, count = (int(v) for v in lines[1].split())
    entries = table[len(lines[0]) + len(lines[1]) + 2:]
    facts["xref_count"] = count
    facts["xref_entries_20"] = len(entries) == 20 * count and all(
        re.fullmatch(rb"\d{10} \d{5} [fn] \n", entries[i:i + 20]) for i in range(0, len(entries), 20))
    offsets_ok = entries[:20] == b"0000000000 65535 f \n"
    for k in range(1, count):
        offset = int(entries[20 * k:20 * k + 10])
        header = b"%d 0 obj\n" % (first + k)
        offsets_ok = offsets_ok and raw[offset:offset + len(header)] == header
    facts["xref_offsets_ok"] = offsets_ok
    pdf = pikepdf.open(path)
    info = pdf.trailer.get("/Info")
    facts["info"] = {k[1:]: str(v) for k, v in info.items()} if info is not None else None
    page = pdf.pages[0]
    facts["mediabox"] = [float(v) for v in page.MediaBox]
    unit = page.obj.get("/UserUnit")
    facts["userunit"] = float(unit) if unit is not None else None
    # The page's width and height in points: the box in units of UserUnit.
    scale = float(unit) if unit is not None else 1.0
    box = [float(v) for v in page.MediaBox]
    facts["page_points"] = [(box[2] - box[0]) * scale, (box[3] - box[1]) * scale]
    facts["userunit_text"] = re.search(rb"/UserUnit ([^\n]*)\n", raw).group(1).decode() if unit is not None else None
    images = list(page.images.items())
    facts["image_names"] = [name for name, _ in images]
    name, image = images[0]
    facts["image"] = {
        "Width": int(image.Width), "Height": int(image.Height),
        "BitsPerComponent": int(image.BitsPerComponent), "ColorSpace": str(image.ColorSpace),
        "Filter": str(image.Filter), "SMask": "/SMask" in image,
    }
    data = image.read_bytes()
    compressed = image.read_raw_bytes()
    facts["adler_ok"] = int.from_bytes(compressed[-4:], "big") == zlib.adler32(data)
    facts["contents"] = page.Contents.read_bytes().decode("latin-1")
    facts["version"] = pdf.pdf_version
    with open(image_out, "wb") as f:
        f.write(data)
    with open(json_out, "w") as f:
        json.dump(facts, f)


def main():
    command = sys.argv[1]
    if command == "decode":
        with open(sys.argv[3], "rb") as f:
            data = f.read()
        with open(sys.argv[4], "wb") as f:
            f.write(decode(sys.argv[2], data))
    elif command == "inflate":
        with open(sys.argv[2], "rb") as f:
            data = f.read()
        with open(sys.argv[3], "wb") as f:
            f.write(zlib.decompress(data))
    elif command == "fixtures":
        fixtures(sys.argv[2])
    elif command == "pixels":
        from PIL import Image
        image = Image.open(sys.argv[2])
        print(image.mode, image.size[0], image.size[1])
        with open(sys.argv[3], "wb") as f:
            f.write(image.tobytes())
    elif command == "inspect":
        inspect(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
