#!/usr/bin/python3
# Seeds of the codec fuzz targets: for every codec of the catalog a header
# (codec, slot, flags, count, parameter) and a payload in its own format.
import os, random, struct, zlib

here = os.path.dirname(os.path.abspath(__file__))
names = ["BaseCodec", "IlvexZipCodec", "IlvexZipPredCodec", "IlvexLossyCodec", "RLE8", "RLE4",
         "BitFields32", "BitFields16", "PngZipCodec", "Png8Bit", "Png4Bit", "Png2Bit", "Png1Bit",
         "PackBitsCodec", "ZipCodec", "ZipPredCodec", "TgaRleCodec", "OldRleCodec", "NewRleCodec",
         "Raw12Bit", "Raw12BitR", "PackedRaw", "Packed12Bit", "Packed12BitR", "Packed14BitR"]
rng = random.Random(72)

def payload(name):
    raw = bytes(rng.randrange(4) for _ in range(300))
    if "Zip" in name or name.startswith("Png") or name == "IlvexLossyCodec":
        return zlib.compress(raw)
    if name in ("RLE8", "RLE4"):
        return bytes([3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 2, 1, 1, 0, 0, 0, 1])
    if name.startswith("BitFields"):
        return struct.pack("<4I", 0x7C00, 0x03E0, 0x001F, 0x8000) + raw[:40]
    if name == "PackBitsCodec":
        return bytes([0xFE, 5, 1, 1, 2, 0x80, 0x7F]) + raw[:128]
    if name == "TgaRleCodec":
        return bytes([0x84, 1, 2, 3, 4, 0x02]) + raw[:12]
    if name == "NewRleCodec":
        return bytes([2, 2, 0, 8, 136, 1, 8]) + bytes([4, 1, 2, 3, 4, 132, 9, 130, 5, 2, 6, 7, 0])
    return raw[:64]

for i, name in enumerate(names):
    for slot in (0, 1, 6):
        for flags in (0, 1, 2):
            count = [5, 64, 300][slot % 3] if flags != 2 else 4096
            param = 24 if name == "TgaRleCodec" else 3
            data = bytes([i, slot, flags, count & 255, count >> 8, param]) + payload(name)
            with open(os.path.join(here, "corpus", "%s-%d-%d" % (name, slot, flags)), "wb") as f:
                f.write(data)
