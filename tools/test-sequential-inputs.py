#!/usr/bin/python3
"""Every program of the README's tools table on inputs whose bytes come
once, in order. imgconv and tiffread in depth: a link to /dev/zero under an
image's name, /dev/zero itself, a FIFO without writer, a FIFO fed zeros
without end and FIFOs fed a valid SVG, TIFF, PNG or JPEG (Pillow's) for
every reader that opens them. Every other program on every file it reads
(its images, masks, LUTs, profiles, parameter texts, selections, scripts):
a link to /dev/zero, a FIFO without writer and one fed zeros without end
in that argument's place,
the other arguments valid. Each run must end promptly with a failing exit
code and "File is sequential!" (and no warning of Qt's about a seek on a
sequential device); a run that goes on past its time or whose
memory passes 1 GiB is killed and fails the test, so that a regression
fails instead of hanging. A program of the table that this script neither
runs nor names as reading no file fails the test. Regular files and links
to them still convert. Every program runs on Qt's offscreen platform, the
ones that need a display too: each refuses its input before it opens a
window.

usage: test-sequential-inputs.py IMGCONV TIFFREAD WORKDIR [--readme README.md
       --lut LUT.cube NAME=PROGRAM ...]
"""
import io
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_table import table_failures  # noqa: E402

LIMIT_SECONDS = float(os.environ.get("SEQUENTIAL_INPUTS_LIMIT_SECONDS", "20"))
LIMIT_KIB = 1 << 20

SVG = (b"<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
       b"<rect x='1' y='1' width='6' height='4' fill='#c03030'/></svg>")


def picture(suffix):
    if suffix == "svg":
        return SVG
    image = Image.new("RGB", (12, 8), (200, 40, 90))
    data = io.BytesIO()
    image.save(data, {"tif": "TIFF", "png": "PNG", "jpg": "JPEG"}[suffix])
    return data.getvalue()


def resident_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(command, env=None, cwd=None):
    """(exit code, stderr, why it was killed or None)."""
    with open(os.devnull, "rb") as stdin:
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True, env=env, cwd=cwd)
    err = []
    reader = threading.Thread(target=lambda: err.append(process.stderr.read()))
    reader.start()
    start = time.monotonic()
    killed = None
    while process.poll() is None:
        if time.monotonic() - start > LIMIT_SECONDS:
            killed = "still running after %g s" % LIMIT_SECONDS
        elif resident_kib(process.pid) > LIMIT_KIB:
            killed = "grew past 1 GiB"
        if killed:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            break
        time.sleep(0.02)
    reader.join()
    return process.returncode, err[0].decode(errors="replace") if err else "", killed


class Fifo:
    """A FIFO whose writer gives every reader the bytes (None: zeros without
    end) and closes; without feed no writer at all."""

    def __init__(self, path, feed, data=b""):
        os.mkfifo(path)
        self.path = path
        self.stop = False
        self.thread = None
        if feed:
            self.thread = threading.Thread(target=self.write, args=(data if feed == "bytes" else None,))
            self.thread.start()

    def write(self, data):
        while not self.stop:
            try:
                fd = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                time.sleep(0.001)
                continue
            os.set_blocking(fd, True)
            try:
                if data is None:
                    zeros = bytes(65536)
                    while not self.stop:
                        os.write(fd, zeros)
                else:
                    os.write(fd, data)
            except OSError:
                pass
            os.close(fd)

    def close(self):
        self.stop = True
        if self.thread:
            # A writer blocked in a write is let go by a reader that drains.
            fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
            try:
                while os.read(fd, 65536):
                    pass
            except OSError:
                pass
            self.thread.join()
            os.close(fd)
        os.unlink(self.path)


