"""Pillow's reading of every image file of a folder, as 8-bit RGBA.

Prints one line per file of the folder given as the only argument, in name
order: the file name, then its width, height and RGBA bytes in hex when
Pillow loads the whole image, or a single "-" when it refuses the file.
"""

import os
import sys

from PIL import Image


def rgba(path):
    try:
        with Image.open(path) as image:
            image.load()
            converted = image.convert("RGBA")
            return "%d %d %s" % (converted.width, converted.height, converted.tobytes().hex())
    except Exception:
        return "-"


def main(folder):
    for name in sorted(os.listdir(folder)):
        print(name, rgba(os.path.join(folder, name)))


if __name__ == "__main__":
    main(sys.argv[1])
