"""Whether two independent TGA readers take each file of a folder: Pillow
(the whole image loaded) and ImageMagick's convert (exit code 0 when it
writes the image out).

Prints one line per *.tga file of the folder given as the only argument, in
name order: the file name, then 1 or 0 for Pillow, then 1 or 0 for
ImageMagick.
"""

import os
import subprocess
import sys

from PIL import Image


def pillow_takes(path):
    try:
        with Image.open(path) as image:
            image.load()
        return 1
    except Exception:
        return 0


def imagemagick_takes(path):
    # ImageMagick's own binary, not whatever stands in for it on the PATH.
    convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
    done = subprocess.run([convert, path, "png:/dev/null"], capture_output=True)
    return int(done.returncode == 0)


def main(folder):
    for name in sorted(os.listdir(folder)):
        if name.endswith(".tga"):
            path = os.path.join(folder, name)
            print(name, pillow_takes(path), imagemagick_takes(path))


if __name__ == "__main__":
    main(sys.argv[1])