def main():
    imgconv, tiffread, work = sys.argv[1], sys.argv[2], sys.argv[3]
    extra = sys.argv[4:]
    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    out = os.path.join(work, "out.png")
    failures = []
    passed = 0

    def commands(path, suffix):
        if suffix == "svg":
            yield [imgconv, "--svg", path, out]
            yield [imgconv, "--svg", "--dump", path]
        else:
            yield [imgconv, path, out]
            yield [imgconv, path, out, "--info"]
        if suffix == "tif":
            yield [tiffread, path, out]
            yield [tiffread, path, "--info"]
        if suffix == "png":
            yield [imgconv, "--psd", path]

    inputs = [
        ("link to /dev/zero", lambda p, d: os.symlink("/dev/zero", p) or (lambda: os.unlink(p))),
        ("FIFO without writer", lambda p, d: Fifo(p, None).close),
        ("FIFO fed without end", lambda p, d: Fifo(p, "endless").close),
        ("FIFO fed the picture", lambda p, d: Fifo(p, "bytes", d).close),
    ]
    for suffix in ("svg", "tif", "png", "jpg"):
        data = picture(suffix)
        for name, make in inputs:
            path = os.path.join(work, "input." + suffix)
            remove = make(path, data)
            try:
                for command in commands(path, suffix):
                    code, err, killed = run(command)
                    label = "%s .%s: %s" % (name, suffix, " ".join(os.path.basename(c) for c in command))
                    if killed:
                        failures.append("%s: %s" % (label, killed))
                    elif code != 1 or "File is sequential!" not in err:
                        failures.append("%s: exit %s, %r" % (label, code, err.strip()))
                    else:
                        passed += 1
            finally:
                remove()
    for command in ([imgconv, "/dev/zero", out], [imgconv, "--svg", "/dev/zero", out], [tiffread, "/dev/zero", out],
                    [imgconv, "--svg", "/dev/stdin", out]):
        code, err, killed = run(command)
        if killed or code != 1 or "File is sequential!" not in err:
            failures.append("%s: %s" % (" ".join(command), killed or "exit %s, %r" % (code, err.strip())))
        else:
            passed += 1

    # Regular files and links to them still convert.
    for suffix in ("svg", "tif", "png", "jpg"):
        path = os.path.join(work, "picture." + suffix)
        link = os.path.join(work, "link." + suffix)
        with open(path, "wb") as f:
            f.write(picture(suffix))
        os.symlink(path, link)
        for name in (path, link):
            command = [imgconv, "--svg", name, out] if suffix == "svg" else [imgconv, name, out]
            if suffix == "tif":
                command2 = [tiffread, name, out]
            else:
                command2 = None
            for c in filter(None, (command, command2)):
                if os.path.exists(out):
                    os.unlink(out)
                code, err, killed = run(c)
                if killed or code != 0 or not os.path.exists(out):
                    failures.append("%s: %s" % (" ".join(c), killed or "exit %s, %r" % (code, err.strip())))
                else:
                    passed += 1

    if extra:
        passed += every_program(extra, work, failures)

    for failure in failures:
        print("FAIL: " + failure)
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


# Each program's routes: its arguments with "{IN}" where the input under
# test goes, and the suffix that input's name gets. The other names are the
# valid fixtures every_program makes.
ROUTES = {
    "tagdump": [("tif", ["{IN}"]), ("tif", ["{IN}", "--exif"]), ("png", ["{IN}", "--orient", "6", "out.png"])],
    "ilvex-dump": [("ilvex", ["{IN}"]), ("ilvex", ["{IN}", "--composite", "out.png"]),
                   ("ilvex", ["{IN}", "--thumbnail", "out.png"])],
    "raw-info": [("dng", ["{IN}"])],
    "codec-run": [("bin", ["ZipCodec", "encode", "--type", "u8", "--order", "le", "--count", "4096", "{IN}",
                           "out.z"])],
    "cmm-iccinfo": [("icc", ["{IN}"])],
    "cmm-convert": [("png", ["{IN}", "out.png", "--from", "*sRGB", "--to", "*CMYK", "--intent", "0"]),
                    ("icc", ["rgb.png", "out.png", "--from", "{IN}", "--to", "*CMYK", "--intent", "0"]),
                    ("icc", ["rgb.png", "out.png", "--from", "*sRGB", "--to", "{IN}", "--intent", "0"]),
                    ("icc", ["rgb.png", "out.png", "--from", "*sRGB", "--to", "*sRGB", "--intent", "0",
                             "--proof", "{IN}"])],
    "pyramid-dump": [("png", ["{IN}", "levels"])],
    "resample": [("png", ["{IN}", "out.png", "--method", "bicubic", "--size", "20x15"])],
    "transform": [("png", ["{IN}", "out.png", "--kernel", "bilinear", "--rotate", "30", "--scale", "0.5"])],
    "morph": [("png", ["{IN}", "out.png", "--dilate", "2"])],
    "mask-mix": [("png", ["{IN}", "rgb2.png", "grey.png", "out.png"]),
                 ("png", ["rgb.png", "{IN}", "grey.png", "out.png"]),
                 ("png", ["rgb.png", "rgb2.png", "{IN}", "out.png"])],
    "normal-blend": [("png", ["{IN}", "rgb2.png", "out.png"]), ("png", ["rgb.png", "{IN}", "out.png"])],
    "compose": [("png", ["out.png", "{IN}", "rgb2.png"]), ("png", ["out.png", "rgb.png", "{IN}:Multiply:50"])],
    "adjust-apply": [("png", ["{IN}", "out.png", "Invert"])],
    "histogram-dump": [("png", ["{IN}"])],
    "lut-apply": [("png", ["{IN}", "lut.cube", "out.png"]), ("cube", ["rgb.png", "{IN}", "out.png"]),
                  ("3dl", ["rgb.png", "{IN}", "out.png"])],
    "lut-convert": [("cube", ["{IN}", "out.3dl"]), ("3dl", ["{IN}", "out.cube"])],
    "polar-wheel": [("png", ["wheels", "--image", "{IN}"]), ("json", ["wheels", "--grid", "{IN}"])],
    "effects-demo": [("png", ["{IN}", "effects"])],
    "doc-model": [("txt", ["history", "{IN}"])],
    "ws-script": [("png", ["{IN}", "ws.txt", "ws"]), ("txt", ["rgb.png", "{IN}", "ws"])],
    "mask-segments": [("png", ["{IN}", "out.png"])],
    "strokes-demo": [("png", ["{IN}", "out.png", "--mode", "1", "--size", "5", "--path", "5.5,5.5 20.5,5.5"])],
    "mask-compute": [("png", ["{IN}", "strokes.png", "out.png"]), ("png", ["rgb.png", "{IN}", "out.png"])],
    "brush-demo": [("png", ["{IN}", "out.png", "--mode", "8", "--path", "5,10 40,10", "--size", "6"]),
                   ("png", ["rgb.png", "out.png", "--mode", "8", "--path", "5,10 40,10", "--size", "6",
                            "--mask", "{IN}"])],
    "quickselect-demo": [("png", ["{IN}", "out.png", "--tolerance", "20", "--mode", "replace", "--path", "5,5 20,10"]),
                         ("png", ["rgb.png", "out.png", "--tolerance", "20", "--mode", "replace", "--path",
                                  "5,5 20,10", "--base", "{IN}"])],
    "selection-demo": [("png", ["48", "32", "out.png", "--shape", "rect", "--points", "5,5 20,20",
                                "--base", "{IN}"])],
    "loupe-demo": [("png", ["{IN}", "10", "10", "out.png"])],
    "chroma-key": [("png", ["{IN}", "out.png", "--key", "20,60,170"])],
    "refine-edge": [("png", ["{IN}", "grey.png", "out.png"]), ("png", ["rgb.png", "{IN}", "out.png"]),
                    ("png", ["rgb.png", "grey.png", "out.png", "--plus", "{IN}"]),
                    ("png", ["rgb.png", "grey.png", "out.png", "--minus", "{IN}"])],
    "widgets-gallery": [("grd", ["gallery", "--gradlib", "{IN}"])],
    "viewer-demo": [("png", ["{IN}", "frames", "--steps", "fit"]),
                    ("png", ["rgb.png", "frames", "--steps", "fit", "--mask", "{IN}"])],
    "imagewindow-demo": [("png", ["{IN}", "out.png"])],
    "adjust-panels-demo": [("png", ["{IN}", "--panel", "levels", "--shot", "out.png"])],
    "lut-editor-demo": [("png", ["{IN}", "--shot", "out.png"]), ("cube", ["rgb.png", "{IN}", "--shot", "out.png"])],
    # The filter program is never started: every input is refused first.
    "zbq_host": [("png", ["--filter", "/bin/true", "{IN}", "out.png"]),
                 ("png", ["--filter", "/bin/true", "--selection", "{IN}", "rgb.png", "out.png"]),
                 ("txt", ["--filter", "/bin/true", "--params-file", "{IN}", "rgb.png", "out.png"]),
                 ("icc", ["--filter", "/bin/true", "--profile", "{IN}", "rgb.png", "out.png"])],
}

# The programs of the table that read no file of the user's, and why.
NO_INPUT = {
    "imgconv": "run in depth above",
    "tiffread": "run in depth above",
    "ilvex-zbq": "started only by a host, over the host link",
    "save-options-page": "renders a page, reads no file",
    "make-cmyk-profile": "writes only",
    "make-raw-profiles": "writes only",
    "blendsheet": "draws, reads no file",
    "shape-render": "draws, reads no file",
    "text-render": "draws, reads no file",
    "gpu-probe": "draws, reads no file",
    "docking-demo": "reads no file",
    "style-gallery": "pictures compiled-in styles only",
}

def every_program(extra, work, failures):
    readme, lut, programs = None, None, {}
    i = 0
    while i < len(extra):
        if extra[i] in ("--readme", "--lut"):
            if extra[i] == "--readme":
                readme = extra[i + 1]
            else:
                lut = extra[i + 1]
            i += 2
            continue
        name, _, path = extra[i].partition("=")
        programs[name] = path
        i += 1
    passed = 0
    failures += table_failures(readme, ROUTES, NO_INPUT, "reading no file")

    folder = os.path.join(work, "programs")
    os.makedirs(folder)
    for name, size, colour in (("rgb.png", (48, 32), (20, 60, 170)), ("rgb2.png", (48, 32), (200, 90, 30))):
        Image.new("RGB", size, colour).save(os.path.join(folder, name))
    grey = Image.linear_gradient("L").resize((48, 32))
    grey.save(os.path.join(folder, "grey.png"))
    strokes = Image.new("P", (48, 32), 0)
    strokes.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255] + [0] * 756)
    strokes.paste(1, (3, 0, 10, 32))
    strokes.paste(3, (38, 0, 45, 32))
    strokes.save(os.path.join(folder, "strokes.png"))
    shutil.copy(lut, os.path.join(folder, "lut.cube"))
    with open(os.path.join(folder, "ws.txt"), "w") as f:
        f.write("fill 0 0 4 4 255 0 0 255\nundo\n")

    kinds = [
        ("link to /dev/zero", lambda p: os.symlink("/dev/zero", p) or (lambda: os.unlink(p))),
        ("FIFO without writer", lambda p: Fifo(p, None).close),
        ("FIFO fed without end", lambda p: Fifo(p, "endless").close),
    ]
    for name, routes in ROUTES.items():
        program = programs.get(name)
        if not program:
            failures.append("%s: no program given" % name)
            continue
        env = dict(os.environ, HOME=folder, QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY", None)
        for suffix, args in routes:
            for kind, make in kinds:
                path = os.path.join(folder, "input." + suffix)
                remove = make(path)
                try:
                    command = [program] + [a.replace("{IN}", path) for a in args]
                    code, err, killed = run(command, env=env, cwd=folder)
                finally:
                    remove()
                label = "%s, %s .%s: %s" % (name, kind, suffix, " ".join(args))
                if killed:
                    failures.append("%s: %s" % (label, killed))
                elif code in (0, None) or code < 0 or "File is sequential!" not in err:
                    failures.append("%s: exit %s, %r" % (label, code, err.strip()[-400:]))
                elif any(w in err for w in ("sequential device", "Cannot call seek", "Cannot set file position")):
                    # Qt's "QIODevice::seek (QFile, ...): Cannot call seek on a
                    # sequential device": something read before the check.
                    failures.append("%s: Qt's seek warning: %r" % (label, err.strip()[-400:]))
                else:
                    passed += 1
    return passed


if __name__ == "__main__":
    sys.exit(main())
